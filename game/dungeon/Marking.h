#pragma once

#include "engine/core/Component.h"

namespace game {

// Marks one scene object: a variant of a MarkedObjectOrganizer (whatever lies under it is shown exactly when
// the marking is), or a designated child of a template (a life bar's graphic, a turret's aiming point).
class Marking : public eng::Component {
  public:
    // Activates (true) or deactivates (false) the marking's scene object.
    void Active(bool input);
};

}  // namespace game
