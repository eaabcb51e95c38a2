/*
 * Keeps the HUD in step with the game. Init finds the helper widgets and builds the hidden item
 * icons, after which OnFrame refreshes the countdown and score while the game runs. Other labels,
 * screens and icons change only when their own methods are called. Number labels share one text
 * buffer and are rewritten only when their text differs.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/HealthbarScript.h"

namespace game {

namespace {

using Item = AssetManager::ItemIDs;
using IconField = eng::Ref<eng::SceneObject> UIManager::*;
using TemplateField = eng::TemplateRef AssetManager::*;

// The icons in field order, with the item kind each shows and the catalogue template it is made from.
struct IconKind {
    Item item;
    IconField icon;
    TemplateField source;
};
// One row ties an item kind to its icon field and template. Init and IconOf both walk this table,
// so an item without a row gets no icon and SetIcon ignores it.
const IconKind kIcons[] = {
    {Item::InstantFire, &UIManager::instantFireIcon, &AssetManager::instantFireIconTemplate},
    {Item::BombN, &UIManager::bombIcon, &AssetManager::bombIconTemplate},
    {Item::Key, &UIManager::keyIcon, &AssetManager::keyIconTemplate},
    {Item::FireRune, &UIManager::fireIcon, &AssetManager::fireIconTemplate},
    {Item::WaterRune, &UIManager::waterIcon, &AssetManager::waterIconTemplate},
    {Item::LifeRune, &UIManager::lifeIcon, &AssetManager::lifeIconTemplate},
    {Item::EnergyRune, &UIManager::energyIcon, &AssetManager::energyIconTemplate},
    {Item::PsyRune, &UIManager::psyIcon, &AssetManager::psyIconTemplate},
    {Item::FireCrossBow, &UIManager::fireCrossbowIcon, &AssetManager::fireCrossbowIconTemplate},
    {Item::WaterCrossBow, &UIManager::waterCrossbowIcon, &AssetManager::waterCrossbowIconTemplate},
    {Item::LifeCrossBow, &UIManager::lifeCrossbowIcon, &AssetManager::lifeCrossbowIconTemplate},
    {Item::EnergyCrossBow, &UIManager::energyCrossbowIcon, &AssetManager::energyCrossbowIconTemplate},
    {Item::PsyCrossBow, &UIManager::psyCrossbowIcon, &AssetManager::psyCrossbowIconTemplate},
    {Item::Brick, &UIManager::brickIcon, &AssetManager::brickIconTemplate},
};

void Show(eng::SceneObject* object, bool input) {
    if (object) object->SetActive(input);
}

// For references to components: switches the object the component sits on, while the overload
// above takes the object itself.
template <class C>
void Show(const eng::Ref<C>& widget, bool input) {
    if (widget) widget->object().SetActive(input);
}

// Writes `value` in decimal after `prefix` into `buffer` (kept between frames, so no allocation once it has
// grown) and into the text when it changed.
void WriteNumber(eng::UiText* text, std::string& buffer, const char* prefix, int value) {
    // The comparison is with the label's own text rather than with the last value written, which
    // is why several labels can share one buffer.
    if (!text) return;
    char digits[48];
    // Output is cut to fit the array, so an overlong prefix would be shortened rather than overrun
    // it.
    std::snprintf(digits, sizeof digits, "%s%d", prefix, value);
    buffer.assign(digits);
    if (text->text() != buffer) text->SetText(buffer);
}

}  // namespace

// The coin flight must be found before UpdateCoinBlance runs, because the balance shown subtracts
// the coins still in flight.
void UIManager::Init() {
    hb = world().FindFirst<HealthbarScript>();
    coinFlight = world().FindFirst<CoinFlight>();
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    eng::SceneObject* canvas = assets && assets->canvas ? &assets->canvas->object() : nullptr;
    for (const IconKind& kind : kIcons) {
        eng::Ref<eng::SceneObject>& icon = this->*kind.icon;
        // Cleared first, so an icon whose template or canvas is missing stays null and later
        // requests to show it do nothing.
        icon = nullptr;
        const eng::TemplateRef source = assets ? assets->*kind.source : nullptr;
        if (!source || !canvas) continue;
        eng::SceneObject& copy = world().Instantiate(*source, canvas);
        // Icons start hidden and appear only when SetIcon turns them on.
        copy.SetActive(false);
        icon = &copy;
    }
    UpdateMuteButton();
    UpdateJoystickButton();
    UpdateCoinBlance();
    SetRevivalWindow(false);
}

void UIManager::OnFrame() {
    // The countdown and score keep their last look while paused.
    if (GameMaster::Paused()) return;
    UpdateAll();
}

void UIManager::UpdateAll() {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->timer) UpdateCountdown(hub->timer->GetTimer());
    UpdateScore();
}

void UIManager::UpdateCountdown(float t) {
    if (!countdown) return;
    // The whole part is the number shown and the remainder drives its size: at 12.3 seconds the
    // label reads 12 at scale 0.3, shrinking through each second and jumping back to nearly full
    // size at the next.
    const float whole = std::trunc(t);
    WriteNumber(countdown.get(), buffer_, "", static_cast<int>(whole));
    const GameMaster* hub = GameMaster::master.get();
    const TimerManager* timer = hub ? hub->timer : nullptr;
    // The time-added highlight fades as the countdown runs; the tutorial's never runs, so it shows none.
    const bool tutorial = hub && hub->bTutorial;
    // Green for added time takes precedence over the red warning. The extra 1.0 makes up for the
    // truncation: with a threshold of 10, red starts at 11.0, so the number 10 is red for its
    // entire second.
    if (timer && timer->gotTime && !tutorial) {
        SetCountdownColor(kGreen);
    } else if (timer && t <= timer->GetThreshold() + 1.0f) {
        SetCountdownColor(kRed);
    } else {
        SetCountdownColor(kWhite);
    }
    // The tutorial's countdown never runs and room times are whole seconds, so there it would never be seen:
    // it stands still at full size instead.
    const float f = tutorial ? 1.0f : t - whole;
    // The same factor on all three axes shrinks the number without distorting it.
    countdown->object().SetLocalScale({f, f, f});
}

void UIManager::UpdateScore() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->stats) return;
    WriteNumber(activeScore.get(), buffer_, "score: ", hub->stats->iScore);
}

void UIManager::SetCountdownColor(eng::Color col) {
    if (countdown) countdown->SetColor(col);
}

void UIManager::UpdateCoinBlance() {
    const GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->stats) return;
    const CoinFlight* flight = coinFlight.get();
    // Coins still flying are already in the total but are held back from the label: 12 coins with
    // 3 pending show as 9. The floor of 0 covers a total that has dropped below the pending count,
    // for instance after spending.
    WriteNumber(CoinsBalance.get(), buffer_, "",
                std::max(hub->stats->Coins - (flight ? flight->pending() : 0), 0));
}

void UIManager::ShowCoinPickup(eng::Vec3 at) {
    if (CoinFlight* flight = coinFlight.get()) flight->Launch(at);
}

// Relabels the first text found under a button, and tolerates a missing button or label, so scenes
// may leave either out.
void UIManager::SetLabel(eng::SceneObject* button, const char* text) {
    if (!button) return;
    eng::UiText* label = button->GetComponentInChildren<eng::UiText>(true);
    if (label) label->SetText(text);
}

void UIManager::UpdateMuteButton() {
    const bool muted = GameManager::gm && GameManager::gm->mute;
    SetLabel(Mute.get(), muted ? "Sound: Off" : "Sound: On");
}

void UIManager::UpdateJoystickButton() {
    // Without a persistent manager the joystick reads as on, just as sound does in
    // UpdateMuteButton.
    const bool on = !GameManager::gm || GameManager::gm->joystick;
    SetLabel(JoyStickButton.get(), on ? "Joystick: On" : "Joystick: Off");
}

void UIManager::SetPauseScreen(bool input) {
    Show(PauseScreen.get(), input);
}

// Swaps the running HUD for the game-over screen, or back again when input is false. The
// countdown, hearts and running score are shown exactly when the screen is not.
void UIManager::UpdateGameOverScreen(bool input) {
    const GameMaster* hub = GameMaster::master.get();
    // The tutorial leaves here before anything is touched, so its HUD stays as it was.
    if (hub && hub->bTutorial) return;
    Show(countdown, !input);
    Show(hb, !input);
    Show(activeScore, !input);
    // Exactly one of the two headings is switched on, whichever way input goes; without a hub it
    // is the plain score one.
    const bool beaten = hub && hub->NewHigscore();
    Show(yourScore, !beaten);
    Show(newHiScore, beaten);
    if (hub && hub->stats) WriteNumber(gameOverScore.get(), buffer_, "", hub->stats->iScore);
    Show(GameOverScreen.get(), input);
}

void UIManager::SetRevivalWindow(bool input) {
    Show(revivalwindow.get(), input);
}

// Returns the address of the field itself, so callers work on this manager's own reference; null
// means the item has no row in the table.
eng::Ref<eng::SceneObject>* UIManager::IconOf(AssetManager::ItemIDs id) {
    for (const IconKind& kind : kIcons) {
        if (kind.item == id) return &(this->*kind.icon);
    }
    return nullptr;
}

void UIManager::SetIcon(AssetManager::ItemIDs id, bool input) {
    // Two separate absences are tolerated: an item with no row stops here, and a row whose icon
    // was never built stops in Show.
    if (eng::Ref<eng::SceneObject>* icon = IconOf(id)) SetActive(*icon, input);
}

void UIManager::SetActive(eng::Ref<eng::SceneObject>& icon, bool input) {
    Show(icon.get(), input);
}

}  // namespace game
