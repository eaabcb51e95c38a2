#include "engine/render/SpriteRenderer.h"

#include "engine/render/SpriteLibrary.h"

namespace eng {

void SpriteRenderer::SetSprite(const std::string& name) {
    if (name == sprite_) return;
    sprite_ = name;
    lookup_.Reset();
}

int SpriteRenderer::ResolveSprite(const SpriteLibrary& library) const {
    return lookup_.Find(sprite_, library);
}

}  // namespace eng
