#include "engine/ui/UiImage.h"

#include "engine/render/SpriteLibrary.h"

namespace eng {

void UiImage::SetSprite(const std::string& name) {
    if (name == sprite_) return;
    sprite_ = name;
    lookup_.Reset();
}

int UiImage::ResolveSprite(const SpriteLibrary& library) const {
    return lookup_.Find(sprite_, library);
}

}  // namespace eng
