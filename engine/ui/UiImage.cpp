#include "engine/ui/UiImage.h"

#include "engine/render/SpriteLibrary.h"

namespace eng {

void UiImage::SetSprite(const std::string& name) {
    if (name == sprite_) return;
    sprite_ = name;
    cachedLibrary_ = nullptr;
}

int UiImage::ResolveSprite(const SpriteLibrary& library) const {
    if (sprite_.empty()) return -1;
    if (cachedLibrary_ != &library || cachedGeneration_ != library.generation()) {
        cachedIndex_ = library.Find(sprite_);
        cachedGeneration_ = library.generation();
        cachedLibrary_ = &library;
    }
    return cachedIndex_;
}

}  // namespace eng
