#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Registry.h"

namespace eng {

// A float setting that must be greater than zero (sizes, scales): anything else is a data error at load.
template <class C>
class PositiveSetting final : public SettingBase {
  public:
    PositiveSetting(std::string name, float C::*member, float def)
        : SettingBase(std::move(name)), member_(member), default_(def) {}
    void ApplyDefault(Component& c) const override { static_cast<C&>(c).*member_ = default_; }
    void Read(Component& c, const nlohmann::json& j, LoadContext& ctx,
              const std::string& path) const override {
        float value = 0.0f;
        detail::ReadFloat(value, j, ctx, path);
        if (!(value > 0.0f)) ctx.Fail(path, "expected a number greater than 0");
        static_cast<C&>(c).*member_ = value;
    }

  private:
    float C::*member_;
    float default_;
};

}  // namespace eng
