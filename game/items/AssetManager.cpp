/*
 * Creates the player and the pool parent and keeps the scene references that other code reaches
 * through the hub. Init starts with SummonPlayer, which checks the chosen skin, instantiates its
 * template and hands the player to the targeter. A separate table ties each rune to its tag,
 * items, effects and dummy monster, and GetElement and ElementTag read it by index. TouchManager's
 * Init reads `canvas`, so Init here has to run first for the joystick to be made.
 */
#include "game/items/AssetManager.h"

#include <iterator>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/items/Tags.h"
#include "game/ui/HealthbarScript.h"

namespace game {

namespace {

using Skin = AssetManager::SkinIDs;
using Item = AssetManager::ItemIDs;
using Effect = AssetManager::EffectIDs;
using Monster = AssetManager::MonsterIDs;
using Rune = AssetManager::RuneIDs;

// Relies on nIDs standing last and the values counting up from 0, so that its value is the number
// of real members.
template <class E>
constexpr size_t CountOf() {
    return static_cast<size_t>(E::nIDs);
}

// Data files name enumeration members by name: every real member needs one, nIDs none.
static_assert(std::size(eng::EnumNames<Skin>::names) == CountOf<Skin>());
static_assert(std::size(eng::EnumNames<Monster>::names) == CountOf<Monster>());
static_assert(std::size(eng::EnumNames<Item>::names) == CountOf<Item>());
static_assert(std::size(eng::EnumNames<Effect>::names) == CountOf<Effect>());
static_assert(std::size(eng::EnumNames<Rune>::names) == CountOf<Rune>());
// Stops the build when a member is inserted or moved so that these numbers shift.
static_assert(static_cast<int>(Effect::EnergyArrow) == 25 && static_cast<int>(Effect::LifeArrow) == 26);
static_assert(static_cast<int>(Effect::damageAlarm) == 30 && CountOf<Effect>() == 31);

}  // namespace

// Rows must follow the order of RuneIDs, because GetElement indexes by the enum value and never
// compares the first column. With the Water and Life rows swapped, Life would get the Cold tag. A
// new rune needs its own row, or its index would run past the end.
const AssetManager::Element AssetManager::kElements[] = {
    {Rune::Fire, Tags::Heat, Item::FireRune, Item::FireCrossBow, Effect::FireWave, Effect::FireCrossBow,
     Effect::FireArrow, Monster::DummyFire},
    {Rune::Water, Tags::Cold, Item::WaterRune, Item::WaterCrossBow, Effect::WaterWave, Effect::WaterCrossBow,
     Effect::WaterArrow, Monster::DummyWater},
    {Rune::Life, Tags::Life, Item::LifeRune, Item::LifeCrossBow, Effect::LifeWave, Effect::LifeCrossBow,
     Effect::LifeArrow, Monster::DummyLife},
    {Rune::Energy, Tags::Energy, Item::EnergyRune, Item::EnergyCrossBow, Effect::EnergyWave,
     Effect::EnergyCrossBow, Effect::EnergyArrow, Monster::DummyEnergy},
    {Rune::Psy, Tags::Magic, Item::PsyRune, Item::PsyCrossBow, Effect::PsyWave, Effect::PsyCrossBow,
     Effect::PsyArrow, Monster::DummyPsy},
};

const AssetManager::Element* AssetManager::GetElement(RuneIDs element) {
    const int i = static_cast<int>(element);
    if (i < 0 || i >= static_cast<int>(RuneIDs::nIDs)) return nullptr;
    return &kElements[i];
}

std::string_view AssetManager::ElementTag(RuneIDs element) {
    const Element* e = GetElement(element);
    // An element out of range gets Tags::Finish, so callers receive a tag without testing for
    // null.
    return e ? e->tag : Tags::Finish;
}

eng::Vec3 AssetManager::PlayerForward() const {
    return playerMotor ? playerMotor->GetForward() : eng::Vec3(0.0f, 1.0f, 0.0f);
}

void AssetManager::Init() {
    SummonPlayer();
    mainCam = eng::Camera::Main(world());
    health = world().FindFirst<HealthbarScript>();
    canvas = world().FindFirst<eng::Canvas>();
    // When this is null, StepScript passes a null parent for the objects it lets go.
    pools = parentTemplate ? &world().Instantiate(*parentTemplate) : nullptr;
}

void AssetManager::SummonPlayer() {
    const GameManager* gm = GameManager::gm.get();
    SkinIDs skin = gm ? gm->skin : SkinIDs::Norbert;
    const int i = static_cast<int>(skin);
    // The index is tested before `bought` is read: with 3 entries, skin 5 counts as not owned and
    // gives way to Norbert, who needs no purchase.
    const bool owned = !gm || (i >= 0 && static_cast<size_t>(i) < gm->bought.size() && gm->bought[i]);
    if (i < 0 || skin >= SkinIDs::nIDs || !owned) skin = SkinIDs::Norbert;
    eng::SceneObject* created = InstantiatePlayer(skin);
    // A skin whose template the scene lacks gives way to the first skin rather than leave the run without a
    // player.
    if (!created && skin != SkinIDs::Norbert) created = InstantiatePlayer(SkinIDs::Norbert);
    player = created;
    GameMaster* hub = GameMaster::master.get();
    // Set after the fallback, so the targeter gets the player really created, or null when neither
    // template exists.
    if (hub && hub->targeter) hub->targeter->target = player;
    playerMotor = created ? created->GetComponent<CharacterMotor>() : nullptr;
}

eng::SceneObject* AssetManager::InstantiatePlayer(SkinIDs id) {
    const eng::TemplateRef t = SkinTemplate(id);
    // Null tells SummonPlayer that the scene lacks this skin's template, which is what triggers
    // its second try.
    return t ? &world().Instantiate(*t) : nullptr;
}

eng::TemplateRef AssetManager::SkinTemplate(SkinIDs id) const {
    switch (id) {
        case SkinIDs::Norbert:
            return norbertTemplate;
        case SkinIDs::Darkalot:
            return darkalotTemplate;
        case SkinIDs::SirLove:
            return sirLoveTemplate;
        case SkinIDs::Wolfgang:
            return wolfgangTemplate;
        case SkinIDs::Merlin:
            return merlinTemplate;
        case SkinIDs::Cosplayer:
            return cosplayerTemplate;
        case SkinIDs::CosplayerFire:
            return cosplayerFireTemplate;
        case SkinIDs::CosplayerWater:
            return cosplayerWaterTemplate;
        case SkinIDs::CosplayerLife:
            return cosplayerLifeTemplate;
        case SkinIDs::CosplayerEnergy:
            return cosplayerEnergyTemplate;
        case SkinIDs::CosplayerPsy:
            return cosplayerPsyTemplate;
        case SkinIDs::KapuKaka:
            return kapukakaTemplate;
        case SkinIDs::Nene:
            return neneTemplate;
        // Named instead of using a default, so that compilers can warn when a new skin has no
        // case.
        case SkinIDs::nIDs:
            break;
    }
    return nullptr;
}

}  // namespace game
