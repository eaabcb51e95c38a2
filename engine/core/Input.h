#pragma once

#include <functional>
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

// The keys a desktop player (or a phone's back gesture) gives besides the finger.
enum class Key { Left, Right, Up, Down, Back };

struct InputEvent;

// The touches of the current frame, ordered by touch-down time. A lifted finger stays one frame with phase
// Ended; a finger down and up within one frame shows once, as Ended. Filled by the platform (desktop, web,
// scripted touches in headless runs and tests) before each frame.
//
// Besides touches: the direction keys held (arrows or WASD on a desktop), read as one direction, and the
// back gesture (Escape, a phone's back), seen in the one frame after it was pressed.
class Input {
  public:
    // Platform side: finger events as they arrive, in screen pixels (bottom-left origin).
    void FingerDown(long long id, Vec2 position);
    void FingerMove(long long id, Vec2 position);
    void FingerUp(long long id, Vec2 position);
    // Cancels the fingers that are down and lets go of the keys held (their ends will never arrive).
    void CancelAll();
    // Platform side: a key went down (repeats of a held key are not presses) or up.
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Builds this frame's touch list, key direction and back press from the events since the last frame.
    void BeginFrame();

    // The held direction keys as a stick: a unit vector (diagonals too), or (0, 0) when none are held or
    // opposite keys cancel out. (0, 0) while blocked.
    [[nodiscard]] Vec2 keyDirection() const { return blocked_ ? Vec2() : keyDirection_; }
    // The back gesture came since the last frame (never while blocked).
    [[nodiscard]] bool backPressed() const { return backPressed_ && !blocked_; }

    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch& GetTouch(int index) const { return touches_[index]; }
    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }

    // Screen size in pixels, set by the platform.
    void SetScreenSize(Vec2 size);
    [[nodiscard]] Vec2 screenSize() const { return screenSize_; }
    // Pixels at each edge covered by notches, rounded corners or system bars; the UI lays out inside them.
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    void SetSafeAreaInsets(Insets insets);
    [[nodiscard]] Insets safeAreaInsets() const { return safeArea_; }

    // While blocked (an advert is showing) the game sees no touches: from the next BeginFrame, the touches
    // the game was following show once more as Canceled, and every finger down during the block stays
    // hidden from the game until it is lifted, also after the block ends.
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    [[nodiscard]] bool blocked() const { return blocked_; }
    // While covered, a full-screen overlay of the platform (the test advert) takes every touch: on top of the
    // block, no widget is pressed either, not even on canvases that work over blocked input.
    void SetCovered(bool covered) { covered_ = covered; }
    [[nodiscard]] bool covered() const { return covered_; }

    // This frame's touches whether or not the game is blocked (the UI and the advert screen use them).
    [[nodiscard]] const std::vector<Touch>& rawTouches() const { return rawTouches_; }

    // Sees every platform-side call that changes what the game will read, as it arrives, in order: finger
    // events (moves that change nothing are left out), cancels, keys, and changes of the screen size and the
    // safe area. The input recorder listens here; an empty function stops it.
    void SetTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }

  private:
    struct Finger {
        long long id;
        Vec2 position;
        bool down;      // still on the screen
        bool began;     // went down since the last frame
        bool moved;     // moved since the last frame
        bool canceled;  // taken away by the platform
        bool hidden;    // down during a block: never in the game's list
    };
    // The finger of that id still on the screen, or nullptr.
    Finger* FindDown(long long id);

    static constexpr int kDirectionKeys = 4;  // Left, Right, Up, Down
    bool keysHeld_[kDirectionKeys] = {};
    bool backPending_ = false;
    bool backPressed_ = false;
    Vec2 keyDirection_;

    std::vector<Finger> fingers_;  // in touch-down order
    std::vector<Touch> rawTouches_;
    std::vector<Touch> touches_;
    Vec2 screenSize_{540.0f, 960.0f};
    Insets safeArea_;
    bool blocked_ = false;
    bool covered_ = false;
    std::function<void(const InputEvent&)> tap_;
};

// One platform-side call of Input, as the tap sees it and a replay delivers it again.
struct InputEvent {
    enum class Type { FingerDown, FingerMove, FingerUp, CancelAll, KeyDown, KeyUp, ScreenSize, SafeArea };
    Type type = Type::FingerDown;
    long long finger = 0;  // finger events
    Vec2 position;         // finger events; the size for ScreenSize
    Key key = Key::Back;   // key events
    Input::Insets insets;  // SafeArea

    // Makes the same call on `input`.
    void DeliverTo(Input& input) const;
};

}  // namespace eng
