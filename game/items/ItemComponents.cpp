/*
 * Describes the item, pickup and effect components to the engine's registry: each class gets the
 * name data files know it by, its settings with the defaults their headers refer to, and in a few
 * cases operations that can be named. A setting ties a string to a pointer to a data member, so a
 * value travels from that name straight into the component's field. Rules on values sit beside the
 * setting they guard and answer with an error text, empty when the value is fine. Item kinds are
 * registered after their base and then linked to it. State that a component builds up during play,
 * such as timers, targets or the held item, is not registered.
 */
#include <string>
#include <utility>

#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "game/core/CoreComponents.h"
#include "game/items/AssetManager.h"
#include "game/items/CrossBowEffectScript.h"
#include "game/items/BreakableObject.h"
#include "game/items/EffectScript.h"
#include "game/items/EffectSound.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/ItemScript.h"
#include "game/items/PickupBob.h"
#include "game/items/PoolManager.h"

namespace game {

// The components declare this function a friend, which is what lets it name private members such
// as EffectScript::bStatic or ItemSpawn::type. Moving such a registration into a helper, or
// changing this signature or namespace, stops it compiling until the classes befriend the new
// function.
void RegisterItemComponents(eng::Registry& registry) {
    auto assets = registry.Register<AssetManager>("AssetManager");
    // Stands apart from the table below, so the loop's pool rule is not applied to it. The
    // registration is kept in a variable because the loop goes on adding fields to it.
    assets.Field("parentTemplate", &AssetManager::parentTemplate, nullptr);
    // Each row pairs the name used in data with the member of the same name. The compiler catches
    // a wrong member but not a wrong string or a row pointing at its neighbour's member, so a new
    // template needs both halves checked by eye. A template member left out of the table gets no
    // setting from here.
    const std::pair<const char*, eng::TemplateRef AssetManager::*> templates[] = {
        {"norbertTemplate", &AssetManager::norbertTemplate},
        {"darkalotTemplate", &AssetManager::darkalotTemplate},
        {"sirLoveTemplate", &AssetManager::sirLoveTemplate},
        {"wolfgangTemplate", &AssetManager::wolfgangTemplate},
        {"merlinTemplate", &AssetManager::merlinTemplate},
        {"cosplayerTemplate", &AssetManager::cosplayerTemplate},
        {"cosplayerFireTemplate", &AssetManager::cosplayerFireTemplate},
        {"cosplayerWaterTemplate", &AssetManager::cosplayerWaterTemplate},
        {"cosplayerLifeTemplate", &AssetManager::cosplayerLifeTemplate},
        {"cosplayerEnergyTemplate", &AssetManager::cosplayerEnergyTemplate},
        {"cosplayerPsyTemplate", &AssetManager::cosplayerPsyTemplate},
        {"kapukakaTemplate", &AssetManager::kapukakaTemplate},
        {"neneTemplate", &AssetManager::neneTemplate},
        {"dummyTemplate", &AssetManager::dummyTemplate},
        {"fireDummyTemplate", &AssetManager::fireDummyTemplate},
        {"waterDummyTemplate", &AssetManager::waterDummyTemplate},
        {"lifeDummyTemplate", &AssetManager::lifeDummyTemplate},
        {"energyDummyTemplate", &AssetManager::energyDummyTemplate},
        {"psyDummyTemplate", &AssetManager::psyDummyTemplate},
        {"candleTemplate", &AssetManager::candleTemplate},
        {"bomberTemplate", &AssetManager::bomberTemplate},
        {"patreonTemplate", &AssetManager::patreonTemplate},
        {"invisibleTemplate", &AssetManager::invisibleTemplate},
        {"instantFireTemplate", &AssetManager::instantFireTemplate},
        {"eggTemplate", &AssetManager::eggTemplate},
        {"hourGlassTemplate", &AssetManager::hourGlassTemplate},
        {"bombTemplate", &AssetManager::bombTemplate},
        {"hourGlassSuperTemplate", &AssetManager::hourGlassSuperTemplate},
        {"hourGlassUltraTemplate", &AssetManager::hourGlassUltraTemplate},
        {"keyTemplate", &AssetManager::keyTemplate},
        {"fireCrossBowTemplate", &AssetManager::fireCrossBowTemplate},
        {"waterCrossBowTemplate", &AssetManager::waterCrossBowTemplate},
        {"lifeCrossBowTemplate", &AssetManager::lifeCrossBowTemplate},
        {"energyCrossBowTemplate", &AssetManager::energyCrossBowTemplate},
        {"psyCrossBowTemplate", &AssetManager::psyCrossBowTemplate},
        {"fireRuneTemplate", &AssetManager::fireRuneTemplate},
        {"waterRuneTemplate", &AssetManager::waterRuneTemplate},
        {"lifeRuneTemplate", &AssetManager::lifeRuneTemplate},
        {"energyRuneTemplate", &AssetManager::energyRuneTemplate},
        {"psyRuneTemplate", &AssetManager::psyRuneTemplate},
        {"diamondTemplate", &AssetManager::diamondTemplate},
        {"fireBallTemplate", &AssetManager::fireBallTemplate},
        {"fireBall2Template", &AssetManager::fireBall2Template},
        {"explosionTemplate", &AssetManager::explosionTemplate},
        {"fireCrackerTemplate", &AssetManager::fireCrackerTemplate},
        {"dustLargeTemplate", &AssetManager::dustLargeTemplate},
        {"dustMediumTemplate", &AssetManager::dustMediumTemplate},
        {"dustSmallTemplate", &AssetManager::dustSmallTemplate},
        {"timeEffectTemplate", &AssetManager::timeEffectTemplate},
        {"bricksTemplate", &AssetManager::bricksTemplate},
        {"baitTemplate", &AssetManager::baitTemplate},
        {"bombEffectTemplate", &AssetManager::bombEffectTemplate},
        {"lightBallTemplate", &AssetManager::lightBallTemplate},
        {"unlockEffectTemplate", &AssetManager::unlockEffectTemplate},
        {"acidEffectTemplate", &AssetManager::acidEffectTemplate},
        {"fireWaveTemplate", &AssetManager::fireWaveTemplate},
        {"waterWaveTemplate", &AssetManager::waterWaveTemplate},
        {"lifeWaveTemplate", &AssetManager::lifeWaveTemplate},
        {"energyWaveTemplate", &AssetManager::energyWaveTemplate},
        {"psyWaveTemplate", &AssetManager::psyWaveTemplate},
        {"fireCrossbowEffectTemplate", &AssetManager::fireCrossbowEffectTemplate},
        {"waterCrossbowEffectTemplate", &AssetManager::waterCrossbowEffectTemplate},
        {"energyCrossbowEffectTemplate", &AssetManager::energyCrossbowEffectTemplate},
        {"lifeCrossbowEffectTemplate", &AssetManager::lifeCrossbowEffectTemplate},
        {"psyCrossbowEffectTemplate", &AssetManager::psyCrossbowEffectTemplate},
        {"fireArrowEffectTemplate", &AssetManager::fireArrowEffectTemplate},
        {"waterArrowEffectTemplate", &AssetManager::waterArrowEffectTemplate},
        {"lifeArrowEffectTemplate", &AssetManager::lifeArrowEffectTemplate},
        {"energyArrowEffectTemplate", &AssetManager::energyArrowEffectTemplate},
        {"psyArrowEffectTemplate", &AssetManager::psyArrowEffectTemplate},
        {"lockPlayerTemplate", &AssetManager::lockPlayerTemplate},
        {"damageAlarmTemplate", &AssetManager::damageAlarmTemplate},
        {"instantFireIconTemplate", &AssetManager::instantFireIconTemplate},
        {"bombIconTemplate", &AssetManager::bombIconTemplate},
        {"keyIconTemplate", &AssetManager::keyIconTemplate},
        {"fireIconTemplate", &AssetManager::fireIconTemplate},
        {"waterIconTemplate", &AssetManager::waterIconTemplate},
        {"lifeIconTemplate", &AssetManager::lifeIconTemplate},
        {"energyIconTemplate", &AssetManager::energyIconTemplate},
        {"psyIconTemplate", &AssetManager::psyIconTemplate},
        {"fireCrossbowIconTemplate", &AssetManager::fireCrossbowIconTemplate},
        {"waterCrossbowIconTemplate", &AssetManager::waterCrossbowIconTemplate},
        {"lifeCrossbowIconTemplate", &AssetManager::lifeCrossbowIconTemplate},
        {"energyCrossbowIconTemplate", &AssetManager::energyCrossbowIconTemplate},
        {"psyCrossbowIconTemplate", &AssetManager::psyCrossbowIconTemplate},
        {"brickIconTemplate", &AssetManager::brickIconTemplate},
        {"joystickTemplate", &AssetManager::joystickTemplate},
    };
    // Every template is optional data: an absent one leaves its field empty. A template that fills a pool
    // must be active, since a pool relies on each copy's creation running when the copy is made.
    for (const auto& [name, member] : templates) {
        // PoolManager decides by member, not by name, which templates fill a pool, so this loop
        // needs no second list that could drift from the pools.
        if (PoolManager::FillsPool(member)) {
            assets.Checked(name, member, eng::TemplateRef(nullptr), [](const eng::TemplateRef& t) {
                // The condition groups as (!t || t->active): an absent template passes before
                // anything is read through it, and the error branch is reached only with a real
                // but inactive template, so reading its name there is valid.
                return !t || t->active ? std::string()
                                       : "template \"" + t->name + "\" fills a pool and must be active";
            });
        } else {
            assets.Field(name, member, nullptr);
        }
    }
    // The number of copies defaults to 5. 0 is accepted and -1 is refused with the message; there
    // is no upper limit here.
    registry.Register<PoolManager>("PoolManager")
        .Checked("iStdPoolSize", &PoolManager::iStdPoolSize, 5, [](const int& size) {
            return size >= 0 ? std::string() : std::string("expected a number of copies of 0 or more");
        });
    // Has no settings, since the slot and the key flag are filled in play. Both operations take no
    // arguments, which is why UseItemForPlayer is offered and not UseItem, which needs a position
    // and a direction.
    registry.Register<InventoryManager>("InventoryManager")
        .Op("UseItemForPlayer", &InventoryManager::UseItemForPlayer)
        .Op("UseKey", &InventoryManager::UseKey);

    // Must name its id in data unless it is an HourglassN, the default. With bInstantUse left
    // false the item goes into the slot, and only if the slot is empty.
    registry.Register<ItemScript>("ItemScript")
        .Field("id", &ItemScript::id, ItemScript::ItemIDs::HourglassN)
        .Field("bInstantUse", &ItemScript::bInstantUse, false);
    // Each item kind takes two steps, its own registration and then the link to ItemScript, the
    // type through which Interactable and InventoryManager hold any item. "id" and "bInstantUse"
    // are registered on the base alone, so a new kind needs the link as well as its name.
    registry.Register<BaitItem>("BaitItem");
    registry.Inherit<BaitItem, ItemScript>();
    registry.Register<BombItem>("BombItem");
    registry.Inherit<BombItem, ItemScript>();
    registry.Register<BrickScript>("BrickScript");
    registry.Inherit<BrickScript, ItemScript>();
    registry.Register<CrossBowScript>("CrossBowScript");
    registry.Inherit<CrossBowScript, ItemScript>();
    // Starts at 20 and is bounded by 0 and 100.
    registry.Register<EggItem>("EggItem").Ranged("chance", &EggItem::chance, 20, 0, 100);
    registry.Inherit<EggItem, ItemScript>();
    registry.Register<HourglassScript>("HourglassScript")
        .Field("fTimeBonus", &HourglassScript::fTimeBonus, 10.0f, eng::Unit::Seconds);
    registry.Inherit<HourglassScript, ItemScript>();
    registry.Register<RuneScript>("RuneScript");
    registry.Inherit<RuneScript, ItemScript>();

    // Height and period carry units; fScale is a plain factor and so has none.
    registry.Register<PickupBob>("PickupBob")
        .Field("fHeight", &PickupBob::fHeight, 0.12f, eng::Unit::Units)
        .Field("fPeriod", &PickupBob::fPeriod, 0.9f, eng::Unit::Seconds)
        .Field("fScale", &PickupBob::fScale, 1.3f);
    // With the defaults this is the wrapper of an item that does not grow back: fRespawnTime
    // matters only once bRespawning is set. A coin or key without an item needs bCollectable to
    // vanish at the player's touch. The item itself is no setting, because OnSetUp finds it.
    registry.Register<Interactable>("Interactable")
        .Field("bCollectable", &Interactable::bCollectable, false)
        .Field("bRespawning", &Interactable::bRespawning, false)
        .Field("fRespawnTime", &Interactable::fRespawnTime, 10.0f, eng::Unit::Seconds);
    // The pickup appears a quarter of "forward" away, so the default (0, 1, 0) puts it 0.25 units
    // above the spawner, and a longer vector moves it further out. With the default cooldown the
    // first one comes after one second of unpaused play.
    registry
        .Register<ItemSpawn>("ItemSpawn")
        // "type" names the component class in data files, so the kind is written "itemType".
        .Field("itemType", &ItemSpawn::type, AssetManager::ItemIDs::Egg)
        .Field("forward", &ItemSpawn::forward, eng::Vec3(0.0f, 1.0f, 0.0f))
        .Field("fCoolDownTime", &ItemSpawn::fCoolDownTime, 1.0f, eng::Unit::Seconds);
    // The default count of 0 suits a chest with monsters placed inside, which are counted instead.
    // A chest without any needs a count of at least 1 in data, or it stays shut.
    registry.Register<ChestScript>("ChestScript")
        .Ranged("iMonsterCount", &ChestScript::iMonsterCount, 0, 0, 1000)
        .Field("reward", &ChestScript::reward, AssetManager::ItemIDs::Key);

    // Nothing to set: the detection radius is a compile-time constant and the target list is
    // filled in play.
    registry.Register<AimingManager>("AimingManager");
    // fAngularSpeed is a fraction of the remaining angle per second, not degrees. At 180, a frame
    // of 1/60 s gives 180 / 60 = 3, more than the whole remaining turn of 1; a visibly gradual
    // turn needs a far smaller value, such as 6, which gives 0.1 per frame.
    registry.Register<CrossBowEffectScript>("CrossBowEffectScript")
        .Field("element", &CrossBowEffectScript::element, AssetManager::RuneIDs::Fire)
        .Field("fCoolDown", &CrossBowEffectScript::fCoolDown, 1.0f, eng::Unit::Seconds)
        .Field("fAngularSpeed", &CrossBowEffectScript::fAngularSpeed, 180.0f, eng::Unit::PerSecond);

    using Effect = AssetManager::EffectIDs;
    // The defaults make a hostile projectile that touches end but time does not: without
    // bDieItself it flies on after fLifePeriod. With bDieItself it covers about 2 units/s x 1 s =
    // 2 units. fGrowthScale is added to 1, so 2 ends at scale 3, passing 2 at half its life, and
    // it counts only with bGrowth. Likewise "effect" is used only with bEffectOnDeath.
    registry.Register<EffectScript>("EffectScript")
        .Field("bStatic", &EffectScript::bStatic, false)
        .Field("bTeleportable", &EffectScript::bTeleportable, false)
        .Field("bFriendly", &EffectScript::bFriendly, false)
        .Field("fSpeed", &EffectScript::fSpeed, 2.0f, eng::Unit::UnitsPerSecond)
        .Field("fLifePeriod", &EffectScript::fLifePeriod, 1.0f, eng::Unit::Seconds)
        .Field("bGrowth", &EffectScript::bGrowth, false)
        .Field("fGrowthScale", &EffectScript::fGrowthScale, 2.0f)
        .Field("bDieItself", &EffectScript::bDieItself, false)
        .Field("bResetTarget", &EffectScript::bResetTarget, false)
        .Field("bEffectOnDeath", &EffectScript::bEffectOnDeath, false)
        .Field("effect", &EffectScript::effect, Effect::DustS)
        .Op("Die", &EffectScript::Die);
    // Breaks into bricks by default; "element" has no say until "elemental" is true.
    registry.Register<BreakableObject>("BreakableObject")
        .Field("breakable", &BreakableObject::breakable, true)
        .Field("elemental", &BreakableObject::elemental, false)
        .Field("element", &BreakableObject::element, AssetManager::RuneIDs::Fire)
        .Op("Die", &BreakableObject::Die);
    // The default suits a blast, so an effect with another sound has to name it in data.
    registry.Register<EffectSound>("EffectSound")
        .Field("sound", &EffectSound::sound, SoundManager::Explosion);
}

}  // namespace game
