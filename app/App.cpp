#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "app/StateDigest.h"
#include "app/bot/Bot.h"
#include "app/bot/SoakWatch.h"
#include "engine/Host.h"
#include "engine/ads/TestAdService.h"
#include "engine/audio/Audio.h"
#include "engine/core/DataError.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Warning.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Replay.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/rooms/RoomBuilder.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/core/SaveManager.h"

namespace app {

namespace {

// One line on stderr, as all of the game's own messages are: "runedash: ...".
void Say(const std::string& message) {
    std::fprintf(stderr, "runedash: %s\n", message.c_str());
}

// Fails at once, before a window opens or a frame runs, when `path` cannot be written; the file is made and
// removed again when it did not exist.
void CheckWritable(const std::string& option, const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    if (existed && std::filesystem::is_directory(path, ec)) {
        throw std::runtime_error(option + ": " + path + " is a folder");
    }
    errno = 0;
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (!probe) {
        throw std::runtime_error(option + ": cannot write " + path +
                                 (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
    }
    std::fclose(probe);
    if (!existed) std::filesystem::remove(path, ec);
}

// Depth first, self first; an inactive object's children are inactive too.
const eng::SceneObject* FindTagged(const eng::SceneObject& object, const std::string& tag, bool activeOnly) {
    // Returning here drops the whole subtree. Without `activeOnly` inactive objects are searched
    // too, but dead ones are still skipped.
    if (!object.IsAlive() || (activeOnly && !object.activeInHierarchy())) return nullptr;
    if (object.CompareTag(tag)) return &object;
    for (const eng::SceneObject* child : object.children()) {
        if (const eng::SceneObject* found = FindTagged(*child, tag, activeOnly)) return found;
    }
    return nullptr;
}

// Both numbers are passed every time; a format with one conversion ignores the second, which
// printf permits. "%.1f s game time" with 2.0 gives "2.0 s game time". Text beyond 95 characters
// is cut off.
std::string Format(const char* format, double a, double b = 0.0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

}  // namespace

// Notes the results of the adverts ShowTestAdvert shows.
class App::AdvertLog final : public eng::AdListener {
  public:
    std::vector<std::string> results;
    void OnAdReady(const std::string&) override {}
    void OnAdError(const std::string&) override {}
    void OnAdStart(const std::string&) override {}
    void OnAdFinish(const std::string& placementId, eng::AdResult result) override {
        // Indexed by the numeric value of the result, so the order must follow eng::AdResult and a
        // new value there needs a name here.
        static const char* const names[] = {"Failed", "Skipped", "Finished"};
        results.push_back(placementId + " " + names[static_cast<int>(result)]);
    }
};

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    soak_.reset();
    bot_.reset();
    loop_.reset();
    // A session that stopped on an error keeps what it recorded, for the bug report.
    if (recorder_) recorder_->Flush();
    recorder_.reset();
    recordOut_.reset();
    touchScript_.reset();
    host_.reset();
    if (!tempSaveFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempSaveFolder_, ec);
    }
}

// Needs the host that Start makes, as do input(), audio(), platform() and ads(); storage() alone
// among these accessors answers null before that.
eng::World& App::world() {
    return host_->world();
}

eng::Input& App::input() {
    return host_->world().input();
}

eng::Storage* App::storage() {
    return host_ ? host_->storage() : nullptr;
}

eng::Audio& App::audio() {
    return *host_->audio();
}

eng::Platform& App::platform() {
    return *host_->platform();
}

std::string App::MakeTempSaveFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "runedash-save-XXXXXX").string();
    if (ec) pattern = "/tmp/runedash-save-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary save folder");
    tempSaveFolder_ = pattern;
    return pattern;
}

std::string App::DefaultSaveFolder() {
    // A headless run must neither read nor change the player's progress: it gets a fresh folder, so it
    // also starts like a first start every time.
    if (options_.headless) return MakeTempSaveFolder();
    return PlayerSaveFolder();
}

void App::LoadReplay() {
#if defined(__EMSCRIPTEN__)
    // The browser records for bug reports and the desktop build plays them: the page leaves the replay
    // reader out of what a phone downloads.
    throw std::runtime_error("--replay: replays play in the desktop build");
#else
    eng::Replay replay = eng::Replay::Load(options_.replay);
    const std::string& file = options_.replay;
    // The settings a session was recorded with, read as the command line reads them.
    for (const eng::Replay::Option& o : replay.options) {
        const std::string name = "--" + o.name;
        if (name != "--scene" && name != "--ad-mode" && name != "--show-ad") {
            throw eng::DataError(file + ": line " + std::to_string(o.line) + ": unknown option " +
                                 eng::QuoteForMessage(o.name) + " (scene, ad-mode or show-ad)");
        }
        const char* args[] = {name.c_str(), o.value.c_str()};
        const ParseResult parsed = ParseOptions(2, args);
        if (!parsed.error.empty()) {
            throw eng::DataError(file + ": line " + std::to_string(o.line) + ": " + parsed.error);
        }
        if (name == "--scene") options_.scene = parsed.options.scene;
        if (name == "--show-ad") options_.showAd = parsed.options.showAd;
        if (name == "--ad-mode") options_.adModes.push_back(parsed.options.adModes.front());
    }
    options_.seed = replay.seed;
    options_.width = std::clamp(static_cast<int>(std::lround(replay.screen.x)), 64, 8192);
    options_.height = std::clamp(static_cast<int>(std::lround(replay.screen.y)), 64, 8192);
    // The session's saved progress in a folder of its own: a replay never reads or changes the player's.
    const std::string folder = MakeTempSaveFolder();
    options_.saveDir = folder;
    eng::Storage storage(folder);
    for (const eng::Replay::File& f : replay.files) {
        if (!storage.Write(f.name, f.bytes))
            throw std::runtime_error("cannot write " + folder + "/" + f.name);
    }
    player_ = std::make_unique<eng::ReplayPlayer>(std::move(replay), file, options_.replayCheck);
#endif
}

void App::BeginRecording(uint32_t seed) {
    eng::Replay header;
    header.seed = seed;
    if (!options_.scene.empty()) header.options.push_back({"scene", options_.scene, 0});
    for (const auto& [placement, mode] : options_.adModes)
        header.options.push_back({"ad-mode", placement + "=" + mode, 0});
    if (!options_.showAd.empty()) header.options.push_back({"show-ad", options_.showAd, 0});
    // The save as the session finds it, and its backup, which a damaged save falls back to.
    if (eng::Storage* storage = host_->storage()) {
        for (const std::string& name : {std::string(game::SaveManager::kFileName),
                                        eng::Storage::BackupName(game::SaveManager::kFileName)}) {
            if (auto bytes = storage->Read(name)) header.files.push_back({name, std::move(*bytes)});
        }
    }
    header.screen = input().screenSize();
    header.insets = input().safeAreaInsets();
    if (recordInMemory_) {
        recordOut_ = std::make_unique<eng::TextSink>();
    } else {
        recordOut_ = std::make_unique<eng::TextSink>(options_.record);
        if (!recordOut_->ok()) throw std::runtime_error("--record: cannot write " + options_.record);
    }
    recorder_ = std::make_unique<eng::ReplayRecorder>(*recordOut_, header);
}

std::string App::PlayerSaveFolder() {
    char* pref = SDL_GetPrefPath("Runedash", "Runedash");
    if (!pref) throw std::runtime_error(std::string("no folder for saved progress: ") + SDL_GetError());
    std::string folder = pref;
    // SDL allocated the text, so it is copied first and then released with SDL's own function.
    SDL_free(pref);
    // Stops at one character so that the root folder "/" does not become an empty path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string App::BuiltInAssetFolder() {
#if defined(RUNEDASH_WEB_ASSET_DIR)
    return RUNEDASH_WEB_ASSET_DIR;
#else
    // Stays empty when SDL cannot tell the folder; both candidates below are then relative to the
    // current folder.
    std::string base;
    if (char* path = SDL_GetBasePath()) {  // the executable's folder, with a trailing '/'
        base = path;
        SDL_free(path);
    }
    const std::string beside = base + "assets";
    const std::string installed = base + RUNEDASH_INSTALLED_ASSETS;
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // Folds ".." by text alone, without touching the disk: /usr/bin/../share/runedash/assets
    // becomes /usr/share/runedash/assets.
    return std::filesystem::path(installed).lexically_normal().string();
#endif
}

std::vector<std::string> App::SceneNames(const std::string& assetRoot) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives no names, and an error partway ends the loop with the
    // names found so far; neither throws.
    for (std::filesystem::directory_iterator it(assetRoot + "/scenes", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == ".json") names.push_back(p.stem().string());
    }
    // Directory iteration has no defined order, so the names are sorted to give the same list each
    // time.
    std::sort(names.begin(), names.end());
    return names;
}

void App::Start() {
    if (!options_.screenshot.empty()) CheckWritable("--screenshot", options_.screenshot);
    if (options_.screenshotEvery > 0) {
        CheckWritable("--screenshot-every", options_.screenshotPrefix + "00000.png");
    }
    if (!options_.record.empty()) CheckWritable("--record", options_.record);
    // A bad replay stops the run before a window opens.
    if (!options_.replay.empty()) LoadReplay();
    const bool recording = !options_.record.empty() || recordInMemory_;
    assetRoot_ = options_.assets.empty() ? BuiltInAssetFolder() : options_.assets;
    {
        std::error_code ec;
        if (!std::filesystem::is_directory(assetRoot_, ec))
            throw eng::DataError(assetRoot_ + ": no such asset folder");
    }
    // A bad script stops the run before a window opens.
    if (!options_.touchScript.empty()) {
        touchScript_ = std::make_unique<eng::TouchScript>(eng::TouchScript::Load(options_.touchScript));
    }

    eng::HostConfig config;
    config.platform.emplace();
    config.platform->headless = options_.headless;
    config.platform->width = options_.width;
    config.platform->height = options_.height;
    // A headless run has no one to hear it: no device, and no music synthesised (about a third of its CPU).
    config.audioDriver = options_.headless ? eng::Audio::kNoOutput : "";
    config.saveFolder = options_.saveDir.empty() ? DefaultSaveFolder() : options_.saveDir;
    config.assetRoot = assetRoot_;
    config.registerComponents = game::RegisterAll;
    // Headless runs, runs with a seed, recordings and replays repeat exactly: the tick count is virtual, so
    // the reseeding from it at each start of the persistent manager is reproducible too.
    config.virtualClock = options_.headless || options_.seed || recording || player_;
    host_ = std::make_unique<eng::Host>(std::move(config));
    eng::SetWarningSink([](const std::string& message) { Say(message); });
    eng::World& world = host_->world();
    eng::Audio& audio = *host_->audio();
    if (!host_->audioError().empty()) {
        Say(host_->audioError() + " (playing without sound)");
    } else if (!options_.headless && audio.driver() == "dummy") {
        Say("no sound output found; playing without sound");
    }
    WatchStorage();
    for (const auto& [placement, mode] : options_.adModes) {
        const auto& names = eng::EnumNames<eng::TestAdService::Mode>::names;
        for (size_t i = 0; i < std::size(names); ++i) {
            if (mode == names[i]) host_->ads().SetMode(placement, static_cast<eng::TestAdService::Mode>(i));
        }
    }
    if (options_.traceUi) {
        host_->ui().SetTrace([](const std::string& line) {
            // Flushed: tools read it while the game runs.
            std::printf("ui: %s\n", line.c_str());
            std::fflush(stdout);
        });
    }

    // A replay's world sees the screen its recording started on, whatever size the canvas could take.
    if (player_) {
        input().SetScreenSize(player_->replay().screen);
        input().SetSafeAreaInsets(player_->replay().insets);
    }
    // A recording always has a seed: the one asked for, or a fresh one it keeps.
    if (recording && !options_.seed) options_.seed = std::random_device{}();
    if (options_.seed) {
        eng::Random::SetFixedSeed(true, *options_.seed);
        eng::Random::Seed(*options_.seed);
    }
    if (recording) BeginRecording(*options_.seed);

    if (!options_.room.empty()) {
        OpenRoomPreview();
    } else {
        world.LoadSceneNow(options_.scene.empty() ? game::FirstScene() : options_.scene);
    }
    world.TakeSceneLoadedFlag();
    if (!options_.showAd.empty()) ShowTestAdvert(options_.showAd);

    eng::GameLoop::Parts parts;
    parts.platform = host_->platform();
    parts.world = &world;
    parts.audio = &audio;
    parts.renderer = host_->renderer();
    parts.touchScript = touchScript_.get();
    parts.recorder = recorder_.get();
    parts.player = player_.get();
    loop_ = std::make_unique<eng::GameLoop>(parts);
    if (recorder_ || player_) loop_->SetStateDigest([&world] { return GameStateDigest(world); });
    // Nobody sees a headless frame that is not captured, so only those are drawn (Finish draws the last).
    if (options_.headless) loop_->SetDrawEvery(options_.screenshotEvery);
    if (options_.screenshotEvery > 0) {
        loop_->SetDrawnHook([this](long long frame) {
            if (frame % options_.screenshotEvery != 0) return;
            char number[32];
            std::snprintf(number, sizeof number, "%05lld.png", frame);
            WriteScreenshot(options_.screenshotPrefix + number);
        });
    }
    if (options_.bot) {
        bot_ = std::make_unique<bot::Bot>(world, world.input(), options_.seed.value_or(1));
        bot_->ReportRooms(options_.botRooms);
    }
    if (options_.soak) soak_ = std::make_unique<bot::SoakWatch>(world);
    started_ = true;
}

void App::SaveFailed(const std::string& reason) {
    if (saveFailing_) return;
    saveFailing_ = true;
    Say("cannot save progress: " + reason);
    saveNotice_.Show("Progress is not being saved");
}

void App::SaveWorked() {
    if (!saveFailing_) return;
    saveFailing_ = false;
    saveNotice_.Hide();
    Say("progress is being saved again");
}

void App::WatchStorage() {
    eng::Storage& storage = *host_->storage();
    storage.SetAfterWrite([this] {
        // Where the folder is copied on after each write (the browser's IndexedDB), that copy reports.
        if (afterStorageWrite_) {
            afterStorageWrite_();
        } else {
            SaveWorked();
        }
    });
    storage.SetAfterFailedWrite([this](const std::string& reason) { SaveFailed(reason); });
    storage.SetAfterKeptAside([this, &storage](const std::string& name, const std::string& aside) {
        Say(storage.folder() + "/" + name +
            " was damaged and no good copy of it could be read; it was kept as " + storage.folder() + "/" +
            aside);
        if (!keptDamagedNotice_) {
            keptDamagedNotice_ = true;
            saveNotice_.Show(kDamagedNotice);
            damagedNoticeUntil_ = host_->world().time() + kDamagedNoticeSeconds;
        }
        if (afterStorageWrite_) afterStorageWrite_();
    });
    if (eng::Renderer* renderer = host_->renderer()) renderer->Add(saveNotice_);
}

void App::OpenRoomPreview() {
    eng::World& world = host_->world();
    const std::string& map = options_.room;
    float wholeRoom = 0.0f;
    if (options_.wholeRoom) {
        // Half the room's height, or of the height that shows its width on this screen, and a margin.
        const eng::TiledMap& tiled = world.maps().Get(map);
        const float aspect = static_cast<float>(options_.width) / static_cast<float>(options_.height);
        wholeRoom = std::max(static_cast<float>(tiled.height) * 0.5f,
                             static_cast<float>(tiled.width) * 0.5f / aspect) +
                    0.25f;
    }
    world.LoadSceneFromJson(game::RoomPreviewScene(map, wholeRoom), "the preview scene of " + map,
                            "RoomPreview");
    if (options_.roomVariant >= 0) {
        std::string shown;
        const int count = game::ShowRoomVariant(options_.roomVariant, &shown);
        if (options_.roomVariant >= count) {
            throw std::runtime_error("--variant " + std::to_string(options_.roomVariant) + ": " + map +
                                     " draws " + std::to_string(count) + " variant combination" +
                                     (count == 1 ? "" : "s") +
                                     (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : ""));
        }
        variantShown_ = "variant " + std::to_string(options_.roomVariant) + " of " + std::to_string(count) +
                        (shown.empty() ? std::string() : " (" + shown + ")");
    }
    // The hub summoned the player at the room's centre; the entrance, when the map names one, is where a
    // run would put it. The camera starts there too instead of gliding over from the centre.
    const std::optional<eng::Vec2> entrance = eng::RoomBuilder::EntrancePosition(world.maps().Get(map));
    if (!entrance) return;
    for (eng::SceneObject* root : world.roots()) {
        if (auto* player = const_cast<eng::SceneObject*>(FindTagged(*root, "Player", false))) {
            player->SetPosition({entrance->x, entrance->y, player->position().z});
        }
    }
    if (options_.wholeRoom) return;
    if (eng::Camera* camera = eng::Camera::Main(world)) {
        eng::SceneObject& o = camera->object();
        o.SetPosition({entrance->x, entrance->y, o.position().z});
    }
}

// False before Start has made the loop. Likewise SetHidden then does nothing and framesRun gives
// 0, so a page event may arrive early.
bool App::paused() const {
    return loop_ && loop_->paused();
}

void App::SetHidden(bool hidden) {
    if (loop_) loop_->SetHidden(hidden);
}

long long App::framesRun() const {
    return loop_ ? loop_->framesRun() : 0;
}

bool App::done() const {
    if (!started_) return true;
    if (host_->platform()->quitRequested()) return true;
    if (player_ && player_->finished()) return true;
    if (!failure().empty()) return true;
    return options_.frames > 0 && loop_->framesRun() >= options_.frames;
}

std::string App::failure() const {
    if (bot_ && !bot_->failure().empty()) return bot_->failure();
    if (soak_ && !soak_->failure().empty()) return soak_->failure();
    return {};
}

void App::Tick() {
    saveNotice_.SetTopInset(input().safeAreaInsets().top);
    if (saveNotice_.shown() && saveNotice_.text() == kDamagedNotice &&
        host_->world().time() >= damagedNoticeUntil_)
        saveNotice_.Hide();
    if (bot_) bot_->BeforeFrame();
    const bool ran = loop_->Tick(options_.frameTime);
    if (bot_ && ran) {
        bot_->AfterFrame();
        for (const std::string& line : bot_->TakeReports())
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    if (soak_ && ran) soak_->AfterFrame();
    if (!options_.showScreen.empty() && !screenShown_ && host_->world().time() >= 0.5) {
        screenShown_ = true;
        if (!game::ShowScreen(options_.showScreen))
            throw std::runtime_error("--show-screen " + options_.showScreen + ": scene " +
                                     host_->world().sceneName() + " has no game hub");
    }
}

void App::WriteScreenshot(const std::string& path) {
#if defined(__EMSCRIPTEN__)
    // The page never asks for screenshots (the browser takes its own), so the PNG writer and its
    // compressor stay out of what a phone downloads.
    throw std::runtime_error("--screenshot " + path + ": screenshots are written by the desktop build");
#else
    const eng::Image image = host_->renderer()->ReadPixels();
    std::string error;
    if (!eng::WritePng(image, path, &error)) throw std::runtime_error(error);
#endif
}

std::string App::StopRecording() {
    if (!recorder_) return "";
    recorder_->End(GameSummary());
    // The loop lets go of the recorder before it goes.
    loop_->StopRecording();
    recorder_.reset();
    std::string text = recordOut_->text();  // empty for a file
    recordOut_.reset();
    return text;
}

void App::Finish() {
    if (soak_) soak_->Finish();
    if (!started_) return;
    if (recorder_) StopRecording();
    if (player_ && player_->finished()) player_->CheckSummary(GameSummary());
    if (options_.screenshot.empty()) return;
    // The final state drawn (a headless run has not drawn every frame), read back before presenting.
    loop_->Draw();
    WriteScreenshot(options_.screenshot);
    host_->platform()->Present();
}

eng::TestAdService& App::ads() {
    return host_->ads();
}

void App::ShowTestAdvert(const std::string& placement) {
    eng::TestAdService& ads = host_->ads();
    if (!ads.IsInitialized()) ads.Initialize("preview", true);
    // One log serves all calls, so results add up in order. It listens before Show, so an advert
    // that finishes at once is noted too.
    if (!advertLog_) advertLog_ = std::make_unique<AdvertLog>();
    ads.AddListener(*advertLog_);
    ads.Show(placement);
}

const std::vector<std::string>& App::advertResults() const {
    // Gives the returned reference something lasting to point at before the first advert.
    static const std::vector<std::string> none;
    return advertLog_ ? advertLog_->results : none;
}

std::string App::Summary() const {
    std::string s = GameSummary();
    if (bot_) s += ", " + bot_->Describe();
    if (soak_) s += ", " + soak_->Describe();
    return s;
}

std::string App::GameSummary() const {
    const eng::World* world = host_ ? &host_->world() : nullptr;
    std::string s = "runedash: scene " + (world ? world->sceneName() : std::string("(none)"));
    if (loop_ && loop_->scenes().size() > 1) s += " (from " + loop_->scenes().front() + ")";
    s += ", " + std::to_string(framesRun()) + " frames, ";
    s += Format("%.1f s game time", world ? world->time() : 0.0);
    if (const auto p = PlayerPosition()) s += Format(", player at (%.2f, %.2f)", p->x, p->y);
    if (const std::string run = game::DescribeRun(); !run.empty()) s += ", " + run;
    if (!variantShown_.empty()) s += ", " + variantShown_;
    for (size_t i = 0; i < advertResults().size(); ++i)
        s += (i == 0 ? ", advert " : " then ") + advertResults()[i];
    return s;
}

// The first match wins, taking roots in order and each tree depth first.
std::optional<eng::Vec3> App::PlayerPosition(bool activeOnly) const {
    if (!host_) return std::nullopt;
    for (const eng::SceneObject* root : host_->world().roots()) {
        if (const eng::SceneObject* player = FindTagged(*root, "Player", activeOnly))
            return player->position();
    }
    return std::nullopt;
}

}  // namespace app
