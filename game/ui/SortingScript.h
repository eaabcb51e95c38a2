#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class ParticleRenderer;
class SpriteRenderer;
}  // namespace eng

namespace game {

// Depth for the top-down view: the renderer's sorting order follows the object's height, one step per 0.1
// world units, lower on the screen in front. The order is worked out in single precision, as
// (y - offset) * -10 truncated towards zero, so the band around height 0 is twice as wide as the others.
//
// Settings (both kinds): "offset" (world units from the position down to the point whose height decides the
// order; default 0), "isStatic" (work the order out once, at first activation; default false).
class SortingScript : public eng::Component {
  public:
    // The last order worked out.
    int layer = 0;
    float offset;
    bool isStatic;

    // The order of a point at height `y` with `offset`, with single-precision intermediates.
    [[nodiscard]] static int LayerAt(float y, float offset);
    // Works `layer` out from the object's world height.
    void CalcLayer();
    // Gives `layer` to the renderer; nothing without one.
    virtual void UpdateSprite() = 0;

  protected:
    // Set-up after the first activation (so after the scene's initialisation has placed the rooms): finds
    // the renderer and sets its order.
    void OnSetUp() override;
    // Every frame, paused or not, unless static.
    void OnFrame() override;
    virtual void FindRenderer() = 0;
};

// Sorts the first sprite renderer on its object or the object's children.
class SpriteSortingScript final : public SortingScript {
  public:
    eng::Ref<eng::SpriteRenderer> ren;

    void UpdateSprite() override;

  protected:
    void FindRenderer() override;
};

// Sorts the particle renderer on its own object.
class EffectSortingScript final : public SortingScript {
  public:
    eng::Ref<eng::ParticleRenderer> ren;

    void UpdateSprite() override;

  protected:
    void FindRenderer() override;
};

}  // namespace game
