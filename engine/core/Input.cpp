/*
 * Collects finger and key calls as they arrive and turns them, once per frame, into the state the
 * game reads. The calls update fingers_, keysHeld_ and backPending_ and report to the tap; the
 * touch lists, the key direction and the back press change only in BeginFrame, which therefore has
 * to run after the events of its frame are in.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <iterator>

namespace eng {

// A lifted finger keeps its entry until BeginFrame, so an id reused within a frame occurs twice;
// testing `down` picks the live one.
Input::Finger* Input::FindDown(long long id) {
    for (Finger& f : fingers_) {
        if (f.id == id && f.down) return &f;
    }
    return nullptr;
}

namespace {

InputEvent FingerEvent(InputEvent::Type type, long long id, Vec2 position) {
    InputEvent e;
    e.type = type;
    e.finger = id;
    e.position = position;
    return e;
}

InputEvent KeyEvent(InputEvent::Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

}  // namespace

void InputEvent::DeliverTo(Input& input) const {
    switch (type) {
        case Type::FingerDown:
            input.FingerDown(finger, position);
            break;
        case Type::FingerMove:
            input.FingerMove(finger, position);
            break;
        case Type::FingerUp:
            input.FingerUp(finger, position);
            break;
        case Type::CancelAll:
            input.CancelAll();
            break;
        case Type::KeyDown:
            input.KeyDown(key);
            break;
        case Type::KeyUp:
            input.KeyUp(key);
            break;
        case Type::ScreenSize:
            input.SetScreenSize(position);
            break;
        case Type::SafeArea:
            input.SetSafeAreaInsets(insets);
            break;
    }
}

void Input::SetScreenSize(Vec2 size) {
    if (size == screenSize_) return;
    screenSize_ = size;
    if (tap_) tap_(FingerEvent(InputEvent::Type::ScreenSize, 0, size));
}

void Input::SetSafeAreaInsets(Insets insets) {
    if (insets.left == safeArea_.left && insets.right == safeArea_.right && insets.top == safeArea_.top &&
        insets.bottom == safeArea_.bottom) {
        return;
    }
    safeArea_ = insets;
    if (tap_) {
        InputEvent e;
        e.type = InputEvent::Type::SafeArea;
        e.insets = insets;
        tap_(e);
    }
}

void Input::FingerDown(long long id, Vec2 position) {
    if (tap_) tap_(FingerEvent(InputEvent::Type::FingerDown, id, position));
    if (Finger* f = FindDown(id)) {  // a repeated down for a finger already down is a move
        f->position = position;
        f->moved = true;
        return;
    }
    fingers_.push_back({id, position, true, true, false, false, false});
}

void Input::FingerMove(long long id, Vec2 position) {
    if (Finger* f = FindDown(id)) {
        if (f->position == position) return;
        if (tap_) tap_(FingerEvent(InputEvent::Type::FingerMove, id, position));
        f->moved = true;
        f->position = position;
    }
}

void Input::FingerUp(long long id, Vec2 position) {
    if (tap_) tap_(FingerEvent(InputEvent::Type::FingerUp, id, position));
    if (Finger* f = FindDown(id)) {
        f->position = position;
        f->down = false;
    }
}

void Input::CancelAll() {
    if (tap_) tap_(InputEvent{InputEvent::Type::CancelAll});
    for (Finger& f : fingers_) {
        // Fingers lifted earlier in this frame are passed over and still show as Ended, not
        // Canceled.
        if (f.down) {
            f.down = false;
            f.canceled = true;
        }
    }
    std::fill(std::begin(keysHeld_), std::end(keysHeld_), false);
}

void Input::KeyDown(Key key) {
    if (tap_) tap_(KeyEvent(InputEvent::Type::KeyDown, key));
    // Back has the value 4, one past the last of the four keysHeld_ entries, so it must not be
    // used as an index here or in KeyUp.
    if (key == Key::Back) {
        backPending_ = true;
    } else {
        keysHeld_[static_cast<int>(key)] = true;
    }
}

void Input::KeyUp(Key key) {
    if (tap_) tap_(KeyEvent(InputEvent::Type::KeyUp, key));
    if (key != Key::Back) keysHeld_[static_cast<int>(key)] = false;
}

void Input::BeginFrame() {
    rawTouches_.clear();
    touches_.clear();
    for (Finger& f : fingers_) {
        TouchPhase phase;
        // The order of the tests matters: a finger down and up within one frame still has `began`
        // set but shows as Ended, and one that went down and then moved shows as Began at its
        // latest position.
        if (!f.down) {
            phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else if (f.began) {
            phase = TouchPhase::Began;
        } else if (f.moved) {
            phase = TouchPhase::Moved;
        } else {
            phase = TouchPhase::Stationary;
        }
        rawTouches_.push_back({f.id, f.position, phase});
        if (f.hidden) continue;
        if (blocked_) {
            // A touch the game has been following ends for it; one that began now never reaches it.
            f.hidden = true;
            // A finger held since an earlier frame gets one Canceled, or its own end if it was
            // lifted in this frame; from then on `hidden` keeps it out of touches_.
            if (!f.began) touches_.push_back({f.id, f.position, f.down ? TouchPhase::Canceled : phase});
            continue;
        }
        touches_.push_back({f.id, f.position, phase});
    }
    // Lifted fingers may go only now that both lists are built. remove_if keeps the rest in their
    // touch-down order.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.down; }),
                   fingers_.end());
    for (Finger& f : fingers_) {
        f.began = false;
        f.moved = false;
    }

    auto held = [this](Key k) { return keysHeld_[static_cast<int>(k)] ? 1.0f : 0.0f; };
    // Right and Up give (1, 1), shortened to about (0.71, 0.71); Left and Right together give 0 on
    // that axis.
    keyDirection_ = Vec2{held(Key::Right) - held(Key::Left), held(Key::Up) - held(Key::Down)}.Normalized();
    backPressed_ = backPending_;
    backPending_ = false;
}

}  // namespace eng
