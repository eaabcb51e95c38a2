// A libFuzzer target for the save file reader (see CMakeLists.txt; scripts/fuzz.sh builds and runs it).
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
