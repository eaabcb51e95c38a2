/*
 * Turns catalogue identifiers into pools of ready-made copies and passes each request to the ring
 * that serves it. A single compile-time table drives this: lookup arrays per enumeration are
 * derived from it, Init fills the pools from it and DeactivateAll walks it. A request goes from
 * identifier to pool index to Pool, and an identifier without a pool ends as a null pointer that
 * the callers drop silently. Init has to run first, because until then pools_ holds only null
 * pointers.
 */
#include "game/items/PoolManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameMaster.h"
#include "game/items/Pool.h"

namespace game {

namespace {

using P = PoolManager::PoolIDs;
using A = AssetManager;
using Effect = AssetManager::EffectIDs;
using Monster = AssetManager::MonsterIDs;
using Item = AssetManager::ItemIDs;

enum class Kind { Monster, Item, Effect };

// One pool: its template in the catalogue, the identifier that selects it, and whether leaving a room puts
// its copies away.
struct Row {
    P pool;
    // A pointer to the catalogue's field, not to a template, so the table can be built at compile
    // time; Init applies it to the live catalogue.
    eng::TemplateRef AssetManager::*prefab;
    Kind kind;
    // The value within the enumeration named by `kind`. The same number can stand for a monster,
    // an item and an effect, so it means nothing without `kind`.
    int id;
    bool putAway;
};

constexpr Row M(P p, eng::TemplateRef A::*t, Monster id) {
    return {p, t, Kind::Monster, static_cast<int>(id), true};
}
constexpr Row I(P p, eng::TemplateRef A::*t, Item id) {
    return {p, t, Kind::Item, static_cast<int>(id), true};
}
constexpr Row E(P p, eng::TemplateRef A::*t, Effect id, bool putAway = true) {
    return {p, t, Kind::Effect, static_cast<int>(id), putAway};
}

// A new pool needs a PoolIDs entry and a row at the same position. Rows need not follow the order
// of the identifier enumerations, since Select places each one by its id.
constexpr Row kTable[] = {
    M(P::dummyPool, &A::dummyTemplate, Monster::Dummy),
    M(P::fireDummyPool, &A::fireDummyTemplate, Monster::DummyFire),
    M(P::waterDummyPool, &A::waterDummyTemplate, Monster::DummyWater),
    M(P::lifeDummyPool, &A::lifeDummyTemplate, Monster::DummyLife),
    M(P::energyDummyPool, &A::energyDummyTemplate, Monster::DummyEnergy),
    M(P::psyDummyPool, &A::psyDummyTemplate, Monster::DummyPsy),
    M(P::candlePool, &A::candleTemplate, Monster::Candle),
    M(P::bomberPool, &A::bomberTemplate, Monster::Bomber),
    M(P::patreonPool, &A::patreonTemplate, Monster::Patreon),
    M(P::invisiblePool, &A::invisibleTemplate, Monster::Invisible),
    I(P::instantFirePool, &A::instantFireTemplate, Item::InstantFire),
    I(P::eggPool, &A::eggTemplate, Item::Egg),
    I(P::hourglassPool, &A::hourGlassTemplate, Item::HourglassN),
    I(P::bombPool, &A::bombTemplate, Item::BombN),
    I(P::hourglassSuperPool, &A::hourGlassSuperTemplate, Item::HourglassS),
    I(P::hourglassUltraPool, &A::hourGlassUltraTemplate, Item::HourglassU),
    I(P::keyPool, &A::keyTemplate, Item::Key),
    I(P::fireCrossBowPool, &A::fireCrossBowTemplate, Item::FireCrossBow),
    I(P::waterCrossBowPool, &A::waterCrossBowTemplate, Item::WaterCrossBow),
    I(P::lifeCrossBowPool, &A::lifeCrossBowTemplate, Item::LifeCrossBow),
    I(P::energyCrossBowPool, &A::energyCrossBowTemplate, Item::EnergyCrossBow),
    I(P::psyCrossBowPool, &A::psyCrossBowTemplate, Item::PsyCrossBow),
    I(P::fireRunePool, &A::fireRuneTemplate, Item::FireRune),
    I(P::waterRunePool, &A::waterRuneTemplate, Item::WaterRune),
    I(P::lifeRunePool, &A::lifeRuneTemplate, Item::LifeRune),
    I(P::energyRunePool, &A::energyRuneTemplate, Item::EnergyRune),
    I(P::psyRunePool, &A::psyRuneTemplate, Item::PsyRune),
    I(P::diamondPool, &A::diamondTemplate, Item::Diamond),
    E(P::fireBallPool, &A::fireBallTemplate, Effect::FireBall),
    E(P::fireBall2Pool, &A::fireBall2Template, Effect::FireBall2, false),
    E(P::explosionPool, &A::explosionTemplate, Effect::Explosion),
    E(P::fireCrackerPool, &A::fireCrackerTemplate, Effect::FireCracker),
    E(P::dustLargePool, &A::dustLargeTemplate, Effect::DustL),
    E(P::dustMediumPool, &A::dustMediumTemplate, Effect::DustM),
    E(P::dustSmallPool, &A::dustSmallTemplate, Effect::DustS),
    E(P::bricksPool, &A::bricksTemplate, Effect::Bricks),
    E(P::baitPool, &A::baitTemplate, Effect::Bait),
    E(P::timeEffectPool, &A::timeEffectTemplate, Effect::Hourglass),
    E(P::bombEffectPool, &A::bombEffectTemplate, Effect::Bomb),
    E(P::lightBallPool, &A::lightBallTemplate, Effect::LightBall),
    E(P::unlockEffectPool, &A::unlockEffectTemplate, Effect::Key),
    E(P::acidEffectPool, &A::acidEffectTemplate, Effect::Acid),
    E(P::fireWavePool, &A::fireWaveTemplate, Effect::FireWave),
    E(P::waterWavePool, &A::waterWaveTemplate, Effect::WaterWave),
    E(P::lifeWavePool, &A::lifeWaveTemplate, Effect::LifeWave),
    E(P::energyWavePool, &A::energyWaveTemplate, Effect::EnergyWave),
    E(P::psyWavePool, &A::psyWaveTemplate, Effect::PsyWave),
    E(P::fireCrossbowEffectPool, &A::fireCrossbowEffectTemplate, Effect::FireCrossBow),
    E(P::waterCrossbowEffectPool, &A::waterCrossbowEffectTemplate, Effect::WaterCrossBow),
    E(P::energyCrossbowEffectPool, &A::energyCrossbowEffectTemplate, Effect::EnergyCrossBow),
    E(P::lifeCrossbowEffectPool, &A::lifeCrossbowEffectTemplate, Effect::LifeCrossBow),
    E(P::psyCrossbowEffectPool, &A::psyCrossbowEffectTemplate, Effect::PsyCrossBow),
    E(P::fireArrowEffectPool, &A::fireArrowEffectTemplate, Effect::FireArrow),
    E(P::waterArrowEffectPool, &A::waterArrowEffectTemplate, Effect::WaterArrow),
    E(P::lifeArrowEffectPool, &A::lifeArrowEffectTemplate, Effect::LifeArrow),
    E(P::energyArrowEffectPool, &A::energyArrowEffectTemplate, Effect::EnergyArrow),
    E(P::psyArrowEffectPool, &A::psyArrowEffectTemplate, Effect::PsyArrow),
    E(P::lockPlayerPool, &A::lockPlayerTemplate, Effect::LockPlayer, false),
    E(P::damageAlarmPool, &A::damageAlarmTemplate, Effect::damageAlarm, false),
};
// The array takes its length from its rows, so a forgotten row would otherwise just make it
// shorter.
static_assert(std::size(kTable) == PoolManager::kPoolCount);

// Together with the length check this gives every pool exactly one row, and makes a walk over the
// table visit the pools in PoolIDs order.
constexpr bool RowsInPoolOrder() {
    for (int i = 0; i < PoolManager::kPoolCount; ++i) {
        if (static_cast<int>(kTable[i].pool) != i) return false;
    }
    return true;
}
static_assert(RowsInPoolOrder());

// For each value of an enumeration, the pool it selects (-1 for none).
template <class E>
struct Selection {
    static constexpr int kCount = static_cast<int>(E::nIDs);
    int pool[kCount];
};

template <class E>
constexpr Selection<E> Select(Kind kind) {
    // The braces zero the array, but 0 is a real index (dummyPool), so every slot is set to -1
    // before the rows fill in theirs.
    Selection<E> s{};
    for (int& p : s.pool)
        p = -1;
    // Item::HourglassN, for example, gets 12, the position of hourglassPool. If two rows shared a
    // kind and id, the later one would win without an error. An id beyond the enumeration would
    // index past the array, which stops the build because the result is a constant.
    for (const Row& r : kTable) {
        if (r.kind == kind) s.pool[r.id] = static_cast<int>(r.pool);
    }
    return s;
}

constexpr Selection<Monster> kMonsterPools = Select<Monster>(Kind::Monster);
constexpr Selection<Item> kItemPools = Select<Item>(Kind::Item);
constexpr Selection<Effect> kEffectPools = Select<Effect>(Kind::Effect);

// Giving one of these kinds a row breaks the build here, a reminder that the random draws and the
// header's description count on them making nothing.
static_assert(kMonsterPools.pool[static_cast<int>(Monster::Spear)] < 0 &&
              kMonsterPools.pool[static_cast<int>(Monster::Sleeper)] < 0);
static_assert(kItemPools.pool[static_cast<int>(Item::BombS)] < 0 &&
              kItemPools.pool[static_cast<int>(Item::BombU)] < 0 &&
              kItemPools.pool[static_cast<int>(Item::Brick)] < 0);

// The range check comes before the array access because identifiers can be made by casting plain
// integers. Unknown values give -1, the same answer as a kind without a pool.
template <class E>
int Selected(const Selection<E>& s, E id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < Selection<E>::kCount ? s.pool[i] : -1;
}

// Depends on the turret identifiers lying together in EffectIDs; an effect inserted between the
// two ends would be attached to the player as well.
bool IsTurret(Effect id) {
    return id >= Effect::FireCrossBow && id <= Effect::PsyCrossBow;
}

}  // namespace

// Without a hub or catalogue the Pool components are still added but get no template, so they hand
// out nothing. The null test on each slot keeps a second call from adding a second set.
void PoolManager::Init() {
    const AssetManager* assets = GameMaster::master ? GameMaster::master->assets : nullptr;
    for (const Row& r : kTable) {
        Pool*& pool = pools_[static_cast<size_t>(r.pool)];
        if (!pool) pool = &object().AddComponent<Pool>();
        pool->Init(assets ? assets->*r.prefab : nullptr, iStdPoolSize);
    }
}

// Stops at the first violation and describes it. The checks on single copies run pool by pool; the
// search for duplicates comes last because it needs the copies of all pools.
std::string PoolManager::CheckInvariants() const {
    const GameMaster* hub = GameMaster::master.get();
    const eng::SceneObject* parent = hub && hub->assets ? hub->assets->pools.get() : nullptr;
    std::vector<const eng::SceneObject*> seen;
    for (int p = 0; p < kPoolCount; ++p) {
        const Pool* pool = pools_[static_cast<size_t>(p)];
        // Before Init there are no pools, which counts as sound: the result is then an empty
        // string.
        if (!pool) continue;
        auto where = [&](int i, const eng::SceneObject* copy) {
            return "pool " + std::to_string(p) + " copy " + std::to_string(i) +
                   (copy ? " (" + copy->name() + ")" : std::string());
        };
        // An empty pool is exempt, since its ring position 0 names no copy even when nothing is
        // wrong.
        if (pool->size() > 0 && (pool->next() < 0 || pool->next() >= pool->size()))
            return "pool " + std::to_string(p) + " ring position " + std::to_string(pool->next()) +
                   " names no copy";
        for (int i = 0; i < pool->size(); ++i) {
            const eng::SceneObject* copy = pool->copy(i);
            // Passes nullptr so that the message is built without asking a missing or dead copy
            // for its name.
            if (!copy || !copy->IsAlive()) return where(i, nullptr) + " is gone";
            seen.push_back(copy);
            // Such a copy still counts as active, so the ring would refuse to hand it out although
            // nobody can see it. Copies attached to another object, as turrets are to the player,
            // depend on that object staying active.
            if (copy->activeSelf() && !copy->activeInHierarchy())
                return where(i, copy) +
                       " is in play below an inactive parent, out of sight and out of the ring";
            // Skipped when the catalogue or its pool parent is absent, as there is nothing to
            // compare with.
            if (!copy->activeSelf() && parent) {
                bool below = false;
                // Climbs through all ancestors, so a copy nested deeper below the pool parent also
                // passes.
                for (const eng::SceneObject* o = copy->parent(); o && !below; o = o->parent())
                    below = o == parent;
                if (!below) return where(i, copy) + " was put away outside the pool parent";
            }
        }
    }
    // Sorting by address brings equal pointers together, so one pass over neighbours finds a copy
    // shared by two slots, even in different pools.
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
        return "a copy sits in two ring slots: " + (*std::adjacent_find(seen.begin(), seen.end()))->name();
    return {};
}

PoolManager* PoolManager::Current() {
    const GameMaster* hub = GameMaster::master.get();
    return hub ? hub->pools : nullptr;
}

// Compares the field itself, not the template it holds, so it needs no live catalogue and also
// answers true for a field whose template is absent.
bool PoolManager::FillsPool(eng::TemplateRef AssetManager::*field) {
    for (const Row& r : kTable) {
        if (r.prefab == field) return true;
    }
    return false;
}

// The lower bound matters as much as the upper: the PoolOf overloads cast Selected's -1 to PoolIDs
// and rely on getting nullptr back.
Pool* PoolManager::GetPool(PoolIDs id) const {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kPoolCount ? pools_[static_cast<size_t>(i)] : nullptr;
}

// Effect::DustL, for example, selects index 32, and GetPool returns the Pool made for
// dustLargePool.
Pool* PoolManager::PoolOf(EffectIDs id) const {
    return GetPool(static_cast<PoolIDs>(Selected(kEffectPools, id)));
}

Pool* PoolManager::PoolOf(MonsterIDs id) const {
    return GetPool(static_cast<PoolIDs>(Selected(kMonsterPools, id)));
}

Pool* PoolManager::PoolOf(ItemIDs id) const {
    return GetPool(static_cast<PoolIDs>(Selected(kItemPools, id)));
}

void PoolManager::ActivateEffect(EffectIDs id, eng::Vec3 position, eng::Vec3 forward) {
    Pool* pool = PoolOf(id);
    if (!pool) return;
    // Turrets are handled before the ordinary path and never fall through to it. Without a player
    // the request is dropped rather than leaving a turret standing at `position`.
    if (IsTurret(id)) {
        const AssetManager* assets = GameMaster::master ? GameMaster::master->assets : nullptr;
        if (eng::SceneObject* player = assets ? assets->player.get() : nullptr)
            pool->SetParentFromPool(*player);
        return;
    }
    pool->ActivateFromPool(position, forward);
}

void PoolManager::ActivateNPC(MonsterIDs id, eng::Vec3 position, eng::Vec3 forward) {
    if (Pool* pool = PoolOf(id)) pool->ActivateFromPool(position, forward);
}

// Draws over the whole enumeration, not over the kinds that have a pool, so some calls use up a
// draw and produce no monster.
void PoolManager::ActivateRandomNPC(eng::Vec3 position, eng::Vec3 forward) {
    ActivateNPC(static_cast<MonsterIDs>(eng::Random::Range(0, static_cast<int>(MonsterIDs::nIDs))), position,
                forward);
}

void PoolManager::ActivateItem(ItemIDs id, eng::Vec3 position, eng::Vec3 forward) {
    if (Pool* pool = PoolOf(id)) pool->ActivateFromPool(position, forward);
}

void PoolManager::ActivateRandomItem(eng::Vec3 position, eng::Vec3 forward) {
    ActivateItem(static_cast<ItemIDs>(eng::Random::Range(0, static_cast<int>(ItemIDs::nIDs))), position,
                 forward);
}

void PoolManager::ActivateRandomRune(eng::Vec3 position, eng::Vec3 forward) {
    // The draw indexes kElements, whose entry supplies the item identifier, so the runes need not
    // be numbered in element order within ItemIDs.
    const int element = eng::Random::Range(0, static_cast<int>(AssetManager::RuneIDs::nIDs));
    ActivateItem(AssetManager::kElements[element].rune, position, forward);
}

void PoolManager::DeactivateAll() {
    // Pools with fewer copies need no special case, because DeactivateFromPool ignores an index
    // without a copy and a copy that is already inactive. It also moves copies back under the pool
    // parent, which takes the turrets off the player.
    for (int i = 0; i < iStdPoolSize; ++i) {
        for (const Row& r : kTable) {
            if (!r.putAway) continue;
            if (Pool* pool = pools_[static_cast<size_t>(r.pool)]) pool->DeactivateFromPool(i);
        }
    }
}

eng::SceneObject* PoolManager::GetTransformFromPool(EffectIDs id) const {
    // Compares enumeration values, so the order of EffectIDs decides which effects pass, not the
    // order of the table.
    if (id < EffectIDs::FireBall || id > EffectIDs::Bricks) return nullptr;
    const Pool* pool = PoolOf(id);
    // Looking does not move the ring. A caller that wants the copy it is about to release has to
    // ask before activating, since afterwards the ring already points at the following one.
    return pool ? pool->GetTransformFromPool() : nullptr;
}

}  // namespace game
