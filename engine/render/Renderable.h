#pragma once

#include <cstdint>

#include "engine/render/DrawnComponent.h"

namespace eng {

class Registry;
template <class C>
class ClassBuilder;

// Base of the components the renderer draws in the world (sprites, particle effects, tile layers). Draw
// order, back to front: sortingLayer, then sortingOrder (larger in front), then height (the object's y; lower
// in front), then creation order (later in front).
//
// Settings shared by every kind: "sortingLayer", "sortingOrder" (ints; defaults in AddSortingSettings).
class Renderable : public DrawnComponent {
  public:
    Renderable();

    // The world pass's key; skipped while inactive.
    bool DrawOrder(DrawKey* key) const override;

    [[nodiscard]] int sortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Increases with every renderable made: the last tie-break of the draw order.
    [[nodiscard]] uint64_t serial() const { return serial_; }

    // Registers the settings shared by every kind on a derived class's builder.
    template <class C>
    static void AddSortingSettings(ClassBuilder<C>& builder) {
        builder.Field("sortingLayer", static_cast<int C::*>(&Renderable::sortingLayer_), 0);
        builder.Field("sortingOrder", static_cast<int C::*>(&Renderable::sortingOrder_), 0);
    }

  private:
    friend void RegisterRenderComponents(Registry& registry);

    int sortingLayer_{};
    int sortingOrder_{};
    uint64_t serial_;
};

}  // namespace eng
