/*
 * Flattens the world into an ordered list of name and text pairs that can be compared field by
 * field. GameStateDigest appends the same fields in the same order on every call, putting a
 * placeholder where a value is missing, so two digests line up. Coarse values go through Fixed as
 * rounded text, while ObjectHash walks the active object tree and folds in exact bits.
 */
#include "app/StateDigest.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"

namespace app {

namespace {

// Rounds to a fixed number of decimals and drops the sign of a rounded zero: with 3 decimals,
// -0.0004 prints as "-0.000" and returns "0.000", while -0.0006 stays "-0.001".
std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    // -0.000 and 0.000 are the same place.
    if (std::strspn(text, "-0.") == std::strlen(text) && text[0] == '-') return text + 1;
    return text;
}

// Running count and hash over the visited objects. Each byte is xored in before the multiply, so
// the result depends on visiting order as well as content.
struct ObjectHash {
    long long count = 0;
    uint32_t hash = 2166136261u;

    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    }
    // Hashes the bit pattern, not rounded text, so positions that Fixed prints alike can still
    // give different hashes.
    void Add(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(&bits, sizeof bits);
    }
    // Depth first, in the scene's order.
    void Walk(const eng::SceneObject& object) {
        // An inactive or dead object takes its whole subtree out of both count and hash.
        if (!object.IsAlive() || !object.activeInHierarchy()) return;
        ++count;
        Add(object.name().data(), object.name().size());
        const eng::Vec3 p = object.position();
        Add(p.x);
        Add(p.y);
        Add(p.z);
        for (const eng::SceneObject* child : object.children())
            Walk(*child);
    }
};

// Depth-first search that returns the first active match, testing a parent before its children, or
// null.
const eng::SceneObject* FindPlayer(const eng::SceneObject& object) {
    if (!object.IsAlive() || !object.activeInHierarchy()) return nullptr;
    if (object.CompareTag("Player")) return &object;
    for (const eng::SceneObject* child : object.children()) {
        if (const eng::SceneObject* found = FindPlayer(*child)) return found;
    }
    return nullptr;
}

}  // namespace

eng::StateFields GameStateDigest(const eng::World& world) {
    eng::StateFields fields;
    fields.emplace_back("time", Fixed(world.time(), 3));
    fields.emplace_back("scene", world.sceneName());

    std::string player = "none";
    for (const eng::SceneObject* root : world.roots()) {
        if (const eng::SceneObject* p = FindPlayer(*root)) {
            player = Fixed(p->position().x, 4) + "," + Fixed(p->position().y, 4);
            break;
        }
    }
    fields.emplace_back("player", player);

    const game::GameMaster* hub = game::GameMaster::master.get();
    // All three must exist, so the five run fields are either all real values or all "-".
    const bool run = hub && hub->stats && hub->timer;
    fields.emplace_back("hearts", run ? std::to_string(hub->stats->iHealth) : "-");
    fields.emplace_back("score", run ? std::to_string(hub->stats->iScore) : "-");
    fields.emplace_back("countdown", run ? Fixed(hub->timer->GetTimer(), 3) : "-");
    fields.emplace_back("paused", run ? std::to_string(game::GameMaster::Paused() ? 1 : 0) : "-");
    fields.emplace_back("over", run ? std::to_string(hub->over() ? 1 : 0) : "-");

    std::string pools = "-";
    if (const game::PoolManager* manager = game::PoolManager::Current()) {
        int inPlay = 0;
        for (int id = 0; id < game::PoolManager::kPoolCount; ++id) {
            const game::Pool* pool = manager->GetPool(static_cast<game::PoolManager::PoolIDs>(id));
            // A null pool ends the loop at once and adds nothing.
            for (int i = 0; pool && i < pool->size(); ++i) {
                const eng::SceneObject* copy = pool->copy(i);
                // Tests the copy's own flag, so an inactive parent does not lower the count.
                if (copy && copy->IsAlive() && copy->activeSelf()) ++inPlay;
            }
        }
        pools = std::to_string(inPlay);
    }
    fields.emplace_back("pools", pools);

    ObjectHash objects;
    for (const eng::SceneObject* root : world.roots())
        objects.Walk(*root);
    char text[48];
    // Count in decimal, then the hash padded to eight hex digits, as in "12:00ab34cd"; at most 29
    // characters, so the buffer holds it.
    std::snprintf(text, sizeof text, "%lld:%08x", objects.count, static_cast<unsigned>(objects.hash));
    fields.emplace_back("objects", text);
    return fields;
}

}  // namespace app
