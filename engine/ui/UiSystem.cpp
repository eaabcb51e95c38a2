#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"

namespace eng {

namespace {

bool Contains(const std::vector<long long>& ids, long long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsDown(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

bool IsTouchTarget(const SceneObject& object) {
    if (const auto* button = object.GetComponent<Button>(); button && button->IsActive()) return true;
    const auto* image = object.GetComponent<UiImage>();
    return image && image->IsActive() && image->raycastTarget();
}

// Whether the button's canvas works over blocked input.
bool OnOverlay(const Button& button) {
    for (const SceneObject* o = &button.object(); o; o = o->parent()) {
        if (const auto* canvas = o->GetComponent<Canvas>()) return canvas->overBlockedInput();
    }
    return false;
}

// The last touch target in drawing order under `point` within the subtree, or null.
const SceneObject* TopTarget(const SceneObject& object, const WidgetFrame& frame, Vec2 point) {
    if (!object.IsAlive() || !object.activeInHierarchy()) return nullptr;
    const SceneObject* hit = nullptr;
    if (IsTouchTarget(object) && frame.ScreenRect().Contains(point)) hit = &object;
    for (const SceneObject* child : object.children()) {
        if (!child->activeInHierarchy() || child->GetComponent<Canvas>()) continue;  // hit on its own
        if (const SceneObject* h = TopTarget(*child, RectWidget::ChildFrame(frame, *child), point)) hit = h;
    }
    return hit;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    world_.AddSystem(this);
    if (!world_.services().ui) world_.services().ui = this;
}

UiSystem::~UiSystem() {
    world_.RemoveSystem(this);
    if (world_.services().ui == this) world_.services().ui = nullptr;
}

Button* UiSystem::HitTest(Vec2 screenPixels, bool overBlockedOnly) const {
    canvases_.clear();
    world_.FindAll(canvases_);
    SortCanvases(canvases_);
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        const Canvas* canvas = *it;
        if (!canvas->IsActive() || (overBlockedOnly && !canvas->overBlockedInput())) continue;
        const SceneObject* hit = TopTarget(canvas->object(), canvas->frame(), screenPixels);
        if (!hit) continue;
        // The nearest button at or above the target takes the press; one that is not interactable
        // swallows it.
        for (const SceneObject* o = hit; o; o = o->parent()) {
            if (auto* button = o->GetComponent<Button>(); button && button->IsActive()) {
                return button->interactable() ? button : nullptr;
            }
            if (o == &canvas->object()) break;
        }
        return nullptr;
    }
    return nullptr;
}

void UiSystem::AfterFrameCallbacks() {
    const Input& input = world_.input();
    const bool blocked = input.blocked();
    nextKnown_.clear();
    // Index loops: handlers run inside and may change the UI (or even drop every press with a scene load),
    // but not the frame's touch list.
    const std::vector<Touch>& touches = input.rawTouches();
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch touch = touches[i];
        const bool down = IsDown(touch.phase);
        // A touch presses when it begins, also when it went down and up within the frame. Touches that begin
        // while input is blocked press only overlay buttons, then or later.
        const bool fresh = touch.phase == TouchPhase::Began ||
                           (touch.phase == TouchPhase::Ended && !Contains(known_, touch.id));
        if (fresh && !input.covered()) {
            if (Button* button = HitTest(touch.position, blocked)) {
                pressed_.push_back({touch.id, Ref<Button>(button), button->holdSession(), OnOverlay(*button),
                                    false, false, Vec2()});
                button->Press(trace_);
            }
        }
        if (down) {
            nextKnown_.push_back(touch.id);
            continue;
        }
        for (Pressed& p : pressed_) {
            if (p.touch != touch.id) continue;
            p.ended = true;
            p.lifted = touch.phase == TouchPhase::Ended;
            p.liftedAt = touch.position;
        }
        DeliverReleases(blocked);
    }
    known_.swap(nextKnown_);
    // A finger that vanished without an end still lets go.
    for (Pressed& p : pressed_) {
        if (!Contains(known_, p.touch)) p.ended = true;
    }
    DeliverReleases(blocked);
}

void UiSystem::DeliverReleases(bool blocked) {
    for (size_t i = 0; i < pressed_.size();) {
        if (!pressed_[i].ended || (blocked && !pressed_[i].overlay)) {
            ++i;
            continue;
        }
        Pressed p = pressed_[i];
        pressed_.erase(pressed_.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseEntry(p);
    }
}

void UiSystem::ReleaseEntry(Pressed& p) {
    Button* button = p.button.get();
    if (!button || !button->IsActive() || button->holdSession() != p.session) return;
    button->Release(trace_);
    // A release handler may have hidden or destroyed the button: then there is nothing left to click.
    button = p.button.get();
    if (p.lifted && button && button->IsActive() && button->Contains(p.liftedAt)) button->Click(trace_);
}

void UiSystem::SceneUnloading() {
    // Presses on the old scene's widgets end with it; fingers still down press nothing in the new scene.
    pressed_.clear();
}

}  // namespace eng
