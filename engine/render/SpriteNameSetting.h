#pragma once

#include <string>
#include <utility>

#include "engine/core/Registry.h"
#include "engine/data/JsonFwd.h"

namespace eng {

class World;

// Load-time check of a sprite setting: throws DataError (file and JSON path) when `name` is not empty and the
// sprite library the world loads against (its services' sprites, else SpriteLibrary::ForLoading()) has no
// frame of that name. Without a library nothing is checked.
void CheckSpriteName(const World& world, const std::string& name, const LoadContext& ctx,
                     const std::string& jsonPath);

// A "file/frame" sprite name setting, empty by default, checked at load (see CheckSpriteName) and handed to
// the component through `set`.
template <class C>
class SpriteNameSetting final : public SettingBase {
  public:
    using Set = void (*)(C&, const std::string&);
    SpriteNameSetting(std::string name, Set set) : SettingBase(std::move(name)), set_(set) {}
    void ApplyDefault(Component& c) const override { set_(static_cast<C&>(c), std::string()); }
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override {
        std::string name;
        detail::ReadString(name, j, ctx, path);
        CheckSpriteName(c.object().world(), name, ctx, path);
        set_(static_cast<C&>(c), name);
    }

  private:
    Set set_;
};

template <class C>
void AddSpriteSetting(ClassBuilder<C>& builder, std::string name, typename SpriteNameSetting<C>::Set set) {
    builder.info().AddSetting(std::make_unique<SpriteNameSetting<C>>(std::move(name), set));
}

}  // namespace eng
