#include "app/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/bot/GameView.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/StepScript.h"
#include "game/dungeon/TwinPortalScript.h"
#include "game/input/IconScript.h"
#include "game/input/KeyButton.h"
#include "game/items/AssetManager.h"
#include "game/items/BreakableObject.h"
#include "game/items/Interactable.h"
#include "game/items/ItemScript.h"
#include "game/ui/ClosetManager.h"
#include "game/ui/TutNotes.h"

namespace bot {
namespace {

using Items = game::AssetManager::ItemIDs;

// Finger numbers of the bot: far above the platform's real fingers and the scripted ones.
constexpr long long kFirstFinger = 1LL << 48;

constexpr float kNodeStep = 0.25f;     // lattice spacing, world units
constexpr float kClearance = 0.32f;    // free space a node needs around it
constexpr float kHazardCost = 25.0f;   // fire, acid, explosions, fire traps
constexpr float kWallCost = 0.3f;      // a node next to a blocked one
constexpr float kMonsterCost = 4.0f;   // a node next to a monster
constexpr double kGridEvery = 1.0;     // seconds between rebuilds of the lattice
constexpr double kPlanEvery = 0.2;     // seconds between choices of where to go
constexpr double kHoldToSteer = 0.25;  // a finger held this long has become the joystick
constexpr float kStickReach = 70.0f;   // pixels from the pivot the steering finger is held
constexpr float kSpeed = 4.0f;         // the player's walking speed, for time estimates
constexpr float kDodgeAhead = 1.2f;    // seconds before a fireball would hit that the bot steps aside
constexpr float kDodgeMiss = 0.7f;     // how close a fireball's flight may pass before it counts as a hit
// How far ahead a way out is judged, in seconds: long enough that running on before a ball (a little faster
// than the player) does not pass for a way out.
constexpr float kDodgeHorizon = 1.2f;

enum Kind {
    kExit,
    kKey,
    kPickup,
    kCoin,
    kMonster,
    kLockedDoor,
    kPortal,
    kHazard,
    kWeight,
    kStep,
    kBreakable,
    kShot
};

bool IsRune(int item) {
    return item >= static_cast<int>(Items::FireRune) && item <= static_cast<int>(Items::PsyRune);
}
bool IsCrossBow(int item) {
    return item >= static_cast<int>(Items::FireCrossBow) && item <= static_cast<int>(Items::PsyCrossBow);
}

float Angle(eng::Vec2 v) {
    return std::atan2(v.x, v.y);  // clockwise from +y, radians
}
eng::Vec2 FromAngle(float a) {
    return {std::sin(a), std::cos(a)};
}
float Wrap(float a) {
    while (a > 3.14159265f)
        a -= 6.2831853f;
    while (a < -3.14159265f)
        a += 6.2831853f;
    return a;
}

float Dot(eng::Vec2 a, eng::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

eng::Vec2 Centre(const eng::Rect& r) {
    return r.center();
}

}  // namespace

struct Bot::Step {
    double at;
    int action;  // 0 down, 1 move, 2 up, 3 back
    long long finger;
    eng::Vec2 position;
};

Bot::Bot(const eng::World& world, eng::Input& input, uint32_t seed)
    : world_(world), input_(input), random_(seed ^ 0x5eedb07u) {}

Bot::~Bot() = default;

bool Bot::Chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p;
}

// ---- Input ---------------------------------------------------------------------------------------------

void Bot::Queue(double at, int action, long long finger, eng::Vec2 position) {
    steps_.push_back({at, action, finger, position});
}

void Bot::RunSteps(double now) {
    size_t done = 0;
    for (; done < steps_.size() && steps_[done].at <= now + 1e-9; ++done) {
        const Step& s = steps_[done];
        switch (s.action) {
            case 0:
                input_.FingerDown(s.finger, s.position);
                break;
            case 1:
                input_.FingerMove(s.finger, s.position);
                break;
            case 2:
                input_.FingerUp(s.finger, s.position);
                break;
            default:
                input_.KeyDown(eng::Key::Back);
                input_.KeyUp(eng::Key::Back);
                break;
        }
    }
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<long>(done));
}

void Bot::LiftSteering(double now) {
    if (!steering_) return;
    Queue(now, 2, steerFinger_, pivot_);
    steering_ = false;
}

void Bot::Tap(eng::Vec2 position, double now, double hold) {
    LiftSteering(now);
    const long long finger = kFirstFinger + nextFinger_++;
    // A new finger goes down in the frame after the steering finger lifted, so it is the first touch.
    Queue(now + 0.02, 0, finger, position);
    Queue(now + 0.02 + hold, 2, finger, position);
    busyUntil_ = now + 0.02 + hold + 0.25;
}

void Bot::Drag(eng::Vec2 from, eng::Vec2 to, double now) {
    LiftSteering(now);
    const long long finger = kFirstFinger + nextFinger_++;
    Queue(now + 0.02, 0, finger, from);
    const double start = now + 0.75;  // past the icon's hold time
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        Queue(start + 0.02 * i, 1, finger, from + (to - from) * t);
    }
    Queue(start + 0.3, 2, finger, to);
    busyUntil_ = start + 0.6;
}

void Bot::Back(double now) {
    LiftSteering(now);
    Queue(now, 3, 0, {});
    busyUntil_ = now + 0.4;
}

eng::Vec2 Bot::SteeringPivot(const GameView& view) const {
    const eng::Vec2 screen = view.screenSize();
    // The lower middle of the screen, where a thumb rests; clear of every control.
    const eng::Vec2 candidates[] = {{screen.x * 0.5f, screen.y * 0.3f},
                                    {screen.x * 0.35f, screen.y * 0.4f},
                                    {screen.x * 0.5f, screen.y * 0.55f}};
    for (const eng::Vec2 c : candidates) {
        bool clear = true;
        for (float dx = -kStickReach; dx <= kStickReach && clear; dx += kStickReach) {
            for (float dy = -kStickReach; dy <= kStickReach && clear; dy += kStickReach)
                clear = view.ButtonAt(c + eng::Vec2(dx, dy)) == nullptr;
        }
        if (clear) return c;
    }
    return candidates[0];
}

void Bot::Steer(eng::Vec2 direction, double now) {
    if (!steering_) {
        steerFinger_ = kFirstFinger + nextFinger_++;
        pivot_ = SteeringPivot(GameView(world_));
        Queue(now, 0, steerFinger_, pivot_);
        steering_ = true;
        steerDownAt_ = now;
        return;
    }
    // Held still until it has become the joystick, then dragged the way to go.
    if (now - steerDownAt_ < kHoldToSteer) return;
    const float length = direction.Length();
    const eng::Vec2 at = length > 1e-4f ? pivot_ + direction * (kStickReach / length) : pivot_;
    Queue(now, 1, steerFinger_, at);
}

void Bot::StopSteering(double now) {
    if (steering_ && now - steerDownAt_ >= kHoldToSteer) Queue(now, 1, steerFinger_, pivot_);
}

// ---- The frame -----------------------------------------------------------------------------------------

void Bot::BeforeFrame() {
    const GameView view(world_);
    const double now = view.time();
    if (view.scene() != scene_ || world_.scenesLoaded() != sceneSerial_) {
        // A new scene: fingers of the old one are gone with it (lifted), plans start afresh.
        if (steering_) Queue(now, 2, steerFinger_, pivot_);
        steering_ = false;
        sceneSerial_ = world_.scenesLoaded();
        room_ = nullptr;
        busyUntil_ = now + 0.5;  // a player looks at a new screen first
        screenKind_ = 0;
        homeSteps_ = 0;
        homePlan_ = -1;
        pausedOnce_ = false;
        pauseAt_ =
            Chance(0.3) ? now + 5.0 + std::uniform_real_distribution<double>(0.0, 40.0)(random_) : -1.0;
    }
    scene_ = view.scene();
    RunSteps(now);
    if (!steps_.empty() || now < busyUntil_) {
        RunSteps(now);
        return;
    }
    if (view.advertShowing()) {
        LiftSteering(now);
        // Mostly watched to the end; now and then skipped.
        if (!skipDecided_) {
            skipDecided_ = true;
            if (Chance(0.15)) {
                const eng::Rect skip = view.advertSkip();
                Tap(Centre(skip), now + 1.5);
            }
        }
        RunSteps(now);
        return;
    }
    skipDecided_ = false;
    if (view.scene() == "Homescreen") {
        PlayHome(view, now);
    } else if (view.hub()) {
        PlayScene(view, now);
    }
    RunSteps(now);
}

void Bot::PlayHome(const GameView& view, double now) {
    const game::GameManager* gm = view.persistent();
    const game::ClosetManager* closet = view.closet();
    if (!gm || !closet) return;
    if (homePlan_ < 0) {
        // Now and then a visit to the closet: the cheapest skin not owned yet, when the coins cover it.
        homePlan_ = 0;
        int cheapest = -1;
        for (int i = 0; i < static_cast<int>(gm->bought.size()); ++i) {
            if (!gm->bought[i]) {
                cheapest = i;
                break;
            }
        }
        if (cheapest > 0 && gm->Coins >= closet->PriceStep * (cheapest + 1) && Chance(0.5))
            homePlan_ = cheapest;
        // Otherwise a look through a few skins before playing, sometimes.
        homeSteps_ = homePlan_ == 0 && Chance(0.3) ? 1 + static_cast<int>(random_() % 3) : 0;
    }
    if (homePlan_ > 0) {
        if (closet->iterator < homePlan_) {
            if (auto right = view.FindControl("Right")) Tap(Centre(right->rect), now);
            return;
        }
        if (closet->iterator > homePlan_) {
            if (auto left = view.FindControl("Left")) Tap(Centre(left->rect), now);
            return;
        }
        if (!gm->bought[homePlan_]) {
            if (auto buy = view.FindControl("Buy")) Tap(Centre(buy->rect), now);
            homePlan_ = 0;  // one try; a refused purchase (not enough coins) is not repeated
            return;
        }
        homePlan_ = 0;
    }
    if (homeSteps_ > 0) {
        --homeSteps_;
        if (auto right = view.FindControl("Right")) Tap(Centre(right->rect), now);
        return;
    }
    if (auto play = view.FindControl("Play")) {
        Tap(Centre(play->rect), now);
        busyUntil_ = now + 3.0;  // the transition runs before the scene loads
    }
}

void Bot::PlayScene(const GameView& view, double now) {
    // Which screen is up decides; a player takes a moment to read each.
    int kind = 0;
    if (view.runOver()) {
        kind = 1;
    } else if (view.revivalOffered()) {
        kind = 2;
    } else if (view.pauseScreenShown()) {
        kind = 3;
    } else if (view.noteOpen()) {
        kind = 4;
    } else if (view.paused()) {
        kind = 5;
    }
    if (kind != screenKind_) {
        screenKind_ = kind;
        screenSince_ = now;
        if (kind != 0) LiftSteering(now);
    }
    const double shown = now - screenSince_;
    switch (kind) {
        case 1:  // game over: home mostly, sometimes straight into another run
            if (shown < 1.0) return;
            if (Chance(0.7)) {
                if (auto home = view.FindControl("Home", "GameOverScreen")) Tap(Centre(home->rect), now);
            } else if (auto again = view.FindControl("PlayAgain", "GameOverScreen")) {
                Tap(Centre(again->rect), now);
            }
            busyUntil_ = now + 3.0;
            return;
        case 2:  // the revival window: watch the advert, or not
            if (shown < 0.8) return;
            if (Chance(0.6)) {
                if (auto watch = view.FindControl("Watch")) Tap(Centre(watch->rect), now);
            } else if (auto decline = view.FindControl("Decline")) {
                Tap(Centre(decline->rect), now);
            }
            busyUntil_ = now + 1.0;
            return;
        case 3:  // paused: resume with the button or the back gesture
            if (shown < 1.0) return;
            if (Chance(0.5)) {
                if (auto resume = view.FindControl("Resume")) Tap(Centre(resume->rect), now);
            } else {
                Back(now);
            }
            return;
        case 4: {  // a tutorial note: read it, then close it
            if (shown < 0.6) return;
            std::vector<game::TutNotes*> notes;
            view.world().FindAll(notes);
            for (const game::TutNotes* note : notes) {
                for (const GameView::Control& c : view.Controls()) {
                    if (c.object->name() == "Close" && IsUnder(*c.object, note->object())) {
                        Tap(Centre(c.rect), now);
                        return;
                    }
                }
            }
            return;
        }
        case 5:  // paused by something without a control: wait (the stuck watch speaks up)
            return;
        default:
            break;
    }
    // Now and then a pause in the middle of a room, by the button or the back gesture.
    if (!pausedOnce_ && pauseAt_ > 0.0 && now >= pauseAt_ && !view.tutorial()) {
        pausedOnce_ = true;
        if (Chance(0.5)) {
            if (auto pause = view.FindControl("PauseButton")) {
                Tap(Centre(pause->rect), now);
                return;
            }
        }
        Back(now);
        return;
    }
    PlayRoom(view, now);
}

// ---- Rooms ---------------------------------------------------------------------------------------------

void Bot::ScanRoom(const GameView& view) {
    things_.clear();
    const eng::SceneObject* room = view.roomObject();
    const game::GameMaster* hub = view.hub();
    const eng::SceneObject* pools = hub && hub->assets ? hub->assets->pools.get() : nullptr;
    const eng::SceneObject* player = view.player();
    bool inPools = false;
    auto visit = [&](const eng::SceneObject& root, auto&& self) -> void {
        if (!root.IsAlive() || !root.activeInHierarchy()) return;
        if (player && &root == player) return;
        const eng::Vec2 p = root.position().xy();
        if (root.CompareTag("Door")) {
            things_.push_back({&root, p, kExit, -1});
        } else if (root.CompareTag("Key")) {
            things_.push_back({&root, p, kKey, -1});
        } else if (root.CompareTag("Enemy")) {
            // A boss is marked by its item field: 1 asleep, 2 awake.
            const game::MonsterScript* monster = root.GetComponent<game::MonsterScript>();
            const int boss = monster && monster->Boss() ? (monster->IsAwake() ? 2 : 1) : -1;
            things_.push_back({&root, p, kMonster, boss});
        } else if (root.CompareTag("Coin")) {
            things_.push_back({&root, p, kCoin, -1});
        } else if (root.CompareTag("Weight")) {
            things_.push_back({&root, p, kWeight, -1});
        } else if (inPools && root.CompareTag("Fire") && root.GetComponent<eng::Rigidbody>()) {
            // A flying fireball (pooled effects only: the pools never destroy their objects).
            things_.push_back({&root, p, kShot, -1});
        }
        if (const game::BreakableObject* crate = root.GetComponent<game::BreakableObject>();
            crate && crate->IsBreakable())
            things_.push_back({&root, p, kBreakable, -1});
        if (const game::StepScript* step = root.GetComponent<game::StepScript>())
            things_.push_back({&root, p, kStep, step->IsPressed() ? 1 : 0});
        if (const game::Interactable* pickup = root.GetComponent<game::Interactable>()) {
            const game::ItemScript* item = pickup->item.get();
            if (item && item->object().activeSelf()) {
                // A bomb used at a touch goes off under whoever takes it.
                const bool fire = item->Instant() && dynamic_cast<const game::BombItem*>(item) != nullptr;
                things_.push_back({&root, p, fire ? kHazard : kPickup, static_cast<int>(item->id)});
            }
        }
        if (const game::DoorScript* door = root.GetComponent<game::DoorScript>()) {
            const game::DoorState* closed = door->closed.get();
            if (closed && closed->object().activeSelf()) things_.push_back({&root, p, kLockedDoor, -1});
        }
        if (const game::PortalDoorScript* portal = root.GetComponent<game::PortalDoorScript>()) {
            const game::DoorState* open = portal->portal.get();
            if (!open || !open->object().activeSelf()) {
                // The element whose rune opens it, as a rune item kind.
                int rune = -1;
                for (const auto& e : game::AssetManager::kElements) {
                    if (e.tag == portal->GetTag()) rune = static_cast<int>(e.rune);
                }
                things_.push_back({&root, p, kPortal, rune});
            }
        }
        for (const eng::SceneObject* child : root.children())
            self(*child, self);
    };
    if (room) visit(*room, visit);
    inPools = true;
    if (pools) visit(*pools, visit);
}

void Bot::BuildGrid(const GameView& view) {
    const eng::SceneObject* room = view.roomObject();
    gridAt_ = view.time();
    gridDirty_ = false;
    ++gridSerial_;
    if (!room) {
        grid_.Reset({}, kNodeStep, 0, 0);
        return;
    }
    // The room's extent: its walls' boxes.
    std::vector<eng::BoxCollider*> boxes;
    room->GetComponentsInChildren(boxes);
    eng::Vec2 lo{1e9f, 1e9f};
    eng::Vec2 hi{-1e9f, -1e9f};
    for (const eng::BoxCollider* box : boxes) {
        if (box->isTrigger()) continue;
        const eng::Vec3 scale = box->object().lossyScale();
        const eng::Vec2 c =
            box->object().position().xy() + eng::Vec2(box->offset().x * scale.x, box->offset().y * scale.y);
        const eng::Vec2 half{std::abs(box->size().x * scale.x) * 0.5f,
                             std::abs(box->size().y * scale.y) * 0.5f};
        lo = {std::min(lo.x, c.x - half.x), std::min(lo.y, c.y - half.y)};
        hi = {std::max(hi.x, c.x + half.x), std::max(hi.y, c.y + half.y)};
    }
    if (lo.x > hi.x || hi.x - lo.x > 200.0f || hi.y - lo.y > 200.0f) {
        const eng::Vec2 c = room->position().xy();
        lo = c - eng::Vec2(12.0f, 12.0f);
        hi = c + eng::Vec2(12.0f, 12.0f);
    }
    const int w = static_cast<int>(std::floor((hi.x - lo.x) / kNodeStep)) + 1;
    const int h = static_cast<int>(std::floor((hi.y - lo.y) / kNodeStep)) + 1;
    grid_.Reset(lo, kNodeStep, w, h);
    const eng::SceneObject* player = view.player();
    std::vector<const eng::Collider*> found;
    for (int node = 0; node < grid_.size(); ++node) {
        found.clear();
        view.Overlap(grid_.PositionOf(node), kClearance, found);
        for (const eng::Collider* c : found) {
            const eng::SceneObject& o = c->object();
            if (player && IsUnder(o, *player)) continue;
            if (c->isTrigger()) {
                if (o.CompareTag("Fire") || o.CompareTag("Acid") || o.CompareTag("Explosion"))
                    grid_.AddCost(node, kHazardCost);
                continue;
            }
            const eng::Rigidbody* body = c->attachedRigidbody();
            const bool moving = body && body->bodyType() == eng::Rigidbody::BodyType::Dynamic;
            // Monsters move and are fought, not walked around; everything else that is solid blocks.
            if (moving && (o.CompareTag("Enemy") || (o.parent() && o.parent()->CompareTag("Enemy"))))
                continue;
            grid_.SetBlocked(node, true);
            break;
        }
    }
    // Keep off the walls where there is room to.
    std::vector<bool> nearWall(static_cast<size_t>(grid_.size()), false);
    for (int node = 0; node < grid_.size(); ++node) {
        if (!grid_.blocked(node)) continue;
        const int x = node % w;
        const int y = node / w;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h) nearWall[ny * w + nx] = true;
            }
        }
    }
    for (int node = 0; node < grid_.size(); ++node) {
        if (nearWall[node] && !grid_.blocked(node)) grid_.AddCost(node, kWallCost);
    }
    // Fire traps lying about, and where the bot just dropped an item.
    ScanRoom(view);
    auto costAround = [&](eng::Vec2 p, float radius, float cost) {
        const int reach = static_cast<int>(std::ceil(radius / kNodeStep));
        const int centre = grid_.NodeAt(p);
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int nx = centre % w + dx;
                const int ny = centre / w + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                if ((grid_.PositionOf(ny * w + nx) - p).Length() <= radius) grid_.AddCost(ny * w + nx, cost);
            }
        }
    };
    for (const Thing& t : things_) {
        if (t.kind == kHazard) costAround(t.position, 0.9f, kHazardCost);
        // A monster in a corridor is walked around when another way is not much longer.
        if (t.kind == kMonster) costAround(t.position, 0.9f, kMonsterCost);
        // A boss is given a wide berth, asleep (a touch wakes it) or awake.
        if (t.kind == kMonster && t.item == 2) costAround(t.position, 2.0f, kHazardCost);
    }
    avoid_.erase(
        std::remove_if(avoid_.begin(), avoid_.end(), [&](const Avoid& a) { return a.until < gridAt_; }),
        avoid_.end());
    for (const Avoid& a : avoid_)
        costAround(a.position, 1.2f, kHazardCost);
    // Twin portals: walking into one end comes out at the other.
    std::vector<game::TwinScript*> ends;
    room->GetComponentsInChildren(ends);
    for (const game::TwinScript* end : ends) {
        const game::TwinScript* other = end->sibling.get();
        if (!other || !other->object().activeInHierarchy()) continue;
        const int a = grid_.NearestFree(end->object().position().xy(), 0.5f);
        const int b = grid_.NearestFree(other->object().position().xy(), 1.0f);
        if (a >= 0 && b >= 0) grid_.AddLink(a, b, 1.0f);
    }
    // The way to the exits.
    std::vector<int> exits;
    for (const Thing& t : things_) {
        if (t.kind != kExit) continue;
        const int n = grid_.NearestFree(t.position, 0.6f);
        if (n >= 0) exits.push_back(n);
    }
    grid_.DistanceField(exits, toExit_);
    planAt_ = -1.0;
}

void Bot::WalkTo(const GameView& view, const std::vector<int>& goals, double now) {
    if (goals != targetNodes_ || targetGrid_ != gridSerial_) {
        targetNodes_ = goals;
        targetGrid_ = gridSerial_;
        grid_.DistanceField(goals, toTarget_);
    }
    const eng::Vec2 p = view.playerPosition();
    const int from = grid_.NearestFree(p, 0.75f);
    grid_.Descend(from, toTarget_, 10, way_);
    if (way_.empty()) {
        StopSteering(now);
        return;
    }
    // Aim at the farthest node of the way that a straight walk reaches.
    eng::Vec2 aim = grid_.PositionOf(way_.back());
    for (size_t i = way_.size(); i-- > 0;) {
        const eng::Vec2 q = grid_.PositionOf(way_[i]);
        if ((q - p).Length() <= 1.3f && grid_.Clear(p, q)) {
            aim = q;
            break;
        }
        aim = q;
    }
    eng::Vec2 want = aim - p;
    if (want.Length() < 0.05f) {
        // On the goal node: step onto the goal itself (an exit's trigger, a pickup).
        want = grid_.PositionOf(way_.back()) - p;
        if (want.Length() < 0.05f) want = view.playerForward();
    }
    SteerAlong(view, want, now);
}

void Bot::SteerAlong(const GameView& view, eng::Vec2 want, double now) {
    // The heading follows the stick with a lag: lead it by the part of the turn still to come.
    // The heading turns toward the stick at a rate that grows with the angle between them: a stick a bit
    // beyond the wanted direction turns faster, but never near the opposite of the heading, where the side
    // to turn to is a toss-up. Facing nearly away, the turn keeps the side it began on.
    const float heading = Angle(view.playerForward());
    float error = Wrap(Angle(want) - heading);
    if (std::abs(error) > 2.6f) error = turnSide_ >= 0 ? std::abs(error) : -std::abs(error);
    turnSide_ = error >= 0.0f ? 1 : -1;
    Steer(FromAngle(heading + std::clamp(error * 1.6f, -2.6f, 2.6f)), now);
}

// ---- Weights -------------------------------------------------------------------------------------------

namespace {

constexpr eng::Vec2 kPushDirections[4] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};

// The room's tiles around a tile centre, for planning pushes: which can hold a weight (and the player).
struct Tiles {
    eng::Vec2 origin;  // the centre of tile 0
    int width = 0;
    int height = 0;
    std::vector<char> free;

    [[nodiscard]] int CellAt(eng::Vec2 p) const {
        const int x = static_cast<int>(std::lround(p.x - origin.x));
        const int y = static_cast<int>(std::lround(p.y - origin.y));
        return x < 0 || y < 0 || x >= width || y >= height ? -1 : y * width + x;
    }
    [[nodiscard]] eng::Vec2 Centre(int cell) const {
        return origin + eng::Vec2(static_cast<float>(cell % width), static_cast<float>(cell / width));
    }
    [[nodiscard]] int Step(int cell, int direction) const {
        const int x = cell % width + static_cast<int>(kPushDirections[direction].x);
        const int y = cell / width + static_cast<int>(kPushDirections[direction].y);
        return x < 0 || y < 0 || x >= width || y >= height ? -1 : y * width + x;
    }
};

// The tiles the player reaches from `from` without passing `weight`.
void Flood(const Tiles& tiles, int from, int weight, std::vector<char>& reach, std::vector<int>& queue) {
    reach.assign(tiles.free.size(), 0);
    queue.clear();
    if (from < 0) return;
    reach[from] = 1;
    queue.push_back(from);
    for (size_t i = 0; i < queue.size(); ++i) {
        for (int d = 0; d < 4; ++d) {
            const int n = tiles.Step(queue[i], d);
            if (n < 0 || n == weight || reach[n] || !tiles.free[n]) continue;
            reach[n] = 1;
            queue.push_back(n);
        }
    }
}

}  // namespace

void Bot::PlanPush(const GameView& view) {
    push_ = PushPlan{};
    push_.at = view.time();
    std::vector<eng::Vec2> targets;
    for (const Thing& t : things_) {
        if (t.kind != kStep) continue;
        bool seated = false;
        for (const Thing& w : things_)
            seated = seated || (w.kind == kWeight && (w.position - t.position).Length() < 0.6f);
        if (!seated) targets.push_back(t.position);
    }
    bool weights = false;
    for (const Thing& t : things_) {
        if (t.kind != kWeight) continue;
        bool seated = false;
        for (const Thing& s : things_)
            seated = seated || (s.kind == kStep && (s.position - t.position).Length() < 0.6f);
        weights = weights || !seated;
    }
    if (targets.empty() || !weights || grid_.size() == 0) return;

    // Tiles on the steps' lattice over the room's extent.
    Tiles tiles;
    const eng::Vec2 lo = grid_.PositionOf(0);
    const eng::Vec2 hi = grid_.PositionOf(grid_.size() - 1);
    tiles.origin = targets[0] + eng::Vec2(std::ceil(lo.x - targets[0].x), std::ceil(lo.y - targets[0].y));
    tiles.width = static_cast<int>(std::floor(hi.x - tiles.origin.x)) + 1;
    tiles.height = static_cast<int>(std::floor(hi.y - tiles.origin.y)) + 1;
    if (tiles.width <= 0 || tiles.height <= 0) return;
    const eng::SceneObject* player = view.player();
    tiles.free.assign(static_cast<size_t>(tiles.width * tiles.height), 0);
    std::vector<const eng::Collider*> found;

    for (const Thing& w : things_) {
        bool seated = w.kind != kWeight;
        for (const Thing& t : things_)
            seated = seated || (t.kind == kStep && (t.position - w.position).Length() < 0.6f);
        if (seated) continue;
        const Thing* weight = &w;
        for (int cell = 0; cell < tiles.width * tiles.height; ++cell) {
            found.clear();
            view.Overlap(tiles.Centre(cell), 0.4f, found);
            bool free = true;
            for (const eng::Collider* c : found) {
                const eng::SceneObject& o = c->object();
                if (c->isTrigger() || IsUnder(o, *weight->object) || (player && IsUnder(o, *player)))
                    continue;
                const eng::Rigidbody* body = c->attachedRigidbody();
                const bool moving = body && body->bodyType() == eng::Rigidbody::BodyType::Dynamic;
                if (moving && (o.CompareTag("Enemy") || (o.parent() && o.parent()->CompareTag("Enemy"))))
                    continue;
                free = false;
                break;
            }
            tiles.free[cell] = free ? 1 : 0;
        }
        const int start = tiles.CellAt(weight->position);
        int from = tiles.CellAt(view.playerPosition());
        if (start < 0 || from < 0) continue;
        tiles.free[from] = 1;
        std::vector<char> goal(tiles.free.size(), 0);
        for (const eng::Vec2 t : targets) {
            const int c = tiles.CellAt(t);
            if (c >= 0) goal[c] = 1;
        }
        // A search over (weight tile, side the player pushed from); each state keeps the first push of its
        // way.
        // Each state is three ints: the weight's tile, the player's, the first push (-1 for none yet).
        std::vector<int> states{start, from, -1};
        std::vector<char> seen(tiles.free.size() * 4, 0);
        std::vector<char> reach;
        std::vector<int> queue;
        for (size_t i = 0; i < states.size() && states.size() < 12000; i += 3) {
            const int cell = states[i];
            const int first0 = states[i + 2];
            Flood(tiles, states[i + 1], cell, reach, queue);
            for (int d = 0; d < 4; ++d) {
                const int behind = tiles.Step(cell, d ^ 1);
                const int ahead = tiles.Step(cell, d);
                if (behind < 0 || ahead < 0 || !reach[behind] || !tiles.free[ahead]) continue;
                if (seen[static_cast<size_t>(ahead * 4 + d)]) continue;
                seen[static_cast<size_t>(ahead * 4 + d)] = 1;
                const int first = first0 >= 0 ? first0 : d;
                if (goal[ahead]) {
                    push_.weight = weight->object;
                    push_.anchor = tiles.Centre(start);
                    push_.cell = start;
                    push_.direction = kPushDirections[first];
                    push_.progressAt = view.time();
                    push_.bestAlong = -1.0f;
                    return;
                }
                states.insert(states.end(), {ahead, cell, first});
            }
        }
    }
}

bool Bot::PushWeight(const GameView& view, double now) {
    if (now < noPushUntil_) return false;
    const Thing* weight = nullptr;
    if (push_.weight) {
        for (const Thing& t : things_)
            weight = t.object == push_.weight ? &t : weight;
    }
    // A plan holds while the weight stays on its tile; after each push (or when lost) a new one is made.
    if (!weight || now - push_.at > 3.0 || (weight->position - push_.anchor).Length() > 1.4f) {
        PlanPush(view);
        weight = nullptr;
        for (const Thing& t : things_)
            weight = push_.weight && t.object == push_.weight ? &t : weight;
        if (!weight) return false;
    }
    const eng::Vec2 d = push_.direction;
    const eng::Vec2 side{-d.y, d.x};
    const float along = Dot(weight->position - push_.anchor, d);
    if (along > 0.85f) {
        // On the next tile: the next push is planned from there.
        StopSteering(now);
        push_.at = -10.0;
        return true;
    }
    if (along > push_.bestAlong + 0.05f) {
        push_.bestAlong = along;
        push_.progressAt = now;
        if (along > 0.1f) pushSince_ = now;
    }
    // No push got going for a while (a monster stands where the push starts, say): other ways first.
    if (pushSince_ < 0.0) pushSince_ = now;
    if (now - pushSince_ > 7.0) {
        noPushUntil_ = now + 10.0;
        pushSince_ = -1.0;
        push_ = PushPlan{};
        return false;
    }
    const eng::Vec2 p = view.playerPosition();
    const eng::Vec2 rel = p - weight->position;
    const float behind = -Dot(rel, d);
    const float lateral = Dot(rel, side);
    if (behind > 0.5f && behind < 1.9f && std::abs(lateral) < 0.25f) {
        // In line behind the weight: walk into it, easing back onto its middle line.
        if (now - push_.progressAt > 2.5) {
            // It does not move (something unseen holds it): left alone for a while.
            noPushUntil_ = now + 6.0;
            push_ = PushPlan{};
            return false;
        }
        SteerAlong(view, d + side * std::clamp(-lateral * 3.0f, -0.6f, 0.6f), now);
        return true;
    }
    push_.progressAt = now;
    // A monster where the push starts (a boss asleep beside the weight): other ways first.
    for (const Thing& t : things_) {
        if (t.kind == kMonster && t.item > 0 && (t.position - (push_.anchor - d)).Length() < 1.2f) {
            noPushUntil_ = now + 4.0;
            push_ = PushPlan{};
            return false;
        }
    }
    // Otherwise round to the tile behind it, a little back from the weight so the push starts straight.
    int node = grid_.NearestFree(push_.anchor - d * 1.35f, 0.3f);
    if (node < 0 || fromPlayer_[node] >= PathGrid::kUnreachable)
        node = grid_.NearestFree(push_.anchor - d * 0.9f, 0.3f);
    if (node < 0 || fromPlayer_[node] >= PathGrid::kUnreachable) {
        noPushUntil_ = now + 3.0;
        push_ = PushPlan{};
        return false;
    }
    WalkTo(view, {node}, now);
    return true;
}

bool Bot::Dodge(const GameView& view, double now) {
    const eng::Vec2 p = view.playerPosition();
    std::vector<Thing> seen;
    const float dt = static_cast<float>(now - shotsAt_);
    bool dodge = false;
    for (const Thing& t : things_) {
        if (t.kind != kShot || !t.object->activeInHierarchy()) continue;
        const eng::Vec2 at = t.object->position().xy();
        seen.push_back({t.object, at, kShot, -1});
        if (dodge || dt <= 1e-3f || dt > 0.1f) continue;
        for (const Thing& before : shots_) {
            if (before.object != t.object) continue;
            const eng::Vec2 v = (at - before.position) * (1.0f / dt);
            const float speed2 = Dot(v, v);
            if (speed2 < 0.25f) break;
            // When it passes closest to the player, and how close.
            const float tc = -Dot(at - p, v) / speed2;
            const eng::Vec2 miss = at + v * tc - p;
            if (tc > 0.0f && tc < kDodgeAhead && miss.Length() < kDodgeMiss) {
                // The way out that keeps farthest from its flight over the next moments (the player walking
                // at full speed that way, the ball flying on), turning as little as will do.
                const float heading = Angle(view.playerForward());
                float bestGap = -1.0f;
                for (int k = 0; k < 8; ++k) {
                    const float turn =
                        static_cast<float>((k + 1) / 2) * 0.785398f * (k % 2 == 0 ? 1.0f : -1.0f);
                    const eng::Vec2 way = FromAngle(heading + turn);
                    if (grid_.NearestFree(p + way * 0.6f, 0.2f) < 0) continue;
                    float gap = 1e9f;
                    for (float s = 0.0f; s <= kDodgeHorizon; s += 0.05f) {
                        const float walked = std::max(0.0f, s - 0.05f) * kSpeed;
                        gap = std::min(gap, (at + v * s - (p + way * walked)).Length());
                    }
                    gap -= 0.02f * std::abs(turn);
                    if (gap > bestGap) {
                        bestGap = gap;
                        dodgeDirection_ = way;
                    }
                }
                if (bestGap > 0.0f) {
                    dodgeUntil_ = now + 0.2;
                    dodge = true;
                }
            }
            break;
        }
    }
    shots_.swap(seen);
    shotsAt_ = now;
    if (now < dodgeUntil_) {
        SteerAlong(view, dodgeDirection_, now);
        return true;
    }
    return false;
}

void Bot::FleeFrom(eng::Vec2 p, double now, double seconds, float distance) {
    fleeFrom_ = p;
    fleeUntil_ = now + seconds;
    fleeDistance_ = distance;
}

bool Bot::BlastWay(const GameView& view, double now) {
    const eng::Vec2 p = view.playerPosition();
    eng::Vec2 exit = p;
    for (const Thing& t : things_)
        exit = t.kind == kExit ? t.position : exit;
    int best = -1;
    float bestCost = 1e9f;
    const eng::Vec2 sides[4] = {{0.0f, -0.85f}, {0.0f, 0.85f}, {-0.85f, 0.0f}, {0.85f, 0.0f}};
    for (const Thing& t : things_) {
        if (t.kind != kBreakable) continue;
        for (const eng::Vec2 side : sides) {
            const int n = grid_.NearestFree(t.position + side, 0.25f);
            if (n < 0 || fromPlayer_[n] >= PathGrid::kUnreachable) continue;
            const float cost = fromPlayer_[n] + (t.position - exit).Length();
            if (cost < bestCost) {
                best = n;
                bestCost = cost;
            }
        }
    }
    if (best < 0) return false;
    if ((grid_.PositionOf(best) - p).Length() < 0.3f) {
        for (const GameView::Control& c : view.Controls()) {
            if (!c.object->GetComponent<game::IconScript>()) continue;
            Tap(Centre(c.rect), now, 0.1);
            FleeFrom(p, now, 2.6, 2.4f);  // the fuse and the blast
            gridDirty_ = true;
            return true;
        }
        return false;
    }
    WalkTo(view, {best}, now);
    return true;
}

bool Bot::UseItems(const GameView& view, double now) {
    const int item = view.heldItem();
    if (item < 0) return false;
    std::optional<GameView::Control> icon;
    for (const GameView::Control& c : view.Controls()) {
        if (c.object->GetComponent<game::IconScript>()) icon = c;
    }
    if (!icon) return false;
    const eng::Vec2 p = view.playerPosition();
    // Monsters in sight: waves, bolts and blasts stop at walls.
    float nearest = 1e9f;
    bool portalNeedsIt = false;
    for (const Thing& t : things_) {
        if (t.kind == kMonster && grid_.Clear(p, t.position))
            nearest = std::min(nearest, (t.position - p).Length());
        portalNeedsIt = portalNeedsIt || (t.kind == kPortal && t.item == item);
    }
    bool use = false;
    bool drop = false;
    if (IsCrossBow(item)) {
        // The turret aims at the monsters within 5 units of the player when it is put on.
        use = nearest < 4.5f;
    } else if (IsRune(item)) {
        // A wave rises from the player, widening as it goes: a monster or the rune's portal a little above.
        // The rune of a closed portal in the room is kept for the portal.
        for (const Thing& t : things_) {
            const bool monster = t.kind == kMonster && !portalNeedsIt && grid_.Clear(p, t.position);
            if (!monster && !(t.kind == kPortal && t.item == item)) continue;
            const eng::Vec2 d = t.position - p;
            if (d.y > 0.2f && d.y < 3.0f && std::abs(d.x) < 0.45f + 0.2f * d.y) use = true;
        }
    } else if (item == static_cast<int>(Items::BombN)) {
        use = nearest < 2.0f;
        if (use) FleeFrom(p, now, 2.6, 2.4f);  // the fuse and the blast
    } else if (item == static_cast<int>(Items::Egg)) {
        use = nearest > 4.0f && Chance(0.02);
        drop = !use && Chance(0.005);
    } else {
        // Bricks and whatever else does nothing against monsters: put down to free the slot.
        drop = Chance(0.02);
    }
    if (use) {
        Tap(Centre(icon->rect), now, 0.1);
        return true;
    }
    if (drop) {
        const eng::Vec2 from = Centre(icon->rect);
        Drag(from, from + eng::Vec2(-180.0f, 160.0f), now);
        avoid_.push_back({p + view.playerForward(), now + 8.0});
        gridDirty_ = true;
        return true;
    }
    return false;
}

void Bot::PlayRoom(const GameView& view, double now) {
    const eng::SceneObject* room = view.roomObject();
    if (!room || !view.player()) {
        StopSteering(now);
        return;
    }
    if (room != room_) {
        room_ = room;
        gridDirty_ = true;
        wanderUntil_ = 0.0;
        pushSince_ = -1.0;
        noPushUntil_ = 0.0;
        push_ = PushPlan{};
        movedAt_ = now;
        lastPosition_ = view.playerPosition();
    }
    if (gridDirty_ || now - gridAt_ >= kGridEvery) BuildGrid(view);
    if (now - planAt_ >= kPlanEvery || planAt_ < 0.0) {
        ScanRoom(view);
        planAt_ = now;
    }
    const eng::Vec2 p = view.playerPosition();

    // Walking into a wall for a while: a step aside, and the lattice built again.
    if ((p - lastPosition_).Length() > 0.3f) {
        lastPosition_ = p;
        movedAt_ = now;
    } else if (steering_ && now - movedAt_ > 1.2) {
        // Whatever holds the player up (a monster, a weight) is shunned for a while, and the player backs
        // off a step.
        movedAt_ = now;
        unstickUntil_ = now + 0.4;
        const float away = Angle(view.playerForward()) + 3.14159f +
                           std::uniform_real_distribution<float>(-0.8f, 0.8f)(random_);
        unstickDirection_ = FromAngle(away);
        avoid_.push_back({p + view.playerForward() * 0.7f, now + 4.0});
        gridDirty_ = true;
    }
    if (now < unstickUntil_) {
        Steer(unstickDirection_, now);
        return;
    }
    // A fireball on its way into the player: a step aside, across its flight.
    if (Dodge(view, now)) return;
    // An awake boss close by: a dash away from it first.
    if (now >= fleeUntil_) {
        for (const Thing& t : things_) {
            if (t.kind == kMonster && t.item == 2 && (t.position - p).Length() < 1.8f) {
                FleeFrom(t.position, now, 0.6, 3.0f);
                break;
            }
        }
    }
    if (now < fleeUntil_) {
        // Out of the blast of a bomb just laid: to the nearest place far enough from it.
        const int at = grid_.NearestFree(p, 0.75f);
        if (at >= 0) {
            grid_.DistanceField({at}, fromPlayer_);
            int best = -1;
            float bestWay = 1e9f;
            for (int n = 0; n < grid_.size(); ++n) {
                if (fromPlayer_[n] >= bestWay || (grid_.PositionOf(n) - fleeFrom_).Length() < fleeDistance_)
                    continue;
                best = n;
                bestWay = fromPlayer_[n];
            }
            if (best >= 0) {
                WalkTo(view, {best}, now);
                return;
            }
        }
    }

    // A key on screen is tapped at once, wherever it lies.
    if (!view.hasKey()) {
        for (const Thing& t : things_) {
            if (t.kind != kKey) continue;
            const std::optional<eng::Vec2> s = view.ToScreen(t.position);
            const eng::Vec2 screen = view.screenSize();
            if (!s || s->x < 20 || s->y < 20 || s->x > screen.x - 20 || s->y > screen.y - 20) continue;
            if (view.ButtonAt(*s)) continue;
            Tap(*s, now);
            return;
        }
    }
    if (UseItems(view, now)) return;

    const int here = grid_.NearestFree(p, 0.75f);
    if (here < 0) {
        Steer(view.playerForward(), now);
        return;
    }
    grid_.DistanceField({here}, fromPlayer_);
    const bool exitReachable = toExit_[here] < PathGrid::kUnreachable;
    const int held = view.heldItem();

    // The exit shut off: a weight to push onto a step (the barrier it holds down may be what shuts the
    // way), or with a bomb in hand the crate or pot nearest the way blown up, before anything is picked up.
    if (exitReachable) pushSince_ = -1.0;  // the next push waited for starts its clock afresh
    if (!exitReachable) {
        if (PushWeight(view, now)) return;
        if (held == static_cast<int>(Items::BombN) && BlastWay(view, now)) return;
    }

    // Where the way leads: the exit, or with the key in hand the spot below a locked door before it.
    const std::vector<float>* onwardField = exitReachable ? &toExit_ : nullptr;
    if (!exitReachable && view.hasKey()) {
        for (const Thing& t : things_) {
            if (t.kind != kLockedDoor) continue;
            const int n = grid_.NearestFree(t.position - eng::Vec2(0.0f, 1.1f), 0.6f);
            if (n < 0 || fromPlayer_[n] >= PathGrid::kUnreachable) continue;
            grid_.DistanceField({n}, toDoor_);
            onwardField = &toDoor_;
            break;
        }
    }

    // What the way passes close to: coins and instant items always, other items into an empty slot.
    int best = -1;
    float bestExtra = 1e9f;
    for (const Thing& t : things_) {
        const bool wanted = t.kind == kCoin || (t.kind == kPickup && held < 0) ||
                            (t.kind == kPickup && (t.item == static_cast<int>(Items::HourglassN) ||
                                                   t.item == static_cast<int>(Items::HourglassS) ||
                                                   t.item == static_cast<int>(Items::HourglassU) ||
                                                   t.item == static_cast<int>(Items::Diamond))) ||
                            (t.kind == kKey && !view.hasKey());
        if (!wanted) continue;
        const int n = grid_.NearestFree(t.position, 0.75f);
        if (n < 0 || fromPlayer_[n] >= PathGrid::kUnreachable) continue;
        bool avoided = false;
        for (const Avoid& a : avoid_)
            avoided = avoided || (a.position - t.position).Length() < 1.5f;
        if (avoided) continue;
        const float onward = onwardField ? (*onwardField)[n] : 0.0f;
        const float extra = fromPlayer_[n] + onward - (onwardField ? (*onwardField)[here] : 0.0f);
        const float limit = onwardField ? 4.0f : 1e6f;
        const float timeNeeded = (fromPlayer_[n] + onward) / kSpeed + 2.0f;
        if (extra < limit && (view.tutorial() || timeNeeded < view.countdown()) && extra < bestExtra) {
            best = n;
            bestExtra = extra;
        }
    }

    // A portal whose rune is in hand leads on too: the wave is sent up into it from just below.
    for (const Thing& t : things_) {
        if (t.kind != kPortal || t.item != held) continue;
        const int n = grid_.NearestFree(t.position - eng::Vec2(0.0f, 1.2f), 0.8f);
        if (n < 0 || fromPlayer_[n] >= PathGrid::kUnreachable) continue;
        if (!exitReachable || fromPlayer_[n] < toExit_[here] + 3.0f) {
            WalkTo(view, {n}, now);
            return;
        }
    }
    if (best >= 0) {
        WalkTo(view, {best}, now);
        return;
    }
    if (exitReachable) {
        std::vector<int> exits;
        for (const Thing& t : things_) {
            if (t.kind != kExit) continue;
            const int n = grid_.NearestFree(t.position, 0.6f);
            if (n >= 0) exits.push_back(n);
        }
        WalkTo(view, exits, now);
        return;
    }
    // No way to the exit: a locked door in the way is opened with the key, from below (the unlock effect
    // rises from the player).
    if (view.hasKey()) {
        for (const Thing& t : things_) {
            if (t.kind != kLockedDoor) continue;
            const int n = grid_.NearestFree(t.position - eng::Vec2(0.0f, 1.1f), 0.6f);
            if (n < 0 || fromPlayer_[n] >= PathGrid::kUnreachable) continue;
            if ((grid_.PositionOf(n) - p).Length() < 0.3f) {
                for (const GameView::Control& c : view.Controls()) {
                    if (c.object->GetComponent<game::KeyButton>()) {
                        Tap(Centre(c.rect), now);
                        gridDirty_ = true;
                        return;
                    }
                }
            }
            WalkTo(view, {n}, now);
            return;
        }
    }
    // Otherwise a look around: monsters to fight when armed (a rune from below them), else somewhere new.
    if (held >= 0) {
        for (const Thing& t : things_) {
            if (t.kind != kMonster) continue;
            const eng::Vec2 spot = IsRune(held) ? t.position - eng::Vec2(0.0f, 1.6f) : t.position;
            const int n = grid_.NearestFree(spot, 1.0f);
            if (n >= 0 && fromPlayer_[n] < PathGrid::kUnreachable) {
                WalkTo(view, {n}, now);
                return;
            }
        }
    }
    if (now >= wanderUntil_ || wanderNode_ < 0 || wanderNode_ >= grid_.size() ||
        fromPlayer_[wanderNode_] >= PathGrid::kUnreachable) {
        wanderNode_ = -1;
        for (int tries = 0; tries < 40 && wanderNode_ < 0; ++tries) {
            const int n = static_cast<int>(random_() % static_cast<uint32_t>(std::max(grid_.size(), 1)));
            if (fromPlayer_[n] < PathGrid::kUnreachable && fromPlayer_[n] > 2.0f) wanderNode_ = n;
        }
        wanderUntil_ = now + 3.0;
    }
    if (wanderNode_ >= 0) {
        WalkTo(view, {wanderNode_}, now);
    } else {
        StopSteering(now);
    }
}

// ---- Book-keeping --------------------------------------------------------------------------------------

void Bot::AfterFrame() {
    const GameView view(world_);
    Observe(view);
}

void Bot::Observe(const GameView& view) {
    const double now = view.time();
    const bool game = view.scene() == "GameScene";
    if (world_.scenesLoaded() != seenScenes_) {
        seenScenes_ = world_.scenesLoaded();
        sceneSince_ = now;
        pausedSince_ = -1.0;
        if (game) ++stats_.runs;
        inRun_ = view.hub() != nullptr;
        lastScore_ = view.score();
        lastHearts_ = view.hearts();
        lastCoins_ = view.runCoins();
        lastDepth_ = view.depth();
        lastOver_ = false;
        runDepths_.clear();
        revivedThisRun_ = 0;
        lastRoom_.clear();
        roomTaken_ = 0.0f;
    }
    if (view.hub() && inRun_) {
        const int score = view.score();
        if (score > lastScore_) {
            if (game) {
                stats_.roomsCleared += score - lastScore_;
                stats_.roomsByDepth[std::clamp(lastDepth_, 0, BotStats::kDepths - 1)] += score - lastScore_;
                runDepths_.push_back(lastDepth_);
            } else {
                stats_.tutorialRooms += score - lastScore_;
            }
            // In a run, or a room played on its own (a room designer's preview).
            if (reportRooms_ && !view.tutorial() && !lastRoom_.empty()) {
                char line[200];
                std::snprintf(line, sizeof line, "runedash: bot: cleared %s depth %d in %.1f of %.1f s",
                              lastRoom_.c_str(), lastRoomDepth_,
                              static_cast<double>(roomTaken_), static_cast<double>(lastRoomTime_));
                reports_.push_back(line);
            }
            roomTaken_ = 0.0f;
        }
        lastScore_ = score;
        lastDepth_ = view.depth();
        if (const game::LevelScript* r = view.room(); r && !view.tutorial()) {
            const float countdown = view.countdown();
            if (r->object().name() != lastRoom_) {
                lastRoom_ = r->object().name();
                lastRoomTime_ = r->fTime;
                lastRoomDepth_ = r->iDifficulty;
                roomTaken_ = 0.0f;
            } else if (countdown < lastCountdown_) {
                // Counted from the countdown's own fall, so an hourglass picked up on the way neither hides the
                // time the room took nor does a pause add to it.
                roomTaken_ += lastCountdown_ - countdown;
            }
            lastCountdown_ = countdown;
        }
        const int hearts = view.hearts();
        if (lastHearts_ > 0 && hearts <= 0) ++stats_.deathsByDamage;
        if (lastHearts_ <= 0 && hearts > 0) {
            ++stats_.revivals;
            ++revivedThisRun_;
        }
        lastHearts_ = hearts;
        const int coins = view.runCoins();
        if (coins > lastCoins_) stats_.coins += coins - lastCoins_;
        lastCoins_ = coins;
        const bool over = view.runOver();
        if (over && !lastOver_) {
            if (hearts > 0) ++stats_.deathsByTime;
            if (game) {
                stats_.runScores.push_back(score);
                std::string depths;
                for (int d : runDepths_)
                    depths += (depths.empty() ? "" : " ") + std::to_string(d);
                reports_.push_back("runedash: bot: run " + std::to_string(stats_.runs) + " over after " +
                                   std::to_string(score) +
                                   " rooms (depths: " + (depths.empty() ? "none" : depths) + "), by " +
                                   (hearts > 0 ? "time" : "damage") +
                                   (view.room() ? " in " + view.room()->object().name() : std::string()) +
                                   (revivedThisRun_ > 0 ? ", revived once" : ""));
            }
        }
        lastOver_ = over;
    }
    if (const game::GameManager* gm = view.persistent()) {
        const int bought = static_cast<int>(std::count(gm->bought.begin(), gm->bought.end(), true));
        if (lastBought_ >= 0 && bought > lastBought_) stats_.skinsBought += bought - lastBought_;
        lastBought_ = bought;
    }

    // The stuck watch.
    if (!failure_.empty()) return;
    if (view.hub() && view.paused()) {
        if (pausedSince_ < 0.0) pausedSince_ = now;
        if (now - pausedSince_ > kStuckPause) {
            const char* what = view.runOver()            ? "the game-over screen"
                               : view.revivalOffered()   ? "the revival window"
                               : view.pauseScreenShown() ? "the pause screen"
                               : view.noteOpen()         ? "a tutorial note"
                                                         : "nothing on screen";
            char line[200];
            std::snprintf(line, sizeof line, "stuck: %s has been paused for %.0f s of game time with %s open",
                          view.scene().c_str(), now - pausedSince_, what);
            failure_ = line;
        }
    } else {
        pausedSince_ = -1.0;
    }
    if (!view.hub() && now - sceneSince_ > kStuckPause) {
        failure_ = "stuck: " + view.scene() + " has shown for a minute of game time without starting a game";
    }
}

std::vector<std::string> Bot::TakeReports() {
    std::vector<std::string> out;
    out.swap(reports_);
    return out;
}

std::string Bot::Describe() const {
    const BotStats& s = stats_;
    return "runs " + std::to_string(s.runs) + ", rooms cleared " + std::to_string(s.roomsCleared) +
           ", deaths by damage " + std::to_string(s.deathsByDamage) + ", deaths by time " +
           std::to_string(s.deathsByTime) + ", revivals " + std::to_string(s.revivals) + ", coins " +
           std::to_string(s.coins) + ", skins bought " + std::to_string(s.skinsBought);
}

}  // namespace bot
