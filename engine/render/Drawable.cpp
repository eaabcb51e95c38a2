/*
 * Makes a drawable leave its renderer when it is destroyed.
 */
#include "engine/render/Drawable.h"

#include "engine/render/Renderer.h"

namespace eng {

Drawable::~Drawable() {
    if (renderer_) renderer_->Remove(*this);
}

}  // namespace eng
