/*
 * Gives each world renderable a unique serial at construction and fills in its sort key for the
 * renderer.
 */
#include "engine/render/Renderable.h"

#include <atomic>

#include "engine/core/SceneObject.h"

namespace eng {

namespace {
// Atomic, so serials stay unique even if renderables are constructed on several threads.
std::atomic<uint64_t> nextSerial{0};
}  // namespace

Renderable::Renderable()
    : DrawnComponent(DrawSpace::World), serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

bool Renderable::DrawOrder(DrawKey* key) const {
    if (!IsActive()) return false;
    key->layer = sortingLayer_;
    key->order = sortingOrder_;
    key->height = object().position().y;
    key->serial = serial_;
    return true;
}

}  // namespace eng
