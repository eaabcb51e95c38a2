/*
 * Keeps a fixed set of coin images and moves them from a pickup's screen position to the counter's
 * icon. OnCreate fills the slots, Launch claims one and raises pending_, and UpdateFlights
 * advances it each frame. Each flight ends in Land, which frees the slot, lowers pending_, starts
 * the pop and calls UpdateCoinBlance, so pending_ stays equal to the number of flying slots.
 */
#include "game/ui/CoinFlight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/ui/HitShake.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

constexpr float kStartScale = 1.4f;  // a flying coin leaves a little larger than the counter's icon

}  // namespace

// The images become siblings of the counter when it has a parent, so the pop, which scales the
// counter's own object, does not scale them too.
void CoinFlight::OnCreate() {
    eng::SceneObject* parent = object().parent();
    for (int i = 0; i < kFlyers; ++i) {
        eng::SceneObject& o =
            world().CreateObject("FlyingCoin" + std::to_string(i), parent ? parent : &object());
        eng::RectWidget& w = o.AddComponent<eng::RectWidget>();
        w.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        w.SetPivot({0.5f, 0.5f});
        eng::UiImage& image = o.AddComponent<eng::UiImage>();
        image.SetSprite("ui/coin");
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        o.SetActive(false);
        flights_[static_cast<size_t>(i)] = Flight{&o, &w, {}, 0.0f, false};
    }
}

const eng::SceneObject* CoinFlight::flyer(int i) const {
    return i >= 0 && i < kFlyers ? flights_[static_cast<size_t>(i)].object.get() : nullptr;
}

float CoinFlight::PopScale(float t) const {
    // An idle counter has popLeft_ 0, hence t equal to fPopTime, and gets scale 1 here.
    if (!(fPopTime > 0.0f) || t <= 0.0f || t >= fPopTime) return 1.0f;
    return 1.0f + (fPopScale - 1.0f) * std::sin(3.14159265f * t / fPopTime);
}

eng::Vec2 CoinFlight::PathPoint(eng::Vec2 from, eng::Vec2 to, float u) const {
    u = std::clamp(u, 0.0f, 1.0f);
    // 0.5 becomes 0.375, while 0 and 1 map to themselves, so the ends stay exact.
    u = u * u * (2.0f - u);  // leaves gently, then keeps its speed into the counter
    const eng::Vec2 d = to - from;
    // The control point: half-way, pushed out to the right of the way by fArc of its length.
    const eng::Vec2 side{d.y, -d.x};
    // The curve gets only half as far out as its control point: with fArc 0.4 over 100 pixels the
    // point lies 40 to the side and the curve at most 20.
    const eng::Vec2 c = from + d * 0.5f + side * fArc;
    const float a = (1.0f - u) * (1.0f - u), b = 2.0f * u * (1.0f - u), e = u * u;
    return from * a + c * b + to * e;
}

bool CoinFlight::Launch(eng::Vec3 at) {
    if (HitShake::reduceMotion) return false;
    const GameMaster* hub = GameMaster::master.get();
    const eng::Camera* camera = hub && hub->assets ? hub->assets->mainCam.get() : nullptr;
    eng::RectWidget* target = icon.get();
    if (!camera || !target || !(fFlightTime > 0.0f)) return false;
    // A free coin, or the one longest in the air, which lands now.
    Flight* f = &flights_[0];
    for (Flight& g : flights_) {
        if (!g.flying) {
            f = &g;
            break;
        }
        if (g.t > f->t) f = &g;
    }
    // Landing first keeps pending_ right: with eight in the air it drops to seven and the launch
    // brings it back to eight.
    if (f->flying) Land(*f);
    eng::SceneObject* o = f->object.get();
    if (!o || !f->widget) return false;
    f->from = camera->WorldToScreenPoint(at);
    f->t = 0.0f;
    f->flying = true;
    o->SetActive(true);
    f->widget->SetSize(target->size() * kStartScale);
    f->widget->SetPosition(f->from);
    ++pending_;
    return true;
}

void CoinFlight::Land(Flight& f) {
    f.flying = false;
    if (eng::SceneObject* o = f.object.get()) o->SetActive(false);
    pending_ = std::max(pending_ - 1, 0);
    popLeft_ = fPopTime;
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->UpdateCoinBlance();
}

void CoinFlight::UpdateFlights(float dt) {
    const eng::RectWidget* target = icon.get();
    for (Flight& f : flights_) {
        if (!f.flying) continue;
        f.t += dt;
        // Without the icon a coin lands early rather than staying pending for good.
        if (!target || f.t >= fFlightTime) {
            Land(f);
            continue;
        }
        const float u = f.t / fFlightTime;
        f.widget->SetPosition(PathPoint(f.from, target->screenRect().center(), u));
        f.widget->SetSize(target->size() * (kStartScale + (1.0f - kStartScale) * u));
    }
    if (popLeft_ > 0.0f) popLeft_ = std::max(popLeft_ - dt, 0.0f);
    const float s = PopScale(fPopTime - popLeft_);
    object().SetLocalScale({s, s, 1.0f});
}

void CoinFlight::OnFrame() {
    UpdateFlights(world().DeltaTime());
}

void CoinFlight::OnDeactivate() {
    for (Flight& f : flights_) {
        if (f.flying) Land(f);
    }
    // Cleared after the loop, since each Land sets it again.
    popLeft_ = 0.0f;
    object().SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace game
