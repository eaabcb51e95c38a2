#pragma once

#include "engine/core/Component.h"
#include "game/core/PlayerSettings.h"

namespace game {

// The home screen's motion switch: its label says "Motion: Full" or "Motion: Reduced" (the first text among
// its children), and a press flips reduced motion, saves the settings file and puts it into effect. It reads
// the file when the home screen loads.
class SettingsButton : public eng::Component {
  public:
    // The button's handler.
    void ToggleMotion();
    [[nodiscard]] const PlayerSettings& settings() const { return settings_; }

  protected:
    void OnCreate() override;

  private:
    void Relabel();
    PlayerSettings settings_;
};

}  // namespace game
