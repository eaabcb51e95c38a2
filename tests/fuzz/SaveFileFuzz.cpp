// A libFuzzer target for the save file reader. It is compiled only when RUNEDASH_FUZZ is defined, so the
// tests build ignores it. To build it (one command line) and run it for a minute from the repository root:
//
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -DRUNEDASH_FUZZ -I. -o /tmp/save-fuzz
//       tests/fuzz/SaveFileFuzz.cpp game/core/Nrbf.cpp game/core/SaveData.cpp
//   /tmp/save-fuzz -max_total_time=60 -max_len=4096
//
// Any input must read as a record or fail cleanly; a record read from it must write and read back unchanged.
#ifdef RUNEDASH_FUZZ

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/core/Nrbf.h"
#include "game/core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::nrbf::ReadError error;
    const auto stream = game::nrbf::Read(data, size, &error);
    if (!stream && error.offset > size) std::abort();
    const auto record = game::SaveData::Decode(std::vector<uint8_t>(data, data + size));
    if (record && !(game::SaveData::Decode(record->Encode()) == record)) std::abort();
    return 0;
}

#endif
