/*
 * Passes each warning to one process-wide sink, or to standard error while that is empty.
 */
#include "engine/core/Warning.h"

#include <cstdio>
#include <utility>

namespace eng {

namespace {

std::function<void(const std::string&)>& Sink() {
    // Built on the first call, so Warn works even during static initialisation.
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void Warn(const std::string& message) {
    if (Sink()) {
        Sink()(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

void SetWarningSink(std::function<void(const std::string&)> sink) {
    Sink() = std::move(sink);
}

}  // namespace eng
