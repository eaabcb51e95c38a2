#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger, in screen pixels with the origin at the bottom left and y up.
struct Touch {
    long long id = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

// The touches of the current frame, ordered by touch-down time. A lifted finger stays one frame with phase
// Ended; a finger down and up within one frame shows once, as Ended. Filled by the platform (desktop, web,
// scripted touches in headless runs and tests) before each frame.
class Input {
  public:
    // Platform side: finger events as they arrive, in screen pixels (bottom-left origin).
    void FingerDown(long long id, Vec2 position);
    void FingerMove(long long id, Vec2 position);
    void FingerUp(long long id, Vec2 position);
    void CancelAll();
    // Builds this frame's touch list from the events since the last frame.
    void BeginFrame();

    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch& GetTouch(int index) const { return touches_[index]; }
    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }

    // Screen size in pixels, set by the platform.
    void SetScreenSize(Vec2 size) { screenSize_ = size; }
    [[nodiscard]] Vec2 screenSize() const { return screenSize_; }
    // Pixels at each edge covered by notches, rounded corners or system bars; the UI lays out inside them.
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    void SetSafeAreaInsets(Insets insets) { safeArea_ = insets; }
    [[nodiscard]] Insets safeAreaInsets() const { return safeArea_; }

    // While blocked (an advert is showing) the game sees no touches.
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    [[nodiscard]] bool blocked() const { return blocked_; }

    // This frame's touches whether or not the game is blocked (the UI and the advert screen use them).
    [[nodiscard]] const std::vector<Touch>& rawTouches() const { return rawTouches_; }

  private:
    struct Finger {
        long long id;
        Vec2 position;
        bool down;      // still on the screen
        bool began;     // went down since the last frame
        bool moved;     // moved since the last frame
        bool canceled;  // taken away by the platform
    };
    // The finger of that id still on the screen, or nullptr.
    Finger* FindDown(long long id);

    std::vector<Finger> fingers_;  // in touch-down order
    std::vector<Touch> rawTouches_;
    std::vector<Touch> touches_;
    Vec2 screenSize_{540.0f, 960.0f};
    Insets safeArea_;
    bool blocked_ = false;
};

}  // namespace eng
