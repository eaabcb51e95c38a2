/*
 * Points an arrow from the edge of the free screen area towards the object the player should go to
 * next. UpdateArrow asks Goal for that object, compares its screen position with FreeRect and
 * places, turns or hides the arrow. Goal chooses among lists that Collect fills when CurrentRoom
 * returns a different pointer, so they hold what the room contained at that moment.
 */
#include "game/ui/GoalArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/Tags.h"

namespace game {

// Walks the whole tree below object, which is not itself tested. doors_ and doorObjects_ grow
// together, because Goal pairs them by index.
void GoalArrow::Collect(eng::SceneObject& object) {
    for (eng::SceneObject* child : object.children()) {
        if (child->tag() == Tags::Door) exits_.emplace_back(child);
        if (child->tag() == Tags::Key) keys_.emplace_back(child);
        if (DoorScript* door = child->GetComponent<DoorScript>()) {
            doors_.emplace_back(door);
            doorObjects_.emplace_back(child);
        }
        if (child->GetComponent<PortalDoorScript>()) portals_.emplace_back(child);
        Collect(*child);
    }
}

const eng::SceneObject* GoalArrow::Nearest(const std::vector<eng::Ref<eng::SceneObject>>& list,
                                           eng::Vec3 from) const {
    const eng::SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const eng::Ref<eng::SceneObject>& ref : list) {
        const eng::SceneObject* o = ref.get();
        // The lists are not pruned during a room, so gone and inactive objects are passed over
        // here.
        if (!o || !o->activeInHierarchy()) continue;
        // Depth is left out, so only the distance in the x-y plane counts.
        const float d = eng::Distance(o->position().xy(), from.xy());
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

const eng::SceneObject* GoalArrow::Goal() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->levels || !hub->assets || !hub->assets->player) return nullptr;
    const LevelScript* room = hub->levels->CurrentRoom();
    if (room != room_) {
        room_ = room;
        exits_.clear();
        keys_.clear();
        doors_.clear();
        doorObjects_.clear();
        portals_.clear();
        if (room) Collect(const_cast<LevelScript*>(room)->object());
    }
    if (!room) return nullptr;
    const eng::Vec3 from = hub->assets->player->position();
    // A locked door stands while its closed look shows.
    lockedDoors_.clear();
    for (size_t i = 0; i < doors_.size(); ++i) {
        const DoorScript* door = doors_[i].get();
        if (door && door->closed && door->closed->object().activeSelf() && doorObjects_[i]) {
            lockedDoors_.push_back(doorObjects_[i]);
        }
    }
    // Locked doors come before exits: without the key the nearest key is the goal, and with the
    // key, or with no key to be found, the nearest locked door.
    if (!lockedDoors_.empty()) {
        const bool key = hub->inventory && hub->inventory->bGotKey;
        if (!key) {
            if (const eng::SceneObject* k = Nearest(keys_, from)) return k;
        }
        return Nearest(lockedDoors_, from);
    }
    // An active exit outranks the portals, however near they are.
    if (const eng::SceneObject* exit = Nearest(exits_, from)) return exit;
    return Nearest(portals_, from);
}

eng::Rect GoalArrow::FreeRect() const {
    const eng::Vec2 screen = world().input().screenSize();
    // The margin is scaled from a 540 by 960 screen: at 1080 by 2400 the ratios are 2 and 2.5, so
    // it doubles.
    const float scale = std::min(screen.x / 540.0f, screen.y / 960.0f);
    const float m = fMargin * scale;
    float top = screen.y;
    if (const eng::RectWidget* bar = topBar.get()) top = std::min(top, bar->screenRect().min.y);
    return {{m, m}, {screen.x - m, top - m}};
}

void GoalArrow::UpdateArrow() {
    eng::SceneObject* shown = arrow.get();
    const GameMaster* hub = GameMaster::master.get();
    const eng::Camera* camera = hub && hub->assets ? hub->assets->mainCam.get() : nullptr;
    const eng::SceneObject* goal = hub && !hub->gamePaused && camera ? Goal() : nullptr;
    bool show = false;
    if (goal) {
        const eng::Vec2 screen = world().input().screenSize();
        const eng::Rect free = FreeRect();
        const eng::Vec2 at = camera->WorldToScreenPoint(goal->position(), screen);
        if (!free.Contains(at) && free.max.x > free.min.x && free.max.y > free.min.y) {
            // Along the line from the free part's middle to the goal, where it leaves the free part.
            const eng::Vec2 c = free.center();
            const eng::Vec2 d = at - c;
            const eng::Vec2 half = free.size() * 0.5f;
            // The smaller ratio belongs to the side reached first. With half 200 by 300 and d
            // (400, 300), tx is 0.5 and ty 1, so the edge point lies (200, 150) from the centre.
            // The huge value replaces a division by almost zero.
            const float tx = std::abs(d.x) > 1e-4f ? half.x / std::abs(d.x) : 1e9f;
            const float ty = std::abs(d.y) > 1e-4f ? half.y / std::abs(d.y) : 1e9f;
            const float t = std::min(tx, ty);
            const eng::Vec2 edge = c + d * t;
            if (shown) {
                const eng::Vec3 p = camera->ScreenToWorldPoint(edge, screen);
                shown->SetPosition({p.x, p.y, shown->position().z});
                shown->SetUp({d.x, d.y, 0.0f});
            }
            show = true;
        }
    }
    showing_ = show;
    // Touches the object only when its state has to change.
    if (shown && shown->activeSelf() != show) shown->SetActive(show);
}

}  // namespace game
