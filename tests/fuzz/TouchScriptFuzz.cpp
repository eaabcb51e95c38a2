// A libFuzzer target for the touch-script reader (see CMakeLists.txt): any text reads as a script or fails
// with a DataError naming the line.
#ifdef RUNEDASH_FUZZ

#include <cstdint>
#include <string>

#include "engine/core/DataError.h"
#include "engine/platform/TouchScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)eng::TouchScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.touch");
    } catch (const eng::DataError&) {
    }
    return 0;
}

#endif
