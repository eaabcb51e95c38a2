#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

// The small life bar a monster carries: the graphic under the first Marking among its children is scaled in x
// to the monster's health fraction, shrinking towards its own pivot (the fill's left edge).
class LifeBarScript : public eng::Component {
  public:
    eng::Ref<eng::SceneObject> bar;

    // The bar's width as a fraction of full: `f` clamped to [0, 1]. Nothing without a bar.
    void UpdateBar(float f);

  protected:
    // First activation: the object of the first Marking among the children (self excluded).
    void OnActivate() override;

  private:
    bool lookedUp_ = false;
};

}  // namespace game
