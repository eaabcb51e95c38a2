#pragma once

#include <string>

#include "engine/data/JsonReader.h"

namespace eng::test {

// A JSON text written in a test, parsed by the game's own reader (a mistake in it fails with "test.json",
// the place and the reason).
inline Json Parse(const std::string& text) {
    return ParseJson(text, "test.json");
}

}  // namespace eng::test
