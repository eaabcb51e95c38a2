/*
 * Loads the saved settings at creation, then has both toggle handlers share Toggle, which picks
 * the field through a member pointer. Each path ends in Relabel, which reads settings_, so that
 * copy must be updated first.
 */
#include "game/ui/SettingsButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"

namespace game {

void SettingsButton::OnCreate() {
    settings_ = PlayerSettings::Load(world().services().storage);
    PlayerSettings::Apply(settings_);
    Relabel();
}

void SettingsButton::ToggleMotion() {
    Toggle(&PlayerSettings::reduceMotion);
}

void SettingsButton::ToggleVibration() {
    Toggle(&PlayerSettings::vibration);
}

void SettingsButton::Toggle(bool PlayerSettings::*setting) {
    // Another switch may have changed the settings since this one read them.
    settings_ = PlayerSettings::Current();
    settings_.*setting = !(settings_.*setting);
    // The whole settings object is written, not just the flipped field, so starting from a stale
    // copy would undo another switch's change.
    PlayerSettings::Save(world().services().storage, settings_);
    PlayerSettings::Apply(settings_);
    Relabel();
}

void SettingsButton::Relabel() {
    if (eng::UiText* label = object().GetComponentInChildren<eng::UiText>(true)) {
        if (bVibration)
            label->SetText(settings_.vibration ? "Vibration: On" : "Vibration: Off");
        else
            label->SetText(settings_.reduceMotion ? "Motion: Reduced" : "Motion: Full");
    }
}

}  // namespace game
