#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {

class Registry;
class SceneObject;

// Shows and hides another object; buttons bind its operations to open and close panels.
//
// Settings: "target" (path of the object to switch; none = nothing happens). Operations: "Show", "Hide",
// "Toggle".
class ActiveSwitch final : public Component {
  public:
    [[nodiscard]] SceneObject* target() const { return target_.get(); }
    void SetTarget(SceneObject* target) { target_ = target; }

    void Show();
    void Hide();
    void Toggle();

  private:
    friend void RegisterUiComponents(Registry& registry);

    Ref<SceneObject> target_;
};

}  // namespace eng
