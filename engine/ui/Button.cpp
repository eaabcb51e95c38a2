/*
 * Counts the touches holding a button, swaps its picture while it is held, and passes press,
 * release and click on to their subscribers. Press and Release adjust held_ and then, like Click,
 * hand their event's bindings and listeners to Deliver, which calls the bindings first. Target
 * decides at each event which component a binding reaches. Deactivating drops all holds at once
 * without delivering a release.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Warning.h"
#include "engine/core/World.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"

namespace eng {

void Button::AddListener(std::vector<Listener>& list, Component& owner, Handler handler) {
    for (Listener& l : list) {
        if (l.owner.get() == &owner) {
            // Replacing in place keeps the owner's position in the call order.
            l.handler = std::move(handler);
            return;
        }
    }
    list.push_back({Ref<Component>(&owner), std::move(handler)});
}

void Button::AddPressListener(Component& owner, Handler handler) {
    AddListener(pressListeners_, owner, std::move(handler));
}

void Button::AddReleaseListener(Component& owner, Handler handler) {
    AddListener(releaseListeners_, owner, std::move(handler));
}

void Button::AddClickListener(Component& owner, Handler handler) {
    AddListener(clickListeners_, owner, std::move(handler));
}

void Button::RemoveListeners(const Component& owner) {
    const auto same = [&owner](const Listener& l) { return l.owner.get() == &owner; };
    pressListeners_.erase(std::remove_if(pressListeners_.begin(), pressListeners_.end(), same),
                          pressListeners_.end());
    releaseListeners_.erase(std::remove_if(releaseListeners_.begin(), releaseListeners_.end(), same),
                            releaseListeners_.end());
    clickListeners_.erase(std::remove_if(clickListeners_.begin(), clickListeners_.end(), same),
                          clickListeners_.end());
}

void Button::Press(const std::function<void(const std::string&)>& trace) {
    // Only the first touch changes the picture: with two fingers held_ goes 0, 1, 2 and back, and
    // the normal sprite returns at the second release.
    if (held_++ == 0) ShowPressed(true);
    Deliver("press", onPress_, pressListeners_, trace);
}

void Button::Release(const std::function<void(const std::string&)>& trace) {
    // The test for zero keeps the count from going negative when a release comes after
    // OnDeactivate has cleared it; the event is still delivered.
    if (held_ > 0 && --held_ == 0) ShowPressed(false);
    Deliver("release", onRelease_, releaseListeners_, trace);
}

void Button::Click(const std::function<void(const std::string&)>& trace) {
    Deliver("click", onClick_, clickListeners_, trace);
}

bool Button::Contains(Vec2 screenPixels) const {
    WidgetFrame frame;
    return RectWidget::FrameOf(object(), &frame) && frame.ScreenRect().Contains(screenPixels);
}

void Button::OnDeactivate() {
    // A hidden button is held by nobody: its touches get no release (see UiSystem).
    if (held_ > 0) ShowPressed(false);
    held_ = 0;
    ++holdSession_;
}

void Button::ShowPressed(bool pressed) {
    if (pressedSprite_.empty()) return;
    UiImage* image = object().GetComponent<UiImage>();
    if (!image) return;
    if (pressed) {
        // Taken anew at each first press. On release it comes back only if the pressed sprite is
        // still showing, so a picture set during the hold stays.
        normalSprite_ = image->sprite();
        image->SetSprite(pressedSprite_);
    } else if (image->sprite() == pressedSprite_) {
        image->SetSprite(normalSprite_);
    }
}

Component* Button::Target(const UiBinding& binding) const {
    if (binding.persistent && binding.component) {
        // "Menu/Panel/Save" splits into root "Menu" and child path "Panel/Save"; without a slash,
        // npos makes substr return the whole path as the root.
        const size_t slash = binding.objectPath.find('/');
        const std::string root = binding.objectPath.substr(0, slash);
        for (SceneObject* r : world().roots()) {
            if (!r->IsAlive() || !r->persistent() || r->name() != root) continue;
            SceneObject* o =
                slash == std::string::npos ? r : r->FindChild(binding.objectPath.substr(slash + 1));
            if (!o) continue;
            for (const auto& c : o->components()) {
                if (c->IsAlive() && c->classInfo() == binding.component) return c.get();
            }
        }
    }
    return binding.target.get();
}

void Button::Deliver(const char* event, const std::vector<UiBinding>& bindings,
                     std::vector<Listener>& listeners, const std::function<void(const std::string&)>& trace) {
    // A call may destroy this button, so the loops test this handle before going on to the next
    // binding or listener.
    const Ref<Button> self(this);
    const std::string source = trace ? std::string(event) + " " + object().Path() + " -> " : std::string();
    for (const UiBinding& binding : bindings) {
        if (!self) return;
        if (!binding.operation) continue;
        Component* target = Target(binding);
        if (!target) {
            if (!binding.reported) {
                // Silences only the warning: the target is still looked up at every event, so a
                // kept object that appears later is called.
                binding.reported = true;
                Warn(binding.source + ": the " + event + " of " + object().Path() + " finds no " +
                     binding.description + (binding.persistent ? " kept across scenes" : "") +
                     " and does nothing");
            }
            continue;
        }
        if (trace) trace(source + binding.description);
        binding.operation->call(*target);
    }
    listeners.erase(
        std::remove_if(listeners.begin(), listeners.end(), [](const Listener& l) { return !l.owner; }),
        listeners.end());
    // Handlers may add or remove listeners, so walk a snapshot of the owners.
    const size_t count = listeners.size();
    // Only the count is fixed beforehand. With two listeners, one added by the first lands at
    // index 2 and waits for the next event; the live size check ends the loop in time if the list
    // shrinks.
    for (size_t i = 0; i < count && i < listeners.size(); ++i) {
        if (!self) return;
        Component* owner = listeners[i].owner.get();
        if (!owner || !owner->IsActive()) continue;
        // Copied because the handler may remove or replace its own entry, or make the vector
        // reallocate, which would destroy the function while it runs.
        const Handler handler = listeners[i].handler;
        if (trace) {
            const std::string name =
                owner->classInfo() ? owner->classInfo()->name() : std::string("listener");
            trace(source + name + " listener on " + owner->object().Path());
        }
        if (handler) handler();
    }
}

}  // namespace eng
