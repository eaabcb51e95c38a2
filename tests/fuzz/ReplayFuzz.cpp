// A libFuzzer target for the replay reader. It is compiled only when RUNEDASH_FUZZ is defined, so the tests
// build ignores it. To build it (one command line) and run it for a minute from the repository root:
//
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -DRUNEDASH_FUZZ -I. -I/usr/include/nlohmann
//       -o /tmp/replay-fuzz tests/fuzz/ReplayFuzz.cpp engine/platform/Replay.cpp engine/core/Input.cpp
//       engine/storage/Storage.cpp engine/data/JsonReader.cpp
//   /tmp/replay-fuzz -max_total_time=60 -max_len=4096 tests/app/fixtures/replays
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
