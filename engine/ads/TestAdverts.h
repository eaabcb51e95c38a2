#pragma once

#include <string>
#include <vector>

#include "engine/ads/TestAdService.h"
#include "engine/core/Component.h"

namespace eng {

class Registry;

// A scene's settings for the local test advert service (TestAdService): the modes of its placements and the
// length of the test advert, in force while the component is active. Modes given on the command line win.
// Does nothing when the world's advert service is another one.
//
// Settings: "placements" (array of {"placement": id, "mode": Normal | NotReady | Fail | FinishAtOnce}, each
// placement once; default none), "duration" (seconds of the test advert's countdown, > 0; default 5).
class TestAdverts final : public Component {
  public:
    struct Placement {
        std::string placement;
        TestAdService::Mode mode = TestAdService::Mode::Normal;
    };

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

  private:
    friend void RegisterAdComponents(Registry& registry);

    [[nodiscard]] TestAdService* Service() const;

    std::vector<Placement> placements_;
    float duration_ = TestAdService::kDefaultDuration;
};

}  // namespace eng
