// A libFuzzer target for the replay reader (see CMakeLists.txt; scripts/fuzz.sh builds and runs it).
//
// Any text must read as a replay or fail with a DataError; a replay read from it must write and read back
// to the same text.
#ifdef RUNEDASH_FUZZ

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/DataError.h"
#include "engine/platform/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const eng::Replay replay = eng::Replay::Parse(text, "fuzz.replay");
        const std::string written = replay.Write();
        if (eng::Replay::Parse(written, "written.replay").Write() != written) std::abort();
    } catch (const eng::DataError&) {
    }
    return 0;
}

#endif
