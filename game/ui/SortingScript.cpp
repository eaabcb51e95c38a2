/*
 * Turns an object's height into a drawing order, at set-up and then on each frame unless it is
 * static. The base class works out `layer`; the two subclasses supply the renderer and hand the
 * value to it.
 */
#include "game/ui/SortingScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

int SortingScript::LayerAt(float y, float offset) {
    // Kept in float on purpose: in double, 0.7f * -10 stays just above -7 and truncates to -6.
    const float height = y - offset;
    // The minus sign puts lower objects in front: y 1.25 with offset 0.5 gives -7.5, cut to -7,
    // while y -0.25 gives 7.
    const float order = height * -10.0f;
    return static_cast<int>(order);
}

void SortingScript::CalcLayer() {
    layer = LayerAt(object().position().y, offset);
}

void SortingScript::OnSetUp() {
    // The renderer must be found first, or UpdateSprite has nothing to set; a static object gets
    // no second chance in OnFrame.
    FindRenderer();
    CalcLayer();
    UpdateSprite();
}

void SortingScript::OnFrame() {
    if (isStatic) return;
    CalcLayer();
    UpdateSprite();
}

void SpriteSortingScript::FindRenderer() {
    ren = object().GetComponentInChildren<eng::SpriteRenderer>();
}

void SpriteSortingScript::UpdateSprite() {
    if (ren) ren->SetSortingOrder(layer);
}

void EffectSortingScript::FindRenderer() {
    ren = object().GetComponent<eng::ParticleRenderer>();
}

void EffectSortingScript::UpdateSprite() {
    if (ren) ren->SetSortingOrder(layer);
}

}  // namespace game
