#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "game/Game.h"
#include "game/actors/MonsterSpawn.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/BreakableObject.h"
#include "game/items/CrossBowEffectScript.h"
#include "game/items/ItemScript.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::AssetManager;
using Monster = AssetManager::MonsterIDs;
using Item = AssetManager::ItemIDs;
using Effect = AssetManager::EffectIDs;

template <class E>
std::string NameOf(E id) {
    return eng::EnumNames<E>::names[static_cast<size_t>(id)];
}

// What the game's scenes put into play, found the way a player meets it: everything the three scenes and the
// rooms they hold place (the pool copies aside), and then, kind by kind, what the game makes of it. A kind is
// in play when something in play names it in a setting (a spawner's monster, a chest's reward, a monster's
// attack, an effect's follow-up, a pickup's item) or makes it in its code (a rune's wave, a crossbow's turret
// and the turret's arrows, an egg's hatchlings, the chest's dust, the hit's alarm); the pool copy of a kind
// in play is in play too, with everything its own components name and make. A setting names its value even
// where a flag beside it switches it off: the test errs towards "in play" for those, never the other way.
class KindsInPlay {
  public:
    std::set<std::string> classes;
    std::map<std::type_index, std::set<std::string>> kinds;

    template <class E>
    [[nodiscard]] bool Has(E id) const {
        auto it = kinds.find(typeid(E));
        return it != kinds.end() && it->second.count(NameOf(id)) > 0;
    }
    template <class E>
    void Add(E id) {
        if (kinds[typeid(E)].insert(NameOf(id)).second) added = true;
    }

    // The object and what lies under it.
    void Note(const eng::SceneObject& o, const eng::SceneObject* skip) {
        if (&o == skip) return;
        for (const auto& owned : o.components()) {
            const eng::Component* c = owned.get();
            const eng::ClassInfo* info = c->classInfo();
            if (!info) continue;
            if (classes.insert(info->name()).second) added = true;
            for (const eng::ClassInfo* i = info; i; i = i->base()) {
                for (const auto& setting : i->settings()) {
                    if (const auto value = setting->EnumValueOf(*c); value && !value->member.empty()) {
                        if (kinds[value->type].insert(value->member).second) added = true;
                    }
                }
            }
            Made(*c);
        }
        for (const eng::SceneObject* child : o.children())
            Note(*child, skip);
    }

    bool added = false;

  private:
    // What a component makes in its code rather than by a setting.
    void Made(const eng::Component& c) {
        if (const auto* spawn = dynamic_cast<const game::MonsterSpawn*>(&c); spawn && spawn->elemental) {
            for (const AssetManager::Element& e : AssetManager::kElements)
                Add(e.dummy);
        }
        if (const auto* rune = dynamic_cast<const game::RuneScript*>(&c)) Add(rune->GetEffect());
        if (const auto* bow = dynamic_cast<const game::CrossBowScript*>(&c)) Add(bow->GetEffect());
        if (const auto* turret = dynamic_cast<const game::CrossBowEffectScript*>(&c))
            Add(turret->GetArrowType());
        if (dynamic_cast<const game::BombItem*>(&c)) Add(Effect::Bomb);
        if (dynamic_cast<const game::HourglassScript*>(&c)) Add(Effect::Hourglass);
        if (dynamic_cast<const game::BaitItem*>(&c)) Add(Effect::Bait);
        if (dynamic_cast<const game::EggItem*>(&c)) {
            // A cloud of dust, then a random rune or a random monster of the first twelve kinds.
            Add(Effect::DustL);
            for (const AssetManager::Element& e : AssetManager::kElements)
                Add(e.rune);
            for (int m = 0; m < 12; ++m)
                Add(static_cast<Monster>(m));
        }
        if (const auto* pot = dynamic_cast<const game::BreakableObject*>(&c)) {
            Add(pot->IsElemental() ? pot->ElementalEffect() : Effect::Bricks);
        }
        const std::string& name = c.classInfo()->name();
        if (name == "ChestScript") Add(Effect::DustL);
        if (name == "StatsManager") Add(Effect::damageAlarm);
        if (name == "DoorScript") Add(Effect::LockPlayer);  // the padlock over a player without the key
        if (name == "KeyButton") Add(Effect::Key);  // the unlocking spark of the key button
        // A monster that an effect of its tag touches: magic turns it invisible, life into an egg.
        if (name == "EffectScript" && c.object().tag() == game::Tags::Magic) Add(Monster::Invisible);
        if (name == "EffectScript" && c.object().tag() == game::Tags::Life) Add(Item::Egg);
    }
};

class KindsInPlayTest : public GameTestWorld {};

// Every monster, item and effect kind and every component class the game registers is in play: placed in a
// room or a scene, or made during play from something that is. The kind below has nothing in the game that
// could ever make it, and says why.
TEST_F(KindsInPlayTest, EveryRegisteredKindIsPlacedInARoomOrMadeByWhatIs) {
    KindsInPlay play;
    for (const char* scene : {"Homescreen", "GameScene", "Tutorial"}) {
        world.LoadSceneNow(scene);
        const game::GameMaster* hub = game::GameMaster::master.get();
        const eng::SceneObject* poolParent = hub && hub->assets ? hub->assets->pools.get() : nullptr;
        for (eng::SceneObject* root : world.roots())
            play.Note(*root, poolParent);
        // The pool copies of the kinds in play, until nothing more comes into play.
        const game::PoolManager* pools = hub ? hub->pools : nullptr;
        if (!pools) continue;
        std::set<const eng::SceneObject*> noted;
        do {
            play.added = false;
            auto noteCopy = [&](const game::Pool* pool) {
                const eng::SceneObject* copy = pool && pool->size() > 0 ? pool->copy(0) : nullptr;
                if (copy && noted.insert(copy).second) play.Note(*copy, nullptr);
            };
            for (int m = 0; m < static_cast<int>(Monster::nIDs); ++m)
                if (play.Has(static_cast<Monster>(m))) noteCopy(pools->PoolOf(static_cast<Monster>(m)));
            for (int i = 0; i < static_cast<int>(Item::nIDs); ++i)
                if (play.Has(static_cast<Item>(i))) noteCopy(pools->PoolOf(static_cast<Item>(i)));
            for (int e = 0; e < static_cast<int>(Effect::nIDs); ++e)
                if (play.Has(static_cast<Effect>(e))) noteCopy(pools->PoolOf(static_cast<Effect>(e)));
        } while (play.added);
    }

    // Nothing in the game can make these: no template holds them, or no code releases them (none today).
    const std::map<std::string, std::string> nothingMakes = {};
    auto check = [&](const char* what, const std::string& kind, bool inPlay) {
        if (nothingMakes.count(kind)) return;
        EXPECT_TRUE(inPlay) << what << " " << kind << " is never in play";
    };
    for (int m = 0; m < static_cast<int>(Monster::nIDs); ++m)
        check("monster", NameOf(static_cast<Monster>(m)), play.Has(static_cast<Monster>(m)));
    for (int i = 0; i < static_cast<int>(Item::nIDs); ++i)
        check("item", NameOf(static_cast<Item>(i)), play.Has(static_cast<Item>(i)));
    for (int e = 0; e < static_cast<int>(Effect::nIDs); ++e)
        check("effect", NameOf(static_cast<Effect>(e)), play.Has(static_cast<Effect>(e)));
    // A class is in play with a class in play that inherits its settings and behaviour (the item scripts).
    eng::Registry registered;
    game::RegisterAll(registered);
    std::set<std::string> classes = play.classes;
    for (const auto& info : registered.classes()) {
        if (!classes.count(info->name())) continue;
        for (const eng::ClassInfo* base = info->base(); base; base = base->base())
            classes.insert(base->name());
    }
    for (const auto& info : registered.classes())
        check("component", info->name(), classes.count(info->name()) > 0);
    // The exceptions stay true: once something makes one of them, it leaves the list.
    for (const auto& [kind, why] : nothingMakes) {
        const bool made = play.classes.count(kind) || play.kinds[typeid(Item)].count(kind) ||
                          play.kinds[typeid(Effect)].count(kind);
        EXPECT_FALSE(made) << kind << " is in play now: take it off the list (" << why << ")";
    }
}

}  // namespace
