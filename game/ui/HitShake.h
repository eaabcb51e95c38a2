#pragma once

#include "engine/core/Component.h"

namespace eng {
class Registry;
}  // namespace eng

namespace game {

// Makes a hit on the player felt: when the hearts go down, the view shakes for a moment (a passing offset of
// the camera's view that fades out; the camera's own position, and so its follow rule, is left alone). It
// decides nothing; it watches the hearts each frame, paused or not, so a last hit still shakes under the
// revival window or the game-over screen. No shake while the player has asked for reduced motion.
//
// Settings (defaults and units in UiComponents.cpp): "fDuration" (how long a shake lasts), "fAmplitude"
// (its largest offset, in world units),
// "iVibration" (milliseconds of vibration on a hit; 0 for none).
class HitShake : public eng::Component {
  public:
    float fDuration{};
    float fAmplitude{};

    // Whether the player has asked for reduced motion (no shakes, no flashes); the home screen's settings
    // set it.
    static bool reduceMotion;
    // Whether a hit also vibrates the device briefly (iVibration milliseconds), where it can; the home
    // screen's settings set it. Reduced motion leaves it alone.
    static bool vibration;
    int iVibration{};

    // The offset `t` seconds into a shake: fading from fAmplitude to nothing, never the same way twice in a
    // row. Nothing outside [0, fDuration).
    float Offset(float t, float* x, float* y) const;
    [[nodiscard]] bool shaking() const { return left_ > 0.0f; }
    void UpdateShake();

  protected:
    // Reads the player's settings, so a game scene started without the home screen keeps them too.
    void OnCreate() override;
    void OnFrame() override { UpdateShake(); }

  private:
    friend void RegisterUiComponents(eng::Registry& registry);
    int lastHealth_ = -1000;
    float left_ = 0.0f;
};

}  // namespace game
