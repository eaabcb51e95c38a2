#include "engine/core/Warning.h"

#include <iostream>
#include <utility>

namespace eng {

namespace {

std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void Warn(const std::string& message) {
    if (Sink()) {
        Sink()(message);
    } else {
        std::cerr << message << '\n';
    }
}

void SetWarningSink(std::function<void(const std::string&)> sink) {
    Sink() = std::move(sink);
}

}  // namespace eng
