/*
 * Collects the evidence for a long run's verdict: AfterFrame checks the pools and takes the memory
 * baseline, and Finish compares the final peak with it. Both write to one failure text, and the
 * first problem found stays.
 */
#include "app/bot/SoakWatch.h"

#include <sys/resource.h>

#include "engine/core/World.h"
#include "game/items/PoolManager.h"

namespace bot {

long PeakMemoryKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

void SoakWatch::AfterFrame() {
    // Sits before the failure check so the baseline is still taken after a pool failure; -1 means
    // not taken yet.
    if (startKb_ < 0 && world_.time() >= kSettleSeconds) startKb_ = PeakMemoryKb();
    if (!failure_.empty()) return;
    if (const game::PoolManager* pools = game::PoolManager::Current()) {
        ++framesChecked_;
        const std::string problem = pools->CheckInvariants();
        if (!problem.empty())
            failure_ = "pools broken at frame " + std::to_string(world_.frameCount()) + " (" +
                       world_.sceneName() + "): " + problem;
    }
}

void SoakWatch::Finish() {
    endKb_ = PeakMemoryKb();
    // A run shorter than the settling time has no baseline, so its growth counts as 0.
    if (startKb_ < 0) startKb_ = endKb_;
    // The limit is 48 * 1024 = 49152 KiB; growth of exactly that passes.
    if (failure_.empty() && endKb_ - startKb_ > kMaxGrowthMb * 1024) {
        failure_ = "memory grew from " + std::to_string(startKb_ / 1024) + " MB to " +
                   std::to_string(endKb_ / 1024) + " MB (at most " + std::to_string(kMaxGrowthMb) +
                   " MB more allowed)";
    }
}

std::string SoakWatch::Describe() const {
    std::string s = "pools checked in " + std::to_string(framesChecked_) + " frames";
    if (startKb_ >= 0) s += ", peak memory " + std::to_string(startKb_ / 1024) + " MB after the first minute";
    if (endKb_ >= 0) s += ", " + std::to_string(endKb_ / 1024) + " MB at the end";
    return s;
}

}  // namespace bot
