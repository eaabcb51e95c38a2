/*
 * Rejects unknown sprite names while data loads, so that a misspelt frame stops the load with its
 * JSON path instead of resolving to -1 at drawing time.
 */
#include "engine/render/SpriteNameSetting.h"

#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {

void CheckSpriteName(const World& world, const std::string& name, const LoadContext& ctx,
                     const std::string& jsonPath) {
    if (name.empty()) return;
    const SpriteLibrary* library = world.services().sprites;
    if (!library) library = SpriteLibrary::ForLoading();
    if (library && library->Find(name) < 0) ctx.Fail(jsonPath, "unknown sprite " + QuoteForMessage(name));
}

}  // namespace eng
