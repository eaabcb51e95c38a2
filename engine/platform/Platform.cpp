#include "engine/platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/core/Input.h"
#include "engine/render/Image.h"

namespace eng {

namespace {

[[noreturn]] void FailSdl(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// The game's key for a key on the keyboard (by position, so WASD sits where it does on any layout), or none.
std::optional<Key> GameKey(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return Key::Right;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            return Key::Down;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Back;
        default:
            break;
    }
    // A phone's back button arrives as this key code.
    if (key.sym == SDLK_AC_BACK) return Key::Back;
    return std::nullopt;
}

// SDL falls back to drivers that show nothing when no display answers; a window needs a real one. An
// explicit SDL_VIDEODRIVER choice of such a driver is respected (the tests draw off-screen that way).
bool IsInvisibleDriver(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

}  // namespace

NoDisplayError::NoDisplayError() : std::runtime_error("no display: run with --headless, or under xvfb-run") {}

void Platform::ChooseVideoDriver() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Only X11 answers when DISPLAY alone is set: trying Wayland then would only print its own complaint
    // about the session before failing.
    if (SDL_getenv("SDL_VIDEODRIVER") || SDL_getenv("WAYLAND_DISPLAY")) return;
    if (SDL_getenv("DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else {
        throw NoDisplayError();
    }
#endif
}

bool Platform::HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!IsInvisibleDriver(driver)) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && SDL_strcasecmp(asked, driver) == 0;
}

Platform::~Platform() {
    Close();
}

void Platform::Open(const PlatformConfig& config) {
    Close();
    config_ = config;
    quit_ = false;
    focused_ = true;
    minimised_ = false;
    fingers_.clear();

    // The mouse is the one finger: presses and drags arrive as finger events. Touches must not come back a
    // second time as mouse events (those are dropped anyway, this keeps the queue short).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // A click on a window without focus is still a touch, as a tap on a phone always is.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Keep drawing pixel art crisp when the renderer scales.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Losing focus pauses the game; it must not also hide the window on the user.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    if (!config.headless) ChooseVideoDriver();
    const Uint32 systems = config.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(systems) != 0) {
        // A failed start may still have opened what SDL keeps besides the subsystems (the desktop bus
        // connection): shut it down again unless someone else is using SDL.
        const std::string why = SDL_GetError();
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        if (!config.headless) throw NoDisplayError();
        throw std::runtime_error("cannot start SDL: " + why);
    }
    sdlSystems_ = systems;
    if (!config.headless && !HasRealDisplay()) {
        Close();
        throw NoDisplayError();
    }

    if (config.headless) {
        // ARGB8888: the format SDL's fastest blitters write (the renderer's textures match it).
        canvas_ =
            SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!canvas_) FailSdl("cannot make the off-screen canvas");
        renderer_ = SDL_CreateSoftwareRenderer(canvas_);
        if (!renderer_) FailSdl("cannot make the off-screen renderer");
        vsync_ = false;
    } else {
        window_ =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) FailSdl("cannot open the window");
        const Uint32 vsyncFlag = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
        // No GPU (a virtual display, a remote session): draw in software.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) FailSdl("cannot make a renderer for the window");
        SDL_RendererInfo info;
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Platform::Close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (canvas_) SDL_FreeSurface(canvas_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    canvas_ = nullptr;
    window_ = nullptr;
    if (sdlSystems_ != 0) {
        SDL_QuitSubSystem(sdlSystems_);
        sdlSystems_ = 0;
        // The last one out shuts SDL down fully, which also closes what it keeps besides the subsystems
        // (the desktop bus connection, hint lists).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

Vec2 Platform::OutputSize() const {
    int w = config_.width;
    int h = config_.height;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = config_.width;
        h = config_.height;
    }
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

int Platform::refreshRate() const {
    if (!window_) return 60;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

void Platform::PumpEvents(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, input);
    input.SetScreenSize(OutputSize());
}

Vec2 Platform::ToPixels(float x, float y) const {
    // SDL gives finger positions normalised to the window; the mouse can leave it while a button is held.
    const Vec2 size = OutputSize();
    return Vec2{std::clamp(x, 0.0f, 1.0f) * size.x, (1.0f - std::clamp(y, 0.0f, 1.0f)) * size.y};
}

long long Platform::FingerId(int64_t touchId, int64_t fingerId, bool down, bool up) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const FingerKey& k) {
        return k.touchId == touchId && k.fingerId == fingerId;
    });
    if (it == fingers_.end()) {
        if (!down) return -1;
        fingers_.push_back({touchId, fingerId, nextFinger_++});
        it = fingers_.end() - 1;
    }
    const long long id = it->id;
    if (up) fingers_.erase(it);
    return id;
}

void Platform::HandleEvent(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            const bool down = event.type == SDL_FINGERDOWN;
            const bool up = event.type == SDL_FINGERUP;
            const long long id = FingerId(f.touchId, f.fingerId, down, up);
            if (id < 0) break;  // a move or lift of a finger we never saw go down (pressed before focus)
            const Vec2 at = ToPixels(f.x, f.y);
            if (down) {
                input.FingerDown(id, at);
            } else if (up) {
                input.FingerUp(id, at);
            } else {
                input.FingerMove(id, at);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = GameKey(event.key.keysym);
            if (!key) break;
            if (event.type == SDL_KEYUP) {
                input.KeyUp(*key);
            } else if (!event.key.repeat) {
                input.KeyDown(*key);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    CancelTouches(input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    CancelTouches(input);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                default:
                    break;
            }
            break;
        default:
            // Mouse events (including those SDL makes up from touches) and the rest: the game is played by
            // touch, with the keys above for a desktop player.
            break;
    }
}

void Platform::CancelTouches(Input& input) {
    input.CancelAll();
    fingers_.clear();
}

void Platform::Present() {
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
}

bool Platform::ReadPixels(Image& out, std::string* error) const {
    if (!renderer_) {
        if (error) *error = "no renderer";
        return false;
    }
    const Vec2 size = OutputSize();
    Image image(static_cast<int>(size.x), static_cast<int>(size.y));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    out = std::move(image);
    return true;
}

}  // namespace eng
