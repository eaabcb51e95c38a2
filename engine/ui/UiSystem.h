#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace eng {

class Button;
class Canvas;

// Delivers button press, release and click events from the frame's touches, after the frame callbacks.
// Touches on widgets stay in the game's touch list. While Input is blocked (an advert is showing) widgets get
// nothing, except those on canvases marked overBlockedInput (the advert screen itself): touches that begin
// then press nothing else, and a release owed to a button whose touch ended during the block comes once the
// block is lifted. While Input is covered (the test advert over everything) no widget is pressed at all.
// A pressed button that is deactivated or destroyed before its touch ends gets no release for it (not even
// when it is active again by then).
class UiSystem final : public System {
  public:
    // Joins the world's systems (and becomes its services().ui unless one is set) until destroyed.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Told of every delivered call: "press Canvas/Pause -> GameMaster.PauseGame on GameMaster".
    void SetTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }

    // The button a touch at `screenPixels` would press now: the top-most touch target under the point (later
    // canvases and later widgets in the tree draw on top), climbing to the nearest button at or above it;
    // nullptr when the target is no button or none is hit. With `overBlockedOnly` only the canvases that work
    // over blocked input take part.
    [[nodiscard]] Button* HitTest(Vec2 screenPixels, bool overBlockedOnly = false) const;
    // Number of buttons currently held by a touch.
    [[nodiscard]] int heldCount() const { return static_cast<int>(pressed_.size()); }

    void AfterFrameCallbacks() override;
    void SceneUnloading() override;

  private:
    struct Pressed {
        long long touch;
        Ref<Button> button;
        int session;   // the button's hold session at the press
        bool overlay;  // pressed through a canvas that works over blocked input
        bool ended;    // the touch is gone; the release is owed
        bool lifted;   // it ended by a lift (not cancelled, not vanished): a click when inside
        Vec2 liftedAt;
    };

    void ReleaseEntry(Pressed& p);
    // Releases every press whose touch has ended, in press order (while blocked, only overlay presses).
    void DeliverReleases(bool blocked);

    World& world_;
    std::function<void(const std::string&)> trace_;
    std::vector<long long> known_;  // touches seen down in earlier frames
    std::vector<long long> nextKnown_;
    std::vector<Pressed> pressed_;
    mutable std::vector<Canvas*> canvases_;
};

}  // namespace eng
