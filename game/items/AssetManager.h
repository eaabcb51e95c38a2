#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "game/core/Manager.h"

namespace eng {
class Camera;
class Canvas;
class SceneObject;
}  // namespace eng

namespace game {

class CharacterMotor;
class HealthbarScript;

// The catalogue of the game scene: one template for every kind of object made at run time, the identifier
// enumerations by which the rest of the game names skins, monsters, items, effects and elements, and the
// scene's key objects (the player and its motor, the main camera, the heart display, the canvas, the pool
// parent). It sits on the hub's object; the hub calls Init first among its managers.
class AssetManager : public Manager {
  public:
    // Playable skins, chosen in the closet and kept by the persistent manager.
    enum class SkinIDs : int32_t {
        Norbert,
        Darkalot,
        SirLove,
        Wolfgang,
        Merlin,
        Cosplayer,
        CosplayerFire,
        CosplayerWater,
        CosplayerLife,
        CosplayerEnergy,
        CosplayerPsy,
        KapuKaka,
        Nene,
        nIDs
    };
    // Monsters and other non-player characters. Spear and Sleeper have no template: they are only placed in
    // rooms by hand.
    enum class MonsterIDs : int32_t {
        Dummy,
        Candle,
        Bomber,
        Spear,
        Sleeper,
        Patreon,
        DummyFire,
        DummyWater,
        DummyEnergy,
        DummyLife,
        DummyPsy,
        Invisible,
        nIDs
    };
    // Items (the id of every item script). BombS, BombU and Brick have no pooled template.
    enum class ItemIDs : int32_t {
        HourglassN,
        HourglassS,
        HourglassU,
        InstantFire,
        BombN,
        BombS,
        BombU,
        Egg,
        Key,
        FireRune,
        WaterRune,
        LifeRune,
        EnergyRune,
        PsyRune,
        FireCrossBow,
        WaterCrossBow,
        LifeCrossBow,
        EnergyCrossBow,
        PsyCrossBow,
        Diamond,
        Brick,
        nIDs
    };
    // Effects. The turrets run Fire, Water, Life, Energy, Psy but the arrows Fire, Water, Energy, Life, Psy;
    // damageAlarm is spelled with a lower-case initial.
    enum class EffectIDs : int32_t {
        FireBall,
        Explosion,
        Bait,
        Hourglass,
        DustL,
        DustM,
        DustS,
        Bricks,
        Bomb,
        LightBall,
        Key,
        FireCracker,
        Acid,
        FireWave,
        WaterWave,
        LifeWave,
        EnergyWave,
        PsyWave,
        FireCrossBow,
        WaterCrossBow,
        LifeCrossBow,
        EnergyCrossBow,
        PsyCrossBow,
        FireArrow,
        WaterArrow,
        EnergyArrow,
        LifeArrow,
        PsyArrow,
        LockPlayer,
        FireBall2,
        damageAlarm,
        nIDs
    };
    // The five elements.
    enum class RuneIDs : int32_t { Fire, Water, Life, Energy, Psy, nIDs };

    // What belongs to one element. Rune item to wave effect is +4, crossbow item to turret effect is +4 and
    // element to wave effect is +13; arrows and dummies put Energy before Life, so they come from this table.
    struct Element {
        RuneIDs element;
        std::string_view tag;  // opens the portal of this element; drives the elemental reactions
        ItemIDs rune;
        ItemIDs crossBow;
        EffectIDs wave;
        EffectIDs turret;
        EffectIDs arrow;
        MonsterIDs dummy;
    };
    static const Element kElements[static_cast<int>(RuneIDs::nIDs)];

    // The element's row; nullptr for a value outside the five.
    [[nodiscard]] static const Element* GetElement(RuneIDs element);
    // The element's contact tag; "Finish" for a value outside the five.
    [[nodiscard]] static std::string_view ElementTag(RuneIDs element);

    // Scene references, filled by Init and SummonPlayer.
    eng::Ref<eng::SceneObject> player;
    eng::Ref<CharacterMotor> playerMotor;
    eng::Ref<eng::Camera> mainCam;
    // The scene's heart display (the first HealthbarScript); empty when the scene has none.
    eng::Ref<HealthbarScript> health;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::SceneObject> pools;
    // Where the player faces: its motor's heading, or up while there is no motor.
    [[nodiscard]] eng::Vec3 PlayerForward() const;

    // Skins, in SkinIDs order.
    eng::TemplateRef norbertTemplate = nullptr;
    eng::TemplateRef darkalotTemplate = nullptr;
    eng::TemplateRef sirLoveTemplate = nullptr;
    eng::TemplateRef wolfgangTemplate = nullptr;
    eng::TemplateRef merlinTemplate = nullptr;
    eng::TemplateRef cosplayerTemplate = nullptr;
    eng::TemplateRef cosplayerFireTemplate = nullptr;
    eng::TemplateRef cosplayerWaterTemplate = nullptr;
    eng::TemplateRef cosplayerLifeTemplate = nullptr;
    eng::TemplateRef cosplayerEnergyTemplate = nullptr;
    eng::TemplateRef cosplayerPsyTemplate = nullptr;
    eng::TemplateRef kapukakaTemplate = nullptr;
    eng::TemplateRef neneTemplate = nullptr;

    // Monsters (pooled).
    eng::TemplateRef dummyTemplate = nullptr;
    eng::TemplateRef fireDummyTemplate = nullptr;
    eng::TemplateRef waterDummyTemplate = nullptr;
    eng::TemplateRef lifeDummyTemplate = nullptr;
    eng::TemplateRef energyDummyTemplate = nullptr;
    eng::TemplateRef psyDummyTemplate = nullptr;
    eng::TemplateRef candleTemplate = nullptr;
    eng::TemplateRef bomberTemplate = nullptr;
    eng::TemplateRef patreonTemplate = nullptr;
    eng::TemplateRef invisibleTemplate = nullptr;

    // Items (pooled).
    eng::TemplateRef instantFireTemplate = nullptr;
    eng::TemplateRef eggTemplate = nullptr;
    eng::TemplateRef hourGlassTemplate = nullptr;
    eng::TemplateRef bombTemplate = nullptr;
    eng::TemplateRef hourGlassSuperTemplate = nullptr;
    eng::TemplateRef hourGlassUltraTemplate = nullptr;
    eng::TemplateRef keyTemplate = nullptr;
    eng::TemplateRef fireCrossBowTemplate = nullptr;
    eng::TemplateRef waterCrossBowTemplate = nullptr;
    eng::TemplateRef lifeCrossBowTemplate = nullptr;
    eng::TemplateRef energyCrossBowTemplate = nullptr;
    eng::TemplateRef psyCrossBowTemplate = nullptr;
    eng::TemplateRef fireRuneTemplate = nullptr;
    eng::TemplateRef waterRuneTemplate = nullptr;
    eng::TemplateRef lifeRuneTemplate = nullptr;
    eng::TemplateRef energyRuneTemplate = nullptr;
    eng::TemplateRef psyRuneTemplate = nullptr;
    eng::TemplateRef diamondTemplate = nullptr;

    // Effects (pooled).
    eng::TemplateRef fireBallTemplate = nullptr;
    eng::TemplateRef fireBall2Template = nullptr;
    eng::TemplateRef explosionTemplate = nullptr;
    eng::TemplateRef fireCrackerTemplate = nullptr;
    eng::TemplateRef dustLargeTemplate = nullptr;
    eng::TemplateRef dustMediumTemplate = nullptr;
    eng::TemplateRef dustSmallTemplate = nullptr;
    eng::TemplateRef timeEffectTemplate = nullptr;
    eng::TemplateRef bricksTemplate = nullptr;
    eng::TemplateRef baitTemplate = nullptr;
    eng::TemplateRef bombEffectTemplate = nullptr;
    eng::TemplateRef lightBallTemplate = nullptr;
    eng::TemplateRef unlockEffectTemplate = nullptr;
    eng::TemplateRef acidEffectTemplate = nullptr;
    eng::TemplateRef fireWaveTemplate = nullptr;
    eng::TemplateRef waterWaveTemplate = nullptr;
    eng::TemplateRef lifeWaveTemplate = nullptr;
    eng::TemplateRef energyWaveTemplate = nullptr;
    eng::TemplateRef psyWaveTemplate = nullptr;
    eng::TemplateRef fireCrossbowEffectTemplate = nullptr;
    eng::TemplateRef waterCrossbowEffectTemplate = nullptr;
    eng::TemplateRef energyCrossbowEffectTemplate = nullptr;
    eng::TemplateRef lifeCrossbowEffectTemplate = nullptr;
    eng::TemplateRef psyCrossbowEffectTemplate = nullptr;
    eng::TemplateRef fireArrowEffectTemplate = nullptr;
    eng::TemplateRef waterArrowEffectTemplate = nullptr;
    eng::TemplateRef lifeArrowEffectTemplate = nullptr;
    eng::TemplateRef energyArrowEffectTemplate = nullptr;
    eng::TemplateRef psyArrowEffectTemplate = nullptr;
    eng::TemplateRef lockPlayerTemplate = nullptr;
    eng::TemplateRef damageAlarmTemplate = nullptr;

    // HUD icons, instantiated once each under the canvas.
    eng::TemplateRef instantFireIconTemplate = nullptr;
    eng::TemplateRef bombIconTemplate = nullptr;
    eng::TemplateRef keyIconTemplate = nullptr;
    eng::TemplateRef fireIconTemplate = nullptr;
    eng::TemplateRef waterIconTemplate = nullptr;
    eng::TemplateRef lifeIconTemplate = nullptr;
    eng::TemplateRef energyIconTemplate = nullptr;
    eng::TemplateRef psyIconTemplate = nullptr;
    eng::TemplateRef fireCrossbowIconTemplate = nullptr;
    eng::TemplateRef waterCrossbowIconTemplate = nullptr;
    eng::TemplateRef lifeCrossbowIconTemplate = nullptr;
    eng::TemplateRef energyCrossbowIconTemplate = nullptr;
    eng::TemplateRef psyCrossbowIconTemplate = nullptr;
    eng::TemplateRef brickIconTemplate = nullptr;

    // The on-screen joystick, instantiated under the canvas by the touch input.
    eng::TemplateRef joystickTemplate = nullptr;

    // Summons the player, then finds the main camera, the heart display and the canvas, and makes the pool
    // parent last.
    void Init() override;
    // Creates the player from the persistent skin choice and makes it the monsters' target. A skin value
    // outside the thirteen (a damaged save), a skin that is not owned or one whose template is not set
    // falls back to the first skin, so a run always has a player and never an unowned one.
    void SummonPlayer();
    // A new root copy of the skin's template, where the template places it; nullptr for a value outside
    // 0..12 or a skin whose template is not set.
    eng::SceneObject* InstantiatePlayer(SkinIDs id);
    // The template of a skin; nullptr outside 0..12.
    [[nodiscard]] eng::TemplateRef SkinTemplate(SkinIDs id) const;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    eng::TemplateRef parentTemplate = nullptr;
};

}  // namespace game

template <>
struct eng::EnumNames<game::AssetManager::SkinIDs> {
    static constexpr const char* names[] = {
        "Norbert",       "Darkalot",       "SirLove",       "Wolfgang",        "Merlin",       "Cosplayer",
        "CosplayerFire", "CosplayerWater", "CosplayerLife", "CosplayerEnergy", "CosplayerPsy", "KapuKaka",
        "Nene"};
};
template <>
struct eng::EnumNames<game::AssetManager::MonsterIDs> {
    static constexpr const char* names[] = {"Dummy",       "Candle",    "Bomber",    "Spear",
                                            "Sleeper",     "Patreon",   "DummyFire", "DummyWater",
                                            "DummyEnergy", "DummyLife", "DummyPsy",  "Invisible"};
};
template <>
struct eng::EnumNames<game::AssetManager::ItemIDs> {
    static constexpr const char* names[] = {
        "HourglassN",  "HourglassS", "HourglassU",   "InstantFire",   "BombN",        "BombS",
        "BombU",       "Egg",        "Key",          "FireRune",      "WaterRune",    "LifeRune",
        "EnergyRune",  "PsyRune",    "FireCrossBow", "WaterCrossBow", "LifeCrossBow", "EnergyCrossBow",
        "PsyCrossBow", "Diamond",    "Brick"};
};
template <>
struct eng::EnumNames<game::AssetManager::EffectIDs> {
    static constexpr const char* names[] = {
        "FireBall",     "Explosion",     "Bait",         "Hourglass",      "DustL",       "DustM",
        "DustS",        "Bricks",        "Bomb",         "LightBall",      "Key",         "FireCracker",
        "Acid",         "FireWave",      "WaterWave",    "LifeWave",       "EnergyWave",  "PsyWave",
        "FireCrossBow", "WaterCrossBow", "LifeCrossBow", "EnergyCrossBow", "PsyCrossBow", "FireArrow",
        "WaterArrow",   "EnergyArrow",   "LifeArrow",    "PsyArrow",       "LockPlayer",  "FireBall2",
        "damageAlarm"};
};
template <>
struct eng::EnumNames<game::AssetManager::RuneIDs> {
    static constexpr const char* names[] = {"Fire", "Water", "Life", "Energy", "Psy"};
};
