#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace eng {

template <class E>
struct EnumNames;

// The advert service the game ships with: a local one that shows a full-screen test advert over the game (a
// countdown of `duration` seconds and a skip control) instead of asking an advertising network. While the
// advert shows, the game's input is blocked (see Input::SetBlocked): only the skip control reacts to touches.
// The advert ends Finished when the countdown runs out and Skipped when a finger taps the skip control
// (down and up on it); either way the placement is ready again afterwards.
//
// Each placement can be set to a mode for testing the game's handling of adverts:
//   Normal        ready once initialised; shows the test advert;
//   NotReady      never ready; showing it fails (OnAdError, OnAdFinish Failed);
//   Fail          ready, but showing it fails (OnAdError, OnAdFinish Failed) without showing anything;
//   FinishAtOnce  ready; showing it finishes at once (OnAdStart, OnAdFinish Finished), nothing is shown.
// Modes come from the command line (SetMode, which wins) and from the scene (a TestAdverts component).
// Placements not named anywhere are Normal.
//
// Callbacks are delivered at the start of the frame after the call that caused them (System::FrameStart),
// the countdown runs on the frame time, and the advert survives scene loads. Initialize posts OnAdReady for
// the placements named in the modes that are ready.
class TestAdService final : public AdService, public System {
  public:
    enum class Mode { Normal, NotReady, Fail, FinishAtOnce, nModes };
    static constexpr float kDefaultDuration = 5.0f;  // seconds

    // Joins the world's systems and becomes its services().ads unless one is set, until destroyed. The
    // advert is drawn by the world's services().renderer as it is when the advert starts.
    explicit TestAdService(World& world);
    ~TestAdService() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    [[nodiscard]] bool IsInitialized() const override { return initialized_; }
    [[nodiscard]] bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    [[nodiscard]] bool IsShowing() const override { return showing_; }

    [[nodiscard]] const std::string& gameId() const { return gameId_; }
    [[nodiscard]] bool testMode() const { return testMode_; }

    // The command line's mode of a placement; it wins over the scene's.
    void SetMode(const std::string& placementId, Mode mode);
    // The scene's modes and countdown, set by `owner` (a TestAdverts component) until it clears them; a
    // later owner replaces an earlier one.
    void SetSceneModes(const void* owner, std::vector<std::pair<std::string, Mode>> modes, float duration);
    void ClearSceneModes(const void* owner);
    [[nodiscard]] Mode ModeOf(const std::string& placementId) const;
    // The countdown of adverts started from now on, in seconds (> 0): the scene's, else the default.
    [[nodiscard]] float duration() const;

    // The advert showing: its placement, and the seconds left on its countdown.
    [[nodiscard]] const std::string& showingPlacement() const { return placement_; }
    [[nodiscard]] float remaining() const;

    // Where the advert's parts lie on a screen of `screen` pixels with `insets` (y up, screen pixels).
    struct Layout {
        Vec2 skipMin, skipMax;  // the skip control
        Vec2 cardMin, cardMax;  // the advert's picture
        float scale = 1.0f;     // of sizes designed for 540x960
    };
    [[nodiscard]] static Layout LayoutFor(Vec2 screen, const Input::Insets& insets);

    void FrameStart() override;

  private:
    class Screen;

    // The placement's mode among the lists, or nullptr.
    [[nodiscard]] static const Mode* Find(const std::vector<std::pair<std::string, Mode>>& modes,
                                          const std::string& placementId);
    // Taps on the skip control in this frame's touches.
    bool SkipTapped();
    void End(AdResult result);

    World& world_;
    std::unique_ptr<Screen> screen_;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = true;
    std::vector<std::pair<std::string, Mode>> commandLineModes_;
    std::vector<std::pair<std::string, Mode>> sceneModes_;
    const void* sceneOwner_ = nullptr;
    float sceneDuration_ = 0.0f;  // 0: the default

    bool showing_ = false;
    std::string placement_;
    float length_ = kDefaultDuration;  // of the advert showing
    float elapsed_ = 0.0f;
    long long pressId_ = -1;          // the touch that went down on the skip control
    std::vector<long long> seenIds_;  // touches down in earlier frames of the advert (or at its start)
};

template <>
struct EnumNames<TestAdService::Mode> {
    static constexpr const char* names[] = {"Normal", "NotReady", "Fail", "FinishAtOnce"};
};

}  // namespace eng
