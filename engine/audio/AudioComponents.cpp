#include <filesystem>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"

namespace eng {

namespace {

// "clip": the name of a note file in the music folder. With an audio service the clip is rendered at load,
// so a bad note file stops the load with its own message and the first play does not stall a frame.
// Without one, the name is checked against the world's music folder when there is one.
class ClipSetting final : public SettingBase {
  public:
    ClipSetting() : SettingBase("clip") {}
    void ApplyDefault(Component& c) const override { static_cast<AudioSource&>(c).SetClip(""); }
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override {
        std::string name;
        detail::ReadString(name, j, ctx, path);
        if (!name.empty()) {
            if (!Audio::IsClipName(name)) {
                ctx.Fail(path, "clip " + QuoteForMessage(name) +
                                   " is not a clip name (a music file name without .json)");
            }
            const World& world = c.object().world();
            if (Audio* audio = world.services().audio) {
                if (!audio->HasClip(name)) {
                    ctx.Fail(path, "unknown clip " + QuoteForMessage(name) + " (no " + audio->clipFolder() +
                                       "/" + name + ".json)");
                }
                audio->CheckClip(name);
            } else {
                const std::string folder = world.assetRoot() + "/music";
                std::error_code ec;
                if (std::filesystem::is_directory(folder, ec) &&
                    !std::filesystem::is_regular_file(folder + "/" + name + ".json", ec)) {
                    ctx.Fail(path, "unknown clip " + QuoteForMessage(name) + " (no " + folder + "/" + name +
                                       ".json)");
                }
            }
        }
        static_cast<AudioSource&>(c).SetClip(name);
    }
};

// "volume": a level from 0 to 1.
class VolumeSetting final : public SettingBase {
  public:
    VolumeSetting() : SettingBase("volume") {}
    void ApplyDefault(Component& c) const override { static_cast<AudioSource&>(c).SetVolume(1.0f); }
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override {
        float v = 0.0f;
        detail::ReadFloat(v, j, ctx, path);
        if (!(v >= 0.0f && v <= 1.0f)) ctx.Fail(path, "volume must be between 0 and 1");
        static_cast<AudioSource&>(c).SetVolume(v);
    }
};

}  // namespace

void RegisterAudioComponents(Registry& registry) {
    auto source = registry.Register<AudioSource>("AudioSource");
    source.info().AddSetting(std::make_unique<ClipSetting>());
    source.info().AddSetting(std::make_unique<VolumeSetting>());
    source.Field("loop", &AudioSource::loop_, true)
        .Field("playOnAwake", &AudioSource::playOnAwake_, true)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
}

}  // namespace eng
