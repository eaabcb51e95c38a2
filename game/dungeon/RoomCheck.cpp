#include "game/dungeon/RoomCheck.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rooms/TiledMap.h"
#include "game/Game.h"
#include "game/actors/MonsterScript.h"
#include "game/actors/MonsterSpawn.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/Marking.h"
#include "game/dungeon/StepScript.h"
#include "game/dungeon/TwinPortalScript.h"
#include "game/items/AssetManager.h"
#include "game/items/BreakableObject.h"
#include "game/items/Interactable.h"
#include "game/items/ItemScript.h"
#include "game/items/Tags.h"

namespace game {

namespace {

using eng::SceneObject;
using eng::Vec2;
using Items = AssetManager::ItemIDs;
using Runes = AssetManager::RuneIDs;

constexpr int kDirections[4][2] = {
    {0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // up, right, down, left (rows grow down)
// How far a wave flies before it fades, in cells: a portal opens from this far in a straight free line.
constexpr int kWaveCells = 3;
// The probe of a cell for blocking colliders: smaller than the cell, so that a wall next to it does not
// count.
constexpr float kProbeRadius = 0.3f;
constexpr int kMaxVariants = 512;
// Rooms with at most this many locked doors have every order of opening them tried.
constexpr size_t kMaxDoorOrders = 4;
// Cells named in one line of a problem that has many.
constexpr int kListedCells = 6;

enum class BlockKind { Wall, Breakable, Chest, Door, Switch };

struct Blocker {
    BlockKind kind = BlockKind::Wall;
    int index = -1;  // into the room's chests, doors or steps; the breakable's own number
};

struct Pickup {
    int cell;
    std::string name;
    bool key;
    Items item;
};
struct Chest {
    int cell, blocker, kills;
    std::string name;
    Items reward;
};
struct Door {
    int cell, blocker;
    std::string name;
};
struct Step {
    int cell;
    int blocker = -1;  // the linked barrier or chasm while it blocks, else -1
    std::string name, switchName;
    int switchCell = -1;
};
struct Portal {
    int cell;
    std::string name;
    Runes element;
};
struct Spawn {
    int cell;
    Items item;
};

bool IsBomb(Items item) {
    return item == Items::BombN || item == Items::BombS || item == Items::BombU;
}
// The element a rune or a crossbow gives; nIDs for other items.
Runes ElementOf(Items item) {
    for (const AssetManager::Element& e : AssetManager::kElements) {
        if (e.rune == item || e.crossBow == item) return e.element;
    }
    return Runes::nIDs;
}

// One drawn variant of a room: its grid of cells with what blocks each, and its mechanisms.
class RoomModel {
  public:
    int width = 0, height = 0;
    float left = 0, top = 0;  // world position of the grid's top left corner
    std::vector<std::vector<int>> cellBlockers;
    std::vector<Blocker> blockers;
    std::vector<int> twinOf;  // the other end of the twin end in a cell, or -1
    std::vector<std::pair<int, std::string>> twinEnds;
    int entrance = -1;
    std::vector<int> exits;
    std::vector<Pickup> pickups;
    std::vector<Chest> chests;
    std::vector<Door> doors;
    std::vector<Step> steps;
    std::vector<Portal> portals;
    std::vector<Spawn> itemSpawns;
    std::vector<int> weights;
    std::vector<int> breakableCells;       // by breakable number
    std::vector<Runes> breakableElements;  // the wave a broken one releases, flying up; nIDs for bricks
    std::vector<int> monsters, spawners,
        bombers;  // cells; bombers: monsters that blow up, and their spawners
    std::vector<Runes> drops;

    [[nodiscard]] int CellCount() const { return width * height; }
    [[nodiscard]] int CellAt(Vec2 p) const {
        const int c = static_cast<int>(std::floor(p.x - left));
        const int r = static_cast<int>(std::floor(top - p.y));
        return Inside(c, r) ? r * width + c : -1;
    }
    [[nodiscard]] bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
    [[nodiscard]] Vec2 Centre(int cell) const {
        return {left + static_cast<float>(cell % width) + 0.5f,
                top - static_cast<float>(cell / width) - 0.5f};
    }
    // The neighbour of `cell` in direction `d`, or -1 off the grid.
    [[nodiscard]] int Next(int cell, int d) const {
        const int c = cell % width + kDirections[d][0], r = cell / width + kDirections[d][1];
        return Inside(c, r) ? r * width + c : -1;
    }
    [[nodiscard]] std::string CellName(int cell) const {
        return "(" + std::to_string(cell % width) + ", " + std::to_string(cell / width) + ")";
    }
};

// What the player has opened so far, and where the weights are.
struct Progress {
    std::vector<char> open;    // by blocker
    std::vector<int> weights;  // cells
    std::vector<char> placed;  // by weight: left on a step for good
    int keysUsed = 0;
    int forbiddenStep = -1;  // a step whose barrier stays shut (the walk-around check)
};

class Search {
  public:
    explicit Search(const RoomModel& room) : room_(room) {}

    // Whether the player can stand in `cell` with what is open, the weights in `weights` (cells marked), and
    // `heldStep` (a step a pushed weight holds down now, or -1).
    [[nodiscard]] bool Free(int cell, const Progress& p, const std::vector<char>& weights,
                            int heldStep) const {
        if (cell < 0 || weights[static_cast<size_t>(cell)]) return false;
        for (int b : room_.cellBlockers[static_cast<size_t>(cell)]) {
            if (p.open[static_cast<size_t>(b)]) continue;
            const Blocker& blocker = room_.blockers[static_cast<size_t>(b)];
            if (blocker.kind == BlockKind::Switch && blocker.index == heldStep) continue;
            return false;
        }
        return true;
    }

    // Where a walker that moves from a cell into twin end `end` in direction `d` comes out: just beyond the
    // other end, or on it when that is walled.
    [[nodiscard]] int Landing(int end, int d, const Progress& p, const std::vector<char>& weights,
                              int heldStep) const {
        const int other = room_.twinOf[static_cast<size_t>(end)];
        const int beyond = room_.Next(other, d);
        if (beyond >= 0 && room_.twinOf[static_cast<size_t>(beyond)] < 0 &&
            Free(beyond, p, weights, heldStep))
            return beyond;
        return other;
    }

    // The cells the player reaches from `start` (cells touched count: a twin end sends the player on).
    [[nodiscard]] std::vector<char> Reach(int start, const Progress& p, const std::vector<char>& weights,
                                          int heldStep = -1) const {
        std::vector<char> reached(static_cast<size_t>(room_.CellCount()), 0);
        if (start < 0) return reached;
        std::deque<int> queue{start};
        reached[static_cast<size_t>(start)] = 1;
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            for (int d = 0; d < 4; ++d) {
                int next = room_.Next(cell, d);
                if (next < 0 || !Free(next, p, weights, heldStep)) continue;
                if (room_.twinOf[static_cast<size_t>(next)] >= 0) {
                    reached[static_cast<size_t>(next)] = 1;
                    next = Landing(next, d, p, weights, heldStep);
                }
                if (reached[static_cast<size_t>(next)]) continue;
                reached[static_cast<size_t>(next)] = 1;
                queue.push_back(next);
            }
        }
        return reached;
    }

    [[nodiscard]] std::vector<char> WeightCells(const Progress& p, int except = -1) const {
        std::vector<char> cells(static_cast<size_t>(room_.CellCount()), 0);
        for (size_t i = 0; i < p.weights.size(); ++i) {
            if (static_cast<int>(i) != except && p.weights[i] >= 0)
                cells[static_cast<size_t>(p.weights[i])] = 1;
        }
        return cells;
    }

    // The step in `cell`, or -1.
    [[nodiscard]] int StepAt(int cell) const {
        for (size_t s = 0; s < room_.steps.size(); ++s) {
            if (room_.steps[s].cell == cell) return static_cast<int>(s);
        }
        return -1;
    }

    // The pushes of weight `w` with the player starting anywhere in `from`: every state (weight cell, player
    // cell) reached, and the moves between them. A weight held on a step opens that step's barrier while it
    // stays there.
    struct PushGraph {
        std::vector<int> states;                // weight * cells + player
        std::map<int, std::vector<int>> moves;  // state -> next states
    };
    [[nodiscard]] PushGraph Pushes(int w, const Progress& p) const {
        PushGraph graph;
        const int n = room_.CellCount();
        std::vector<char> others = WeightCells(p, w);
        const int start = p.weights[static_cast<size_t>(w)];
        std::vector<char> seen(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
        std::deque<int> queue;
        std::vector<char> withWeight = others;
        withWeight[static_cast<size_t>(start)] = 1;
        const std::vector<char> from = Reach(room_.entrance, p, withWeight, HeldBy(start, p));
        for (int cell = 0; cell < n; ++cell) {
            if (!from[static_cast<size_t>(cell)] || room_.twinOf[static_cast<size_t>(cell)] >= 0) continue;
            const int state = start * n + cell;
            seen[static_cast<size_t>(state)] = 1;
            queue.push_back(state);
        }
        while (!queue.empty()) {
            const int state = queue.front();
            queue.pop_front();
            graph.states.push_back(state);
            const int weight = state / n, player = state % n;
            const int held = HeldBy(weight, p);
            std::vector<int>& next = graph.moves[state];
            for (int d = 0; d < 4; ++d) {
                const int to = room_.Next(player, d);
                if (to < 0) continue;
                int target;
                if (to == weight) {
                    const int beyond = room_.Next(weight, d);
                    // The weight needs a free cell beyond it, judged as it will be once the weight has left
                    // the step it may be holding.
                    if (beyond < 0 || !Free(beyond, p, others, -1)) continue;
                    target = beyond * n + weight;
                } else {
                    std::vector<char>& cells = others;
                    cells[static_cast<size_t>(weight)] = 1;
                    const bool free = Free(to, p, cells, held);
                    int land = to;
                    if (free && room_.twinOf[static_cast<size_t>(to)] >= 0)
                        land = Landing(to, d, p, cells, held);
                    cells[static_cast<size_t>(weight)] = 0;
                    if (!free || land == weight) continue;
                    target = weight * n + land;
                }
                next.push_back(target);
                if (!seen[static_cast<size_t>(target)]) {
                    seen[static_cast<size_t>(target)] = 1;
                    queue.push_back(target);
                }
            }
        }
        return graph;
    }

  private:
    // The step a weight in `cell` holds down, unless its barrier must stay shut.
    [[nodiscard]] int HeldBy(int cell, const Progress& p) const {
        const int s = StepAt(cell);
        return s == p.forbiddenStep ? -1 : s;
    }

    const RoomModel& room_;
};

// The room as it is drawn now: every active object of the room and of the carried organizers.
class ModelBuilder {
  public:
    ModelBuilder(eng::World& world, const LevelScript& level, const eng::TiledMap& map,
                 const std::vector<const SceneObject*>& extraRoots)
        : world_(world), level_(level) {
        const SceneObject& root = level.object();
        model_.width = map.width;
        model_.height = map.height;
        model_.left = root.position().x - static_cast<float>(map.width) * 0.5f;
        model_.top = root.position().y + static_cast<float>(map.height) * 0.5f;
        roots_.push_back(&root);
        for (const SceneObject* r : extraRoots)
            roots_.push_back(r);
    }

    RoomModel Build() {
        const int n = model_.CellCount();
        model_.cellBlockers.assign(static_cast<size_t>(n), {});
        model_.twinOf.assign(static_cast<size_t>(n), -1);
        // Without an entrance the player starts at the room's own position.
        model_.entrance =
            model_.CellAt(Xy(level_.entrance ? level_.entrance->position() : level_.object().position()));
        for (const SceneObject* root : roots_)
            Visit(*root);
        // The cells each blocking collider covers, found with the game's own physics.
        eng::Physics* physics = world_.services().physics;
        std::vector<eng::Collider*> hits;
        for (int cell = 0; physics && cell < n; ++cell) {
            hits.clear();
            physics->OverlapCircle(model_.Centre(cell), kProbeRadius, hits);
            std::set<int> here;
            for (const eng::Collider* hit : hits) {
                if (hit->isTrigger()) continue;
                const eng::Rigidbody* body = hit->attachedRigidbody();
                if (body && body->bodyType() != eng::Rigidbody::BodyType::Static)
                    continue;  // walkers, weights
                if (!InRoom(hit->object())) continue;
                here.insert(BlockerOf(hit->object()));
            }
            model_.cellBlockers[static_cast<size_t>(cell)].assign(here.begin(), here.end());
        }
        return std::move(model_);
    }

  private:
    static Vec2 Xy(eng::Vec3 v) { return {v.x, v.y}; }

    bool InRoom(const SceneObject& o) const {
        for (const SceneObject* p = &o; p; p = p->parent()) {
            if (std::find(roots_.begin(), roots_.end(), p) != roots_.end()) return true;
        }
        return false;
    }

    // The blocker an object's collider belongs to: that of the nearest marked ancestor, else a wall.
    int BlockerOf(const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->parent()) {
            auto found = marked_.find(p);
            if (found != marked_.end()) return found->second;
        }
        if (wall_ < 0) wall_ = NewBlocker(BlockKind::Wall, -1);
        return wall_;
    }

    int NewBlocker(BlockKind kind, int index) {
        model_.blockers.push_back({kind, index});
        return static_cast<int>(model_.blockers.size()) - 1;
    }

    void Visit(const SceneObject& o) {
        if (!o.IsAlive() || !o.activeInHierarchy()) return;
        const int cell = model_.CellAt(Xy(o.position()));
        if ((o.tag() == Tags::Door)) model_.exits.push_back(cell);
        if ((o.tag() == Tags::Weight)) model_.weights.push_back(cell);
        if (const auto* pickup = o.GetComponent<Interactable>(); pickup && !InChest(o)) {
            const ItemScript* item = o.GetComponentInChildren<ItemScript>(true);
            model_.pickups.push_back({cell, o.name(), (o.tag() == Tags::Key), item ? item->id : Items::nIDs});
        }
        if (const auto* chest = o.GetComponent<ChestScript>()) {
            std::vector<MonsterScript*> inside;
            o.GetComponentsInChildren(inside, true);
            const int kills = inside.empty() ? chest->MonsterCount() : static_cast<int>(inside.size());
            const int index = static_cast<int>(model_.chests.size());
            const int b = NewBlocker(BlockKind::Chest, index);
            marked_[&o] = b;
            model_.chests.push_back({cell, b, kills, o.name(), chest->Reward()});
        }
        if (const auto* door = o.GetComponent<DoorScript>()) {
            (void)door;
            const int b = NewBlocker(BlockKind::Door, static_cast<int>(model_.doors.size()));
            for (const SceneObject* child : o.children()) {
                if (const auto* state = child->GetComponent<DoorState>(); state && !state->open)
                    marked_[child] = b;
            }
            model_.doors.push_back({cell, b, o.name()});
        }
        if (const auto* breakable = o.GetComponent<BreakableObject>();
            breakable && breakable->IsBreakable()) {
            marked_[&o] = NewBlocker(BlockKind::Breakable, static_cast<int>(model_.breakableCells.size()));
            model_.breakableCells.push_back(cell);
            model_.breakableElements.push_back(breakable->IsElemental() ? breakable->Element() : Runes::nIDs);
        }
        if (const auto* step = o.GetComponent<StepScript>()) {
            Step s{cell, -1, o.name(), "", -1};
            const SceneObject* linked = step->SwitchObject.get();
            if (linked && linked->activeInHierarchy()) {
                s.blocker = NewBlocker(BlockKind::Switch, static_cast<int>(model_.steps.size()));
                s.switchName = linked->name();
                s.switchCell = model_.CellAt(Xy(linked->position()));
                marked_[linked] = s.blocker;
            }
            model_.steps.push_back(s);
        }
        if (const auto* portal = o.GetComponent<PortalDoorScript>())
            model_.portals.push_back({cell, o.name(), portal->Element()});
        if (const auto* twins = o.GetComponent<TwinPortalScript>()) {
            const TwinScript* a = twins->A.get();
            const TwinScript* b = twins->B.get();
            if (a && b && a->object().activeInHierarchy() && b->object().activeInHierarchy()) {
                const int ca = model_.CellAt(Xy(a->object().position()));
                const int cb = model_.CellAt(Xy(b->object().position()));
                if (ca >= 0 && cb >= 0 && ca != cb) {
                    model_.twinOf[static_cast<size_t>(ca)] = cb;
                    model_.twinOf[static_cast<size_t>(cb)] = ca;
                    model_.twinEnds.emplace_back(ca, a->object().name());
                    model_.twinEnds.emplace_back(cb, b->object().name());
                }
            }
        }
        if (const auto* spawn = o.GetComponent<ItemSpawn>())
            model_.itemSpawns.push_back({cell, spawn->ItemType()});
        if (const auto* monster = o.GetComponent<MonsterScript>(); monster && (o.tag() == Tags::Enemy)) {
            model_.monsters.push_back(cell);
            if (monster->bAttackOnDeath && monster->attackEffect == AssetManager::EffectIDs::Explosion)
                model_.bombers.push_back(cell);
            if (monster->bDropItem) model_.drops.push_back(ElementOf(monster->drop));
        }
        if (const auto* spawner = o.GetComponent<MonsterSpawn>()) {
            model_.spawners.push_back(cell);
            if (!spawner->elemental && spawner->type == AssetManager::MonsterIDs::Bomber)
                model_.bombers.push_back(cell);
        }
        for (const SceneObject* child : o.children())
            Visit(*child);
    }

    static bool InChest(const SceneObject& o) {
        for (const SceneObject* p = o.parent(); p; p = p->parent()) {
            if (p->GetComponent<ChestScript>()) return true;
        }
        return false;
    }

    eng::World& world_;
    const LevelScript& level_;
    std::vector<const SceneObject*> roots_;
    std::map<const SceneObject*, int> marked_;
    int wall_ = -1;
    RoomModel model_;
};

// Plays one variant: opens what can be opened, then lists what is wrong.
class VariantCheck {
  public:
    explicit VariantCheck(const RoomModel& room) : room_(room), search_(room) {}

    std::vector<std::pair<int, std::string>> Problems() {
        std::vector<std::pair<int, std::string>> out;
        auto report = [&out](int cell, std::string what) { out.emplace_back(cell, std::move(what)); };
        if (room_.entrance < 0) {
            report(-1, "the room has no entrance on its grid");
            return out;
        }
        if (room_.exits.empty() && room_.portals.empty()) report(room_.entrance, "the room has no exit");

        Progress p = Best(-1);
        const std::vector<char> weights = search_.WeightCells(p);
        const std::vector<char> reached = search_.Reach(room_.entrance, p, weights);
        auto at = [&reached](int cell) { return cell >= 0 && reached[static_cast<size_t>(cell)] != 0; };
        auto besides = [&](int cell) {
            for (int d = 0; d < 4; ++d) {
                if (at(room_.Next(cell, d))) return true;
            }
            return false;
        };

        for (int exit : room_.exits) {
            if (!at(exit)) report(exit, "the exit cannot be reached");
        }
        for (const Pickup& pickup : room_.pickups) {
            if (!at(pickup.cell)) report(pickup.cell, pickup.name + " cannot be reached");
        }
        for (const Chest& chest : room_.chests) {
            if (!besides(chest.cell)) report(chest.cell, chest.name + " cannot be reached");
            if (chest.kills <= 0) {
                report(chest.cell, chest.name + " counts no kills, so it never opens");
            } else if (!Armed(p, reached)) {
                report(chest.cell,
                       chest.name + " opens after " + std::to_string(chest.kills) +
                           " kills but the room holds nothing to kill with (a rune, a crossbow, a "
                           "bomb or instant fire the player can pick up)");
            } else if (const int kills = Kills(reached, chest.kills); kills < chest.kills) {
                report(chest.cell, chest.name + " opens after " + std::to_string(chest.kills) +
                                       " kills but only " + std::to_string(kills) +
                                       (kills == 1 ? " monster" : " monsters") + " can get to the player");
            }
        }
        for (size_t d = 0; d < room_.doors.size(); ++d) {
            const Door& door = room_.doors[d];
            if (!p.open[static_cast<size_t>(door.blocker)]) {
                report(door.cell, door.name +
                                      " cannot be opened: it needs a key the player can pick up and the "
                                      "cell below it reached");
            }
        }
        for (const Portal& portal : room_.portals) {
            const std::string element = eng::EnumNames<Runes>::names[static_cast<int>(portal.element)];
            if (!at(portal.cell)) report(portal.cell, portal.name + " cannot be reached");
            if (Burst(portal, p, weights)) continue;
            if (!Element(portal.element, p, reached)) {
                report(portal.cell,
                       portal.name + ": no " + element + " rune or crossbow can be had in the room");
            } else if (!WaveReaches(portal.cell, p, weights, reached)) {
                report(portal.cell, portal.name + ": no wave reaches it from a cell the player stands on");
            }
        }
        for (const auto& [cell, name] : room_.twinEnds) {
            if (!at(cell)) report(cell, name + " cannot be reached");
        }
        for (size_t w = 0; w < room_.weights.size(); ++w) {
            const int cell = room_.weights[w];
            if (!p.placed[w] && !besides(room_.weights[w])) report(cell, "Weight cannot be reached");
        }
        for (size_t s = 0; s < room_.steps.size(); ++s) {
            const Step& step = room_.steps[s];
            bool weighted = false;
            for (size_t w = 0; w < p.weights.size(); ++w)
                weighted = weighted || p.weights[w] == step.cell;
            if (!at(step.cell) && !weighted && !WeightReaches(step.cell, p)) {
                report(step.cell,
                       step.name + " cannot be pressed: neither the player nor a weight reaches it");
            }
        }
        DeadCorners(p, report);
        if (ExitOpen(p)) {
            for (size_t s = 0; s < room_.steps.size(); ++s) {
                if (room_.steps[s].blocker < 0) continue;
                // An elemental portal beside a plain exit is a shortcut for a player with the right rune.
                if (ExitOpen(Best(static_cast<int>(s)), !room_.exits.empty())) {
                    report(room_.steps[s].switchCell,
                           room_.steps[s].switchName +
                               " can be walked around: the exit is reached without "
                               "pressing the step at " +
                               room_.CellName(room_.steps[s].cell));
                }
            }
        }
        return out;
    }

  private:
    // The kills the player can make: monsters that can get to the player (or stand next to where it goes), or
    // as many as asked when a spawner can.
    int Kills(const std::vector<char>& reached, int asked) const {
        auto near = [&](int cell) { return Near(cell, reached); };
        for (int cell : room_.spawners) {
            if (near(cell)) return std::max(asked, 1);
        }
        return static_cast<int>(std::count_if(room_.monsters.begin(), room_.monsters.end(), near));
    }

    // Whether the player can get something that hurts monsters: the player has no attack of its own, so a
    // rune, a crossbow, a bomb or instant fire lying, from a chest already open or an item spawner, or a
    // monster that blows up among the others.
    bool Armed(const Progress& p, const std::vector<char>& reached) const {
        auto weapon = [](Items item) {
            return ElementOf(item) != Runes::nIDs || IsBomb(item) || item == Items::InstantFire;
        };
        auto at = [&reached](int cell) { return cell >= 0 && reached[static_cast<size_t>(cell)] != 0; };
        for (const Pickup& pickup : room_.pickups) {
            if (at(pickup.cell) && weapon(pickup.item)) return true;
        }
        for (const Chest& chest : room_.chests) {
            if (p.open[static_cast<size_t>(chest.blocker)] && at(chest.cell) && weapon(chest.reward))
                return true;
        }
        for (const Spawn& spawn : room_.itemSpawns) {
            if (weapon(spawn.item) && Near(spawn.cell, reached)) return true;
        }
        for (int cell : room_.bombers) {
            if (Near(cell, reached)) return true;
        }
        return false;
    }

    // Whether `cell` or a neighbour is reached: a monster there can get to the player.
    bool Near(int cell, const std::vector<char>& reached) const {
        if (cell < 0) return false;
        if (reached[static_cast<size_t>(cell)]) return true;
        for (int d = 0; d < 4; ++d) {
            const int next = room_.Next(cell, d);
            if (next >= 0 && reached[static_cast<size_t>(next)]) return true;
        }
        return false;
    }

    // Opens everything the player can open, with the barrier of `forbiddenStep` (if any) kept shut, the
    // player choosing well which door each key opens: every order of the doors (up to a few doors) is tried,
    // and the one that gets out, or else opens most, wins.
    Progress Best(int forbiddenStep) const {
        std::vector<int> order(room_.doors.size());
        for (size_t d = 0; d < order.size(); ++d)
            order[d] = static_cast<int>(d);
        Progress best = Finish(forbiddenStep, order);
        if (order.size() > kMaxDoorOrders) return best;
        auto score = [this](const Progress& p) {
            return std::make_pair(ExitOpen(p) ? 1 : 0, std::count(p.open.begin(), p.open.end(), 1));
        };
        while (std::next_permutation(order.begin(), order.end())) {
            Progress p = Finish(forbiddenStep, order);
            if (score(p) > score(best)) best = std::move(p);
        }
        return best;
    }

    // Opens everything the player can open, the doors in `doorOrder` first to last when keys are short.
    Progress Finish(int forbiddenStep, const std::vector<int>& doorOrder) const {
        Progress p;
        p.open.assign(room_.blockers.size(), 0);
        p.weights = room_.weights;
        p.placed.assign(room_.weights.size(), 0);
        p.forbiddenStep = forbiddenStep;
        for (bool changed = true; changed;) {
            changed = false;
            const std::vector<char> weights = search_.WeightCells(p);
            const std::vector<char> reached = search_.Reach(room_.entrance, p, weights);
            auto at = [&reached](int cell) { return cell >= 0 && reached[static_cast<size_t>(cell)] != 0; };
            auto besides = [&](int cell) {
                for (int d = 0; d < 4; ++d) {
                    if (at(room_.Next(cell, d))) return true;
                }
                return false;
            };
            int keys = 0;
            bool explosion = std::any_of(room_.bombers.begin(), room_.bombers.end(),
                                         [&](int cell) { return Near(cell, reached); });
            for (const Pickup& pickup : room_.pickups) {
                if (!at(pickup.cell)) continue;
                keys += pickup.key ? 1 : 0;
                explosion = explosion || IsBomb(pickup.item);
            }
            for (const Chest& chest : room_.chests) {
                if (!p.open[static_cast<size_t>(chest.blocker)] || !at(chest.cell)) continue;
                keys += chest.reward == Items::Key ? 1 : 0;
                explosion = explosion || IsBomb(chest.reward);
            }
            for (const Spawn& spawn : room_.itemSpawns) {
                if (!at(spawn.cell) && !besides(spawn.cell)) continue;
                keys += spawn.item == Items::Key ? 1 : 0;
                explosion = explosion || IsBomb(spawn.item);
            }
            for (int d : doorOrder) {
                const Door& door = room_.doors[static_cast<size_t>(d)];
                if (p.open[static_cast<size_t>(door.blocker)] || p.keysUsed >= keys) continue;
                if (at(room_.Next(door.cell, 2))) {
                    p.open[static_cast<size_t>(door.blocker)] = 1;
                    ++p.keysUsed;
                    changed = true;
                }
            }
            for (const Chest& chest : room_.chests) {
                const bool enough =
                    chest.kills > 0 && Armed(p, reached) && Kills(reached, chest.kills) >= chest.kills;
                if (!p.open[static_cast<size_t>(chest.blocker)] && enough && besides(chest.cell)) {
                    p.open[static_cast<size_t>(chest.blocker)] = 1;
                    changed = true;
                }
            }
            for (size_t b = 0; explosion && b < room_.blockers.size(); ++b) {
                const Blocker& blocker = room_.blockers[b];
                if (blocker.kind != BlockKind::Breakable || p.open[b]) continue;
                if (besides(room_.breakableCells[static_cast<size_t>(blocker.index)])) {
                    p.open[b] = 1;
                    changed = true;
                }
            }
            for (size_t s = 0; s < room_.steps.size() && !changed; ++s) {
                const Step& step = room_.steps[s];
                if (step.blocker < 0 || static_cast<int>(s) == forbiddenStep ||
                    p.open[static_cast<size_t>(step.blocker)])
                    continue;
                for (size_t w = 0; w < p.weights.size() && !changed; ++w) {
                    if (p.placed[w]) continue;
                    const Search::PushGraph graph = search_.Pushes(static_cast<int>(w), p);
                    const int n = room_.CellCount();
                    for (int state : graph.states) {
                        if (state / n != step.cell) continue;
                        p.weights[w] = step.cell;
                        p.placed[w] = 1;
                        p.open[static_cast<size_t>(step.blocker)] = 1;
                        changed = true;
                        break;
                    }
                }
            }
        }
        return p;
    }

    // Whether the player gets out: through an exit, or (unless `plainOnly`) through an elemental portal.
    bool ExitOpen(const Progress& p, bool plainOnly = false) const {
        const std::vector<char> weights = search_.WeightCells(p);
        const std::vector<char> reached = search_.Reach(room_.entrance, p, weights);
        for (int exit : room_.exits) {
            if (exit >= 0 && reached[static_cast<size_t>(exit)]) return true;
        }
        for (const Portal& portal : room_.portals) {
            if (plainOnly) break;
            if (portal.cell < 0 || !reached[static_cast<size_t>(portal.cell)]) continue;
            if (Burst(portal, p, weights) ||
                (Element(portal.element, p, reached) && WaveReaches(portal.cell, p, weights, reached)))
                return true;
        }
        return false;
    }

    // Whether the player can get a rune or crossbow of `element`.
    bool Element(Runes element, const Progress& p, const std::vector<char>& reached) const {
        auto at = [&reached](int cell) { return cell >= 0 && reached[static_cast<size_t>(cell)] != 0; };
        for (const Pickup& pickup : room_.pickups) {
            if (at(pickup.cell) && ElementOf(pickup.item) == element) return true;
        }
        for (const Chest& chest : room_.chests) {
            if (p.open[static_cast<size_t>(chest.blocker)] && at(chest.cell) &&
                ElementOf(chest.reward) == element)
                return true;
        }
        for (const Spawn& spawn : room_.itemSpawns) {
            if (ElementOf(spawn.item) != element) continue;
            for (int d = 0; d < 4; ++d) {
                if (at(spawn.cell) || at(room_.Next(spawn.cell, d))) return true;
            }
        }
        return std::find(room_.drops.begin(), room_.drops.end(), element) != room_.drops.end();
    }

    // Whether a wave released from a cell the player stands on flies into `portal` before it fades or hits
    // something.
    bool WaveReaches(int portal, const Progress& p, const std::vector<char>& weights,
                     const std::vector<char>& reached) const {
        for (int d = 0; d < 4; ++d) {
            int cell = portal;
            for (int k = 0; k < kWaveCells; ++k) {
                cell = room_.Next(cell, d);
                if (cell < 0 || !search_.Free(cell, p, weights, -1)) break;
                if (reached[static_cast<size_t>(cell)]) return true;
            }
        }
        return false;
    }

    // Whether a broken elemental pot or crate of the portal's element lies below it, close enough for its
    // wave (which flies up) to reach it through free cells.
    bool Burst(const Portal& portal, const Progress& p, const std::vector<char>& weights) const {
        for (size_t b = 0; b < room_.blockers.size(); ++b) {
            const Blocker& blocker = room_.blockers[b];
            if (blocker.kind != BlockKind::Breakable || !p.open[b]) continue;
            if (room_.breakableElements[static_cast<size_t>(blocker.index)] != portal.element) continue;
            int cell = room_.breakableCells[static_cast<size_t>(blocker.index)];
            for (int k = 0; k < kWaveCells && cell >= 0; ++k) {
                cell = room_.Next(cell, 0);
                if (cell == portal.cell) return true;
                if (cell < 0 || !search_.Free(cell, p, weights, -1)) break;
            }
        }
        return false;
    }

    // Whether some weight can be pushed onto `cell`.
    bool WeightReaches(int cell, const Progress& p) const {
        const int n = room_.CellCount();
        for (size_t w = 0; w < p.weights.size(); ++w) {
            for (int state : search_.Pushes(static_cast<int>(w), p).states) {
                if (state / n == cell) return true;
            }
        }
        return false;
    }

    // The cells where a weight that could reach a step can be pushed and never reach one again.
    template <typename Report>
    void DeadCorners(const Progress& finished, Report& report) const {
        if (room_.steps.empty()) return;
        const int n = room_.CellCount();
        for (size_t w = 0; w < room_.weights.size(); ++w) {
            // From where the weight starts, with what the player has opened by other means.
            Progress p = finished;
            p.weights[w] = room_.weights[w];
            p.placed[w] = 0;
            for (const Step& step : room_.steps) {
                bool elsewhere = false;
                for (size_t o = 0; o < p.weights.size(); ++o)
                    elsewhere = elsewhere || (o != w && p.weights[o] == step.cell);
                if (step.blocker >= 0 && !elsewhere) p.open[static_cast<size_t>(step.blocker)] = 0;
            }
            const Search::PushGraph graph = search_.Pushes(static_cast<int>(w), p);
            std::map<int, std::vector<int>> back;
            std::deque<int> queue;
            std::set<int> alive;
            for (const auto& [from, tos] : graph.moves) {
                for (int to : tos)
                    back[to].push_back(from);
            }
            for (int state : graph.states) {
                if (search_.StepAt(state / n) >= 0 && alive.insert(state).second) queue.push_back(state);
            }
            if (alive.empty()) continue;  // it never reaches a step: reported with the step
            while (!queue.empty()) {
                const int state = queue.front();
                queue.pop_front();
                for (int from : back[state]) {
                    if (alive.insert(from).second) queue.push_back(from);
                }
            }
            std::set<int> dead;
            for (int state : graph.states) {
                if (!alive.count(state)) dead.insert(state / n);
            }
            if (dead.empty()) continue;
            std::string cells;
            int listed = 0;
            for (int cell : dead) {
                if (++listed > kListedCells) break;
                cells += (cells.empty() ? "" : ", ") + room_.CellName(cell);
            }
            if (static_cast<int>(dead.size()) > kListedCells) cells += ", ...";
            report(room_.weights[w], "Weight can be pushed where it never again reaches a step: " +
                                         std::to_string(dead.size()) +
                                         (dead.size() == 1 ? " cell, " : " cells, ") + cells);
        }
    }

    const RoomModel& room_;
    Search search_;
};

// The organizers whose variants are drawn, with their markings.
struct Organizers {
    std::vector<MarkedObjectOrganizer*> list;
    [[nodiscard]] int Combinations() const {
        long long total = 1;
        for (const MarkedObjectOrganizer* o : list)
            total *= std::max(1, o->MarkingCount());
        return static_cast<int>(std::min<long long>(total, kMaxVariants + 1));
    }
    // The marking of organizer `i` that combination `k` shows.
    [[nodiscard]] int Pick(int k, size_t i) const {
        for (size_t j = 0; j < i; ++j)
            k /= std::max(1, list[j]->MarkingCount());
        return k % std::max(1, list[i]->MarkingCount());
    }
    // Shows combination `k`.
    void Show(int k) const {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i]->DespawnAll();
            list[i]->Spawn(Pick(k, i));
        }
    }
    [[nodiscard]] std::string MarkingName(size_t i, int pick) const {
        const Marking* marking = list[i]->markings[static_cast<size_t>(pick)].get();
        return marking ? marking->object().name() : std::to_string(pick);
    }
    // The combinations `ks` named as briefly as they can be: "every variant", or groups that are every
    // combination of some organizers' markings with one marking of each other organizer ("variant Props A",
    // "variant Props B, Threshold UrnRight"), largest group first.
    [[nodiscard]] std::vector<std::string> Describe(const std::vector<int>& ks, int combinations) const {
        if (static_cast<int>(ks.size()) == combinations)
            return {combinations > 1 ? "every variant" : "the only variant"};
        std::set<int> left(ks.begin(), ks.end());
        std::vector<std::string> names;
        const size_t n = list.size();
        while (!left.empty()) {
            // Around the first combination left: each organizer either at its marking there or free.
            const int first = *left.begin();
            std::vector<int> bestGroup{first};
            size_t bestFree = 0;
            // Freeing the later organizers (the carried dressing) first, on a tie.
            for (size_t mask = (size_t{1} << n) - 1; mask > 0; --mask) {
                std::vector<int> group;
                for (int k = 0; k < combinations; ++k) {
                    bool fits = true;
                    for (size_t i = 0; i < n && fits; ++i)
                        fits = (mask >> i & 1) != 0 || Pick(k, i) == Pick(first, i);
                    if (fits) group.push_back(k);
                }
                const bool inside =
                    std::all_of(group.begin(), group.end(), [&](int k) { return left.count(k); });
                if (inside && group.size() > bestGroup.size()) {
                    bestGroup = group;
                    bestFree = mask;
                }
            }
            std::string name;
            for (size_t i = 0; i < n; ++i) {
                if ((bestFree >> i & 1) != 0 || list[i]->MarkingCount() == 0) continue;
                name += (name.empty() ? "" : ", ") + list[i]->object().name() + " " +
                        MarkingName(i, Pick(first, i));
            }
            names.push_back("variant " + name);
            for (int k : bestGroup)
                left.erase(k);
        }
        return names;
    }
};

}  // namespace

eng::Json OutsideOrganizers(const eng::Json& scene) {
    eng::Json out = eng::Json::MakeArray();
    const eng::Json* objects = scene.Find("objects");
    if (!objects || !objects->IsArray()) return out;
    for (const eng::Json& o : *objects) {
        const eng::Json* components = o.Find("components");
        if (!components || !components->IsArray()) continue;
        for (const eng::Json& c : *components) {
            const eng::Json* type = c.Find("type");
            if (type && type->AsString() == "MarkedObjectOrganizer") {
                out.PushBack(o);
                break;
            }
        }
    }
    return out;
}

RoomCheckResult CheckRoomMap(eng::World& world, const std::string& mapFile,
                             const eng::Json& outsideOrganizers) {
    RoomCheckResult result;
    eng::Json scene = RoomPreviewScene(mapFile);
    for (const eng::Json& o : outsideOrganizers)
        scene["objects"].PushBack(o);
    world.LoadSceneFromJson(scene, "the check of " + mapFile, "RoomCheck");
    GameMaster* hub = GameMaster::master.get();
    LevelScript* level = hub && hub->levels ? hub->levels->CurrentRoom() : nullptr;
    if (!level) return result;
    const eng::TiledMap& map = world.maps().Get(mapFile);

    Organizers organizers;
    for (const auto& o : level->mos) {
        if (o) organizers.list.push_back(o.get());
    }
    std::vector<const SceneObject*> carried;
    for (const auto& o : hub->levels->mo) {
        if (!o) continue;
        organizers.list.push_back(o.get());
        carried.push_back(&o->object());
    }
    const int combinations = organizers.Combinations();
    if (combinations > kMaxVariants) {
        result.lines.push_back(mapFile + ": more than " + std::to_string(kMaxVariants) +
                               " variant combinations to check");
        return result;
    }

    // Problems by what and where, with the variants that have each, in the order found.
    std::vector<std::pair<std::pair<int, std::string>, std::vector<int>>> found;
    for (int k = 0; k < combinations; ++k) {
        organizers.Show(k);
        ++result.variants;
        const RoomModel room = ModelBuilder(world, *level, map, carried).Build();
        for (auto& problem : VariantCheck(room).Problems()) {
            auto same =
                std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == problem; });
            if (same == found.end()) {
                found.push_back({std::move(problem), {}});
                same = found.end() - 1;
            }
            same->second.push_back(k);
        }
    }
    const int width = map.width;
    for (const auto& [problem, variants] : found) {
        const std::string where = problem.first < 0 ? "the map"
                                                    : "cell (" + std::to_string(problem.first % width) +
                                                          ", " + std::to_string(problem.first / width) + ")";
        for (const std::string& variant : organizers.Describe(variants, combinations))
            result.lines.push_back(mapFile + ": " + variant + ": " + where + ": " + problem.second);
    }
    return result;
}

}  // namespace game
