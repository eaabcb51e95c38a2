#include <benchmark/benchmark.h>

#include "engine/storage/Storage.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "tests/engine/TempFolder.h"

namespace {

// Writing the record to bytes and reading it back: the codec alone.
void BM_SaveFileEncode(benchmark::State& state) {
    const game::SaveData record(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(record.Encode());
}
BENCHMARK(BM_SaveFileEncode);

void BM_SaveFileDecode(benchmark::State& state) {
    const auto bytes = game::SaveData(13).Encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(game::SaveData::Decode(bytes));
}
BENCHMARK(BM_SaveFileDecode);

// One save point as the game runs it: encode, keep the old file as the backup, write, flush to the device and
// rename. The flushes dominate; this is the pause a scene load sees.
void BM_SaveFileWriteDurably(benchmark::State& state) {
    const TempFolder folder;
    eng::Storage storage(folder.path());
    game::SaveData record(13);
    for (auto _ : state) {
        ++record.Coins;
        benchmark::DoNotOptimize(game::SaveManager::SaveData(storage, record));
    }
}
BENCHMARK(BM_SaveFileWriteDurably)->Unit(benchmark::kMicrosecond);

void BM_SaveFileLoad(benchmark::State& state) {
    const TempFolder folder;
    eng::Storage storage(folder.path());
    game::SaveManager::SaveData(storage, game::SaveData(13));
    for (auto _ : state)
        benchmark::DoNotOptimize(game::SaveManager::LoadData(storage, 13));
}
BENCHMARK(BM_SaveFileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
