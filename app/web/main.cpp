// The browser executable: the page's animation frames drive the shared app.
//
// Start-up: the persistent folder (an IndexedDB-backed mount) is loaded first, then the app starts with its
// save folder there, so the game reads the saved progress on its first frame. Every write to the folder is
// flushed back to IndexedDB. The page (web/page.js) calls the exported functions below for the page's
// visibility and the safe-area insets, and reads the game's state through runedash_web_state().
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/Options.h"
#include "app/bot/Bot.h"
#include "app/web/BrowserPage.h"
#include "engine/ads/TestAdService.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr const char* kPersistentFolder = "/persistent";
// Why nothing is saved when the browser gives the page no storage (IndexedDB refused, as private windows do).
constexpr const char* kNoStorage = "the browser keeps no storage for this page (a private window?)";
// Files the page's test helpers may write and read; nothing else in the persistent folder is theirs.
constexpr const char* kTestFilePrefix = "web-test";

struct WebGame {
    app::Options options;
    std::unique_ptr<app::App> app;
    bool started = false;
    bool failed = false;
    bool hidden = false;
    bool readySignalled = false;
    eng::Input::Insets insets;  // the page's latest, given to the game at its start and on each change
    double frameCpuMs = 0.0;    // moving average of the time a frame takes to run and draw
    // The last kFrameSamples frame times (run and draw, in ms; frames that loaded a scene left out), for the
    // 99th percentile that the page reports.
    static constexpr int kFrameSamples = 600;
    std::array<float, kFrameSamples> frameSamples{};
    int frameSampleCount = 0;
    int frameSampleNext = 0;
    std::string stateJson;
    std::string readBuffer;
    std::string replayText;  // the last recording stopped
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// The 99th percentile of the sampled frame times; 0 before the first.
double FrameTimeP99(const WebGame& g) {
    if (g.frameSampleCount == 0) return 0.0;
    std::array<float, WebGame::kFrameSamples> sorted = g.frameSamples;
    const auto end = sorted.begin() + g.frameSampleCount;
    const auto at = sorted.begin() + (g.frameSampleCount * 99) / 100;
    std::nth_element(sorted.begin(), at, end);
    return *at;
}

void Fail(const std::string& message) {
    WebGame& g = Game();
    if (g.failed) return;
    g.failed = true;
    emscripten_cancel_main_loop();
    web::SignalFailed(message);
}

void Frame() {
    WebGame& g = Game();
    if (!g.started || g.failed || g.hidden) return;
    const int scenesLoaded = g.app->world().scenesLoaded();
    const double start = emscripten_get_now();
    try {
        g.app->Tick();
        g.app->audio().Pump();
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    // A frame that loaded a scene says nothing about what a frame of play costs.
    if (g.app->world().scenesLoaded() == scenesLoaded) {
        const double ms = emscripten_get_now() - start;
        g.frameCpuMs += (ms - g.frameCpuMs) * 0.05;
        g.frameSamples[g.frameSampleNext] = static_cast<float>(ms);
        g.frameSampleNext = (g.frameSampleNext + 1) % WebGame::kFrameSamples;
        g.frameSampleCount = std::min(g.frameSampleCount + 1, WebGame::kFrameSamples);
    }
    if (!g.readySignalled) {
        g.readySignalled = true;
        web::SignalReady();
    }
}

// Makes and starts the app (a recording one when `record`), over the one running before. Fails the page
// when it cannot start.
bool OpenApp(bool record) {
    WebGame& g = Game();
    g.started = false;
    g.app.reset();
    // The game has no keyboard controls: keys go to SDL only when the canvas has focus, which it never
    // gets (it is not focusable), so the browser's own keys (reload, address bar, zoom) keep working. Set
    // for every app: SDL forgets its hints when the last app before it shut it down.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    try {
        g.app = std::make_unique<app::App>(g.options);
        g.app->SetAfterStorageWrite([] {
            WebGame& game = Game();
            if (web::PersistentFolder::persistent()) {
                web::PersistentFolder::Sync();
            } else if (game.app) {
                // Written only to the page's memory (a private window's browser keeps no storage for it).
                game.app->ReportStorageCopy(false, kNoStorage);
            }
        });
        web::PersistentFolder::SetSyncResult([](bool ok, const std::string& reason) {
            WebGame& game = Game();
            if (game.app) game.app->ReportStorageCopy(ok, reason);
        });
        if (record) g.app->RecordInMemory();
        g.app->Start();
        // Without storage the notice shows from the start: nothing of this session will be kept.
        if (!web::PersistentFolder::persistent()) g.app->ReportStorageCopy(false, kNoStorage);
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    g.app->input().SetSafeAreaInsets(g.insets);
    // Also starts the frame clock when the page is visible.
    g.app->SetHidden(g.hidden);
    g.started = true;
    return true;
}

void StartGame(bool persistent) {
    if (!persistent) std::fprintf(stderr, "runedash: saved progress lasts only while this page is open\n");
    // The loop exists before the renderer is made, so that its vsync setting applies to it. 0: at the
    // browser's animation-frame rate, which follows the display and stops in hidden tabs. Frames do
    // nothing until the game has started.
    emscripten_set_main_loop(Frame, 0, false);
    OpenApp(false);
}

// A short fingerprint of the save file's bytes, so that the page test can tell the same file from another.
std::string Fnv1a(const eng::Storage::Bytes& bytes) {
    uint32_t h = 2166136261u;
    for (const uint8_t b : bytes)
        h = (h ^ b) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", h);
    return text;
}

bool IsTestFileName(const char* name) {
    return name && std::string(name).rfind(kTestFilePrefix, 0) == 0 && eng::Storage::IsPlainName(name);
}

}  // namespace

// The page's view of the game, as JSON (see web/page.js, window.runedash.state()).
// 1 while a run (or the tutorial) is being played: not paused, in a game scene. The page keeps the screen on
// then; it asks every second, so this reads only what it needs, not the whole state.
extern "C" EMSCRIPTEN_KEEPALIVE int runedash_web_playing() {
    const WebGame& g = Game();
    if (!g.started || g.failed || g.app->paused() || game::GameMaster::Paused()) return 0;
    const std::string& scene = g.app->world().sceneName();
    return scene == "GameScene" || scene == "Tutorial" ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* runedash_web_state() {
    WebGame& g = Game();
    // Written straight out as text, in the order written, for people reading the test's log.
    eng::JsonWriter s;
    s.StartObject();
    s.Key("started").Value(g.started);
    s.Key("failed").Value(g.failed);
    s.Key("persistent").Value(web::PersistentFolder::persistent());
    s.Key("syncing").Value(web::PersistentFolder::syncing());
    s.Key("saveFailing").Value(g.app && g.app->saveFailing());
    if (g.started) {
        app::App& a = *g.app;
        eng::Input& input = a.input();
        s.Key("scene").Value(a.world().sceneName());
        s.Key("frames").Value(a.framesRun());
        s.Key("paused").Value(a.paused());
        // The game's own pause (back gesture, pause button).
        s.Key("gamePaused").Value(game::GameMaster::Paused());
        s.Key("frameMs").Value(g.frameCpuMs);
        s.Key("frameMsP99").Value(FrameTimeP99(g));
        s.Key("frameSamples").Value(g.frameSampleCount);
        s.Key("player");
        if (const std::optional<eng::Vec3> p = a.PlayerPosition(/*activeOnly=*/true)) {
            s.StartObject().Key("x").Value(p->x).Key("y").Value(p->y).EndObject();
        } else {
            s.Value(nullptr);
        }
        s.Key("touches").Value(input.rawTouches().size());
        s.Key("fingersDown").Value(a.platform().fingerDownCount());
        const eng::Vec2 size = input.screenSize();
        const eng::Input::Insets in = input.safeAreaInsets();
        s.Key("screen").StartObject().Key("width").Value(size.x).Key("height").Value(size.y);
        s.Key("insets").StartObject().Key("left").Value(in.left).Key("right").Value(in.right);
        s.Key("top").Value(in.top).Key("bottom").Value(in.bottom).EndObject().EndObject();
        const eng::Storage* storage = a.storage();
        const std::optional<eng::Storage::Bytes> save =
            storage ? storage->Read(game::SaveManager::kFileName) : std::nullopt;
        const eng::TestAdService& ads = a.ads();
        s.Key("advert").StartObject();
        s.Key("showing").Value(ads.IsShowing());
        s.Key("placement").Value(ads.showingPlacement());
        s.Key("remaining").Value(ads.remaining());
        s.Key("results").StartArray();
        for (const std::string& result : a.advertResults())
            s.Value(result);
        s.EndArray();
        // The skip control's centre in device pixels from the top left, where the page's touches are.
        const auto layout = eng::TestAdService::LayoutFor(size, in);
        s.Key("skip").StartObject().Key("x").Value((layout.skipMin.x + layout.skipMax.x) * 0.5f);
        s.Key("y").Value(size.y - (layout.skipMin.y + layout.skipMax.y) * 0.5f).EndObject();
        s.EndObject();
        // The sound: voices playing (the music loop and any sound effect) and sound effects started, the mute
        // setting, and the centre of the sound button in device pixels from the top left while it shows.
        const eng::Audio& audio = a.audio();
        const game::GameMaster* hub = game::GameMaster::master.get();
        const eng::SceneObject* mute = hub && hub->ui ? hub->ui->Mute.get() : nullptr;
        const eng::RectWidget* button =
            mute && mute->activeInHierarchy() ? mute->GetComponent<eng::RectWidget>() : nullptr;
        s.Key("sound").StartObject();
        s.Key("playing").Value(audio.playingCount());
        s.Key("oneShots").Value(audio.oneShotsStarted());
        s.Key("muted").Value(game::GameManager::gm && game::GameManager::gm->mute);
        if (button) {
            const eng::Vec2 centre = button->screenRect().center();
            s.Key("button").StartObject().Key("x").Value(centre.x);
            s.Key("y").Value(size.y - centre.y).EndObject();
        }
        s.EndObject();
        if (const bot::Bot* player = a.bot()) {
            const bot::BotStats& b = player->stats();
            s.Key("bot").StartObject();
            s.Key("line").Value(player->Describe());
            s.Key("runs").Value(b.runs);
            s.Key("roomsCleared").Value(b.roomsCleared);
            s.Key("tutorialRooms").Value(b.tutorialRooms);
            s.Key("failure").Value(a.failure());
            s.EndObject();
        }
        s.Key("saveExists").Value(save.has_value());
        s.Key("saveDigest");
        if (save) {
            s.Value(Fnv1a(*save));
        } else {
            s.Value(nullptr);
        }
    }
    s.EndObject();
    // Non-finite numbers come out as null; the page decodes bytes that are not UTF-8 as U+FFFD.
    g.stateJson = s.Take();
    return g.stateJson.c_str();
}

// Test helper: shows the test advert of `placement` over the game. 1 when one shows.
extern "C" EMSCRIPTEN_KEEPALIVE int runedash_web_show_test_advert(const char* placement) {
    WebGame& g = Game();
    if (!g.started || g.failed || !placement || !*placement) return 0;
    g.app->ShowTestAdvert(placement);
    return g.app->ads().IsShowing() ? 1 : 0;
}

// Safe-area insets in device pixels (the unit of touches and drawing), from env(safe-area-inset-*).
extern "C" EMSCRIPTEN_KEEPALIVE void runedash_web_set_safe_area(float left, float right, float top,
                                                                float bottom) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    WebGame& g = Game();
    g.insets = eng::Input::Insets{clean(left), clean(right), clean(top), clean(bottom)};
    if (g.started) g.app->input().SetSafeAreaInsets(g.insets);
}

// The page was hidden (tab switched, screen off, a call) or shown again. While hidden nothing runs and the
// sound is paused; afterwards the game goes on where it was, the hidden time not counted as game time.
extern "C" EMSCRIPTEN_KEEPALIVE void runedash_web_set_hidden(int hidden) {
    WebGame& g = Game();
    const bool h = hidden != 0;
    if (h == g.hidden) return;
    g.hidden = h;
    if (!g.started || g.failed) return;
    g.app->SetHidden(h);
    if (h) {
        emscripten_pause_main_loop();
    } else {
        emscripten_resume_main_loop();
    }
}

// The phone's back gesture, which the page turns into this call instead of leaving: the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void runedash_web_back() {
    WebGame& g = Game();
    if (g.started && !g.failed) g.app->input().KeyDown(eng::Key::Back);
}

// Starts a recording for a bug report: the game starts again from its first scene with the progress saved
// now, and records the session from there (see window.runedash.record in web/page.js). 1 when it runs.
extern "C" EMSCRIPTEN_KEEPALIVE int runedash_web_record_start() {
    WebGame& g = Game();
    if (!g.started || g.failed) return 0;
    return OpenApp(true) ? 1 : 0;
}

// Ends the recording and returns the replay text (empty when none was running); the game plays on.
extern "C" EMSCRIPTEN_KEEPALIVE const char* runedash_web_record_stop() {
    WebGame& g = Game();
    g.replayText = g.started && !g.failed ? g.app->StopRecording() : std::string();
    return g.replayText.c_str();
}

// Test helpers: a small text file named web-test* in the persistent folder, written through the game's
// storage (and so synced to IndexedDB like a save). 1 on success.
extern "C" EMSCRIPTEN_KEEPALIVE int runedash_web_write_test_file(const char* name, const char* text) {
    WebGame& g = Game();
    if (!g.started || !g.app->storage() || !IsTestFileName(name) || !text) return 0;
    const std::string content(text);
    return g.app->storage()->Write(name, eng::Storage::Bytes(content.begin(), content.end())) ? 1 : 0;
}

// The text of a web-test* file, or null when it does not exist.
extern "C" EMSCRIPTEN_KEEPALIVE const char* runedash_web_read_test_file(const char* name) {
    WebGame& g = Game();
    if (!g.started || !g.app->storage() || !IsTestFileName(name)) return nullptr;
    const auto bytes = g.app->storage()->Read(name);
    if (!bytes) return nullptr;
    g.readBuffer.assign(bytes->begin(), bytes->end());
    return g.readBuffer.c_str();
}

int main(int argc, char** argv) {
    // The page passes only --scene, --seed and --bot (from its address); the rest of the command line belongs
    // to the desktop build.
    const app::ParseResult parsed = app::ParseOptions(argc - 1, argv + 1);
    if (!parsed.error.empty()) {
        Fail(parsed.error);
        return 0;
    }
    WebGame& g = Game();
    g.options = app::Options{};
    g.options.scene = parsed.options.scene;
    g.options.seed = parsed.options.seed;
    g.options.bot = parsed.options.bot;
    g.options.saveDir = kPersistentFolder;
    web::PersistentFolder::Mount(kPersistentFolder, StartGame);
    // Returning keeps the runtime alive: the game starts when the saved data is loaded.
    return 0;
}
