/*
 * Takes a tutorial note from its first words to its dismissal. Open shows it and pauses the game;
 * Close hides it and marks it cleared, after which Open returns at once.
 */
#include "game/ui/TutNotes.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/input/TouchManager.h"
#include "game/ui/TutManager.h"

namespace game {

void TutNotes::OnCreate() {
    cleared = false;
    if (titleLabel && !title.empty()) titleLabel->SetText(title);
    if (textLabel && !text.empty()) textLabel->SetText(text);
}

void TutNotes::Open() {
    if (cleared) return;
    GameMaster* hub = GameMaster::master.get();
    if (hub) hub->gamePaused = true;
    object().SetActive(true);
    // Without a GameManager the joystick counts as switched on, so it is still hidden.
    const bool joystickShown = !GameManager::gm || GameManager::gm->joystick;
    if (joystickShown && hub && hub->touchInput) hub->touchInput->SetJoyStickActive(false);
}

void TutNotes::Close() {
    if (!object().activeSelf()) return;
    cleared = true;
    // Hidden before NoteOpen is asked: still active, this note would count itself as open and the
    // game would stay paused.
    object().SetActive(false);
    GameMaster* hub = GameMaster::master.get();
    const bool otherOpen = TutManager::instance && TutManager::instance->NoteOpen();
    if (hub && !otherOpen) hub->gamePaused = false;
}

}  // namespace game
