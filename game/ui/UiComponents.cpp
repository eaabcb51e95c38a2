/*
 * Publishes the UI components to the engine's registry, so that scene data can attach them by type
 * name, fill their fields and call their operations. Each entry pairs a string with a member
 * pointer and, for a field, a default and in places a unit or a range. Registering only describes
 * the types: no component is made and no operation runs here. The strings bind the scenes, the
 * member pointers bind the C++ classes, and the two need not match.
 */
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/CoreComponents.h"
#include "game/ui/ClosetManager.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CountdownReadout.h"
#include "game/ui/GameOverSummary.h"
#include "game/ui/GoalArrow.h"
#include "game/ui/HealthbarScript.h"
#include "game/ui/HitShake.h"
#include "game/ui/HomeScreenManager.h"
#include "game/ui/LifeBarScript.h"
#include "game/ui/RoomWipe.h"
#include "game/ui/SettingsButton.h"
#include "game/ui/SortingScript.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/TutNotes.h"
#include "game/ui/TutTrigger.h"
#include "game/ui/UIManager.h"

namespace game {

// Renaming a C++ member leaves scenes working as long as its string here stays the same, while
// changing a string cuts off the scenes that use it. References default to empty, so code using an
// optional one has to allow for that.
void RegisterUiComponents(eng::Registry& registry) {
    using Text = eng::Ref<eng::UiText>;
    using Object = eng::Ref<eng::SceneObject>;
    // hb, coinFlight and the item icons have no entry because Init finds or makes them.
    // CloseRevivalWindow does the work of SetRevivalWindow(false) without taking an argument, so
    // its name alone is enough to call it.
    registry.Register<UIManager>("UIManager")
        .Field("countdown", &UIManager::countdown, Text())
        .Field("activeScore", &UIManager::activeScore, Text())
        .Field("Mute", &UIManager::Mute, Object())
        .Field("JoyStickButton", &UIManager::JoyStickButton, Object())
        .Field("CoinsBalance", &UIManager::CoinsBalance, Text())
        .Field("PauseScreen", &UIManager::PauseScreen, Object())
        .Field("GameOverScreen", &UIManager::GameOverScreen, Object())
        .Field("gameOverScore", &UIManager::gameOverScore, Text())
        .Field("yourScore", &UIManager::yourScore, Text())
        .Field("newHiScore", &UIManager::newHiScore, Text())
        .Field("revivalwindow", &UIManager::revivalwindow, Object())
        .Op("CloseRevivalWindow", &UIManager::CloseRevivalWindow);
    registry.Register<HealthbarScript>("HealthbarScript")
        .Field("h1", &HealthbarScript::h1, eng::Ref<Heart>())
        .Field("h2", &HealthbarScript::h2, eng::Ref<Heart>())
        .Field("h3", &HealthbarScript::h3, eng::Ref<Heart>());
    // Data calls this operation Die, but it runs DieIfStillLost, so a search for callers has to
    // cover the string as well as the method.
    registry.Register<Heart>("Heart").Op("Die", &Heart::DieIfStillLost);
    registry.Register<LifeBarScript>("LifeBarScript");
    registry.Register<CountdownReadout>("CountdownReadout")
        .Field("fill", &CountdownReadout::fill, eng::Ref<eng::UiImage>())
        .Field("popup", &CountdownReadout::popup, Text())
        .Field("fPopupTime", &CountdownReadout::fPopupTime, 0.9f, eng::Unit::Seconds)
        .Field("fPopupRise", &CountdownReadout::fPopupRise, 60.0f, eng::Unit::Pixels);
    registry.Register<CoinFlight>("CoinFlight")
        .Field("icon", &CoinFlight::icon, eng::Ref<eng::RectWidget>())
        .Field("fFlightTime", &CoinFlight::fFlightTime, 0.45f, eng::Unit::Seconds)
        .Field("fArc", &CoinFlight::fArc, 0.3f)
        .Field("fPopTime", &CoinFlight::fPopTime, 0.25f, eng::Unit::Seconds)
        .Field("fPopScale", &CoinFlight::fPopScale, 1.35f);
    registry.Register<GameOverSummary>("GameOverSummary")
        .Field("best", &GameOverSummary::best, Text())
        .Field("coins", &GameOverSummary::coins, Text())
        .Field("rooms", &GameOverSummary::rooms, Text())
        .Field("cause", &GameOverSummary::cause, Text());
    // fAmplitude is in units, not in pixels like the margin of GoalArrow, so values do not carry
    // over from one to the other.
    registry.Register<HitShake>("HitShake")
        .Field("fDuration", &HitShake::fDuration, 0.3f, eng::Unit::Seconds)
        .Field("fAmplitude", &HitShake::fAmplitude, 0.2f, eng::Unit::Units)
        .Field("iVibration", &HitShake::iVibration, 40);
    // Both toggles are registered whatever bVibration holds; the caller picks one by its name.
    registry.Register<SettingsButton>("SettingsButton")
        .Field("bVibration", &SettingsButton::bVibration, false)
        .Op("ToggleMotion", &SettingsButton::ToggleMotion)
        .Op("ToggleVibration", &SettingsButton::ToggleVibration);
    registry.Register<GoalArrow>("GoalArrow")
        .Field("arrow", &GoalArrow::arrow, Object())
        .Field("topBar", &GoalArrow::topBar, eng::Ref<eng::RectWidget>())
        .Field("fMargin", &GoalArrow::fMargin, 36.0f, eng::Unit::Pixels);
    // Both distances are in units; the defaults leave a band of 4.4 between them (5.0 - 0.6).
    registry.Register<RoomWipe>("RoomWipe")
        .Field("veil", &RoomWipe::veil, eng::Ref<eng::UiImage>())
        .Field("fClearDistance", &RoomWipe::fClearDistance, 0.6f, eng::Unit::Units)
        .Field("fCoverDistance", &RoomWipe::fCoverDistance, 5.0f, eng::Unit::Units);
    using Source = eng::Ref<eng::AudioSource>;
    // Each sound is a reference to an AudioSource in the scene, not a clip name, so the clip,
    // volume and looping are set on that source and not here.
    registry.Register<SoundManager>("SoundManager")
        .Field("bg", &SoundManager::bg, Source())
        .Field("hitSound", &SoundManager::hitSound, Source())
        .Field("pickupSound", &SoundManager::pickupSound, Source())
        .Field("doorSound", &SoundManager::doorSound, Source())
        .Field("useSound", &SoundManager::useSound, Source())
        .Field("gameOverSound", &SoundManager::gameOverSound, Source())
        .Field("monsterDeathSound", &SoundManager::monsterDeathSound, Source())
        .Field("explosionSound", &SoundManager::explosionSound, Source())
        .Field("tickSound", &SoundManager::tickSound, Source())
        .Field("timeSound", &SoundManager::timeSound, Source())
        .Op("SoundButton", &SoundManager::SoundButton);
    // offset and isStatic belong to the base class, so &SortingScript::offset has the type float
    // SortingScript::*. The cast turns it into a pointer to a member of the registered type, like
    // those of the other entries; C++ allows this because the derived object contains the base.
    registry.Register<SpriteSortingScript>("SpriteSortingScript")
        .Field("offset", static_cast<float SpriteSortingScript::*>(&SortingScript::offset), 0.0f,
               eng::Unit::Units)
        .Field("isStatic", static_cast<bool SpriteSortingScript::*>(&SortingScript::isStatic), false);
    // The base fields are listed again for this type, so a setting added to SortingScript needs an
    // entry in both lists.
    registry.Register<EffectSortingScript>("EffectSortingScript")
        .Field("offset", static_cast<float EffectSortingScript::*>(&SortingScript::offset), 0.0f,
               eng::Unit::Units)
        .Field("isStatic", static_cast<bool EffectSortingScript::*>(&SortingScript::isStatic), false);
    registry.Register<TutManager>("TutManager");
    registry.Register<TutNotes>("TutNotes")
        .Field("id", &TutNotes::id, 0)
        .Field("title", &TutNotes::title, std::string())
        .Field("text", &TutNotes::text, std::string())
        .Field("titleLabel", &TutNotes::titleLabel, Text())
        .Field("textLabel", &TutNotes::textLabel, Text())
        .Op("Open", &TutNotes::Open)
        .Op("Close", &TutNotes::Close);
    // Note is a plain number, not a reference; its default of 0 equals the default id of TutNotes.
    registry.Register<TutTrigger>("TutTrigger").Field("Note", &TutTrigger::Note, 0);
    registry.Register<HomeScreenManager>("HomeScreenManager")
        .Field("HiScore", &HomeScreenManager::HiScore, Text())
        .Field("CoinBalance", &HomeScreenManager::CoinBalance, Text());
    // Ranged takes the default, then the lowest and highest value: PriceStep is 10 within 1 to
    // 1000000, offset is 5 within 0.01 to 1000 units. Both lower bounds are above zero, which
    // rules out zero and negative settings. The operation DeactivateWarning runs
    // DeactivateWarningIfLatest, so here too the string and the method differ.
    registry.Register<ClosetManager>("ClosetManager")
        .Ranged("PriceStep", &ClosetManager::PriceStep, 10, 1, 1000000)
        .Field("PriceTag", &ClosetManager::PriceTag, Object())
        .Field("Buy", &ClosetManager::Buy, Object())
        .Field("Warning", &ClosetManager::Warning, Object())
        .Field("Norbert", &ClosetManager::Norbert, Object())
        .Field("Darkalot", &ClosetManager::Darkalot, Object())
        .Field("SirLove", &ClosetManager::SirLove, Object())
        .Field("Wolfgang", &ClosetManager::Wolfgang, Object())
        .Field("Merlin", &ClosetManager::Merlin, Object())
        .Field("Cosplayer", &ClosetManager::Cosplayer, Object())
        .Field("CosplayerF", &ClosetManager::CosplayerF, Object())
        .Field("CosplayerWater", &ClosetManager::CosplayerWater, Object())
        .Field("CosplayerLife", &ClosetManager::CosplayerLife, Object())
        .Field("CosplayerEnergy", &ClosetManager::CosplayerEnergy, Object())
        .Field("CosplayerPsy", &ClosetManager::CosplayerPsy, Object())
        .Field("KapuKaka", &ClosetManager::KapuKaka, Object())
        .Field("Nene", &ClosetManager::Nene, Object())
        .Ranged("offset", &ClosetManager::offset, 5.0f, 0.01f, 1000.0f, eng::Unit::Units)
        .Field("PriceCoin", &ClosetManager::PriceCoin, Object())
        .Field("SkinName", &ClosetManager::SkinName, Text())
        .Field("Left", &ClosetManager::Left, Object())
        .Field("Right", &ClosetManager::Right, Object())
        .Op("GoLeft", &ClosetManager::GoLeft)
        .Op("GoRight", &ClosetManager::GoRight)
        .Op("CheckOut", &ClosetManager::CheckOut)
        .Op("Play", &ClosetManager::Play)
        .Op("Tutorial", &ClosetManager::Tutorial)
        .Op("DeactivateWarning", &ClosetManager::DeactivateWarningIfLatest);
}

}  // namespace game
