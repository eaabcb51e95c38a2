#pragma once

#include <string>

namespace eng {
class World;
}

namespace bot {

// The long bot run's watch over the game's health: the object pools' invariants after every frame, and
// the process's peak memory, taken once the first minute of play has settled (the first scenes loaded)
// and again at the end, which may exceed the first by at most kMaxGrowthMb.
class SoakWatch {
  public:
    explicit SoakWatch(const eng::World& world) : world_(world) {}

    void AfterFrame();
    // Takes the final memory figure and checks the growth; call once after the last frame.
    void Finish();
    // What went wrong; empty while all holds.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // "pools checked in 216000 frames, peak memory 61 MB after the first minute, 63 MB at the end"
    [[nodiscard]] std::string Describe() const;

    static constexpr double kSettleSeconds = 60.0;
    static constexpr long kMaxGrowthMb = 48;

  private:
    const eng::World& world_;
    std::string failure_;
    long long framesChecked_ = 0;
    long startKb_ = -1;
    long endKb_ = -1;
};

// The process's peak resident memory in KiB (0 where the platform does not say).
long PeakMemoryKb();

}  // namespace bot
