#pragma once

#include "engine/core/Component.h"
#include "game/core/PlayerSettings.h"

namespace game {

// A switch of the home screen's settings: its label (the first text among its children) says "Motion: Full"
// or "Motion: Reduced", or with bVibration "Vibration: On" or "Vibration: Off", and a press (ToggleMotion,
// ToggleVibration) flips that setting, saves the settings file and puts it into effect. It reads the file
// when the home screen loads.
class SettingsButton : public eng::Component {
  public:
    // The button's handler.
    void ToggleMotion();
    void ToggleVibration();
    // Which setting the label shows.
    bool bVibration{};
    [[nodiscard]] const PlayerSettings& settings() const { return settings_; }

  protected:
    void OnCreate() override;

  private:
    // Flips one setting of the current ones, saves and applies them.
    void Toggle(bool PlayerSettings::*setting);
    void Relabel();
    PlayerSettings settings_;
};

}  // namespace game
