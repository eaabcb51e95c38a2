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
    settings_.reduceMotion = !settings_.reduceMotion;
    PlayerSettings::Save(world().services().storage, settings_);
    PlayerSettings::Apply(settings_);
    Relabel();
}

void SettingsButton::Relabel() {
    if (eng::UiText* label = object().GetComponentInChildren<eng::UiText>(true)) {
        label->SetText(settings_.reduceMotion ? "Motion: Reduced" : "Motion: Full");
    }
}

}  // namespace game
