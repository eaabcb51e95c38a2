#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace eng {

class Input;
struct Image;

// A window was asked for but no display answers (none set, or a wrong one).
class NoDisplayError : public std::runtime_error {
  public:
    NoDisplayError();
};

// How the platform opens.
struct PlatformConfig {
    // No window: an off-screen software canvas of width x height, the dummy audio driver, no vsync.
    bool headless = false;
    std::string title = "Runedash";
    // Window size in screen coordinates (on a HiDPI display the canvas has more pixels), or the headless
    // canvas in pixels.
    int width = 540;
    int height = 960;
    bool vsync = true;
};

// SDL's side of the app: the window (or off-screen canvas) and its renderer, and the event queue turned into
// touches, screen size and pause state.
//
// Input model: the game is played by touch. The mouse acts as one finger (SDL turns presses and drags into
// finger events); mouse events themselves are dropped, and so are the mouse events SDL would make up from
// real touches. Finger positions are pixels of the renderer's output with the origin at the bottom left and
// y up, which is also the screen size the platform reports, so on a HiDPI display one touch pixel is one
// drawn pixel. Keys: the arrows and WASD steer (Input::keyDirection); Escape and a phone's back button are
// the back gesture (Input::backPressed).
//
// Pause: losing keyboard focus or being minimised pauses; regaining focus (or being restored while focused)
// resumes. Touches that were down are cancelled and held keys let go when the window loses focus, since
// their ends will never arrive.
class Platform {
  public:
    // Real fingers are numbered from here up, so that they never share a number with scripted ones
    // (TouchScript takes the numbers below).
    static constexpr long long kFirstFinger = 1LL << 32;

    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform();

    // Initialises SDL video and events with the touch hints, and opens the window and renderer (or the
    // headless canvas). Throws NoDisplayError when a window is asked for and no display answers (SDL's
    // invisible fallback drivers do not count unless SDL_VIDEODRIVER names them), std::runtime_error with
    // SDL's message when anything else fails.
    void Open(const PlatformConfig& config);
    void Close();
    [[nodiscard]] bool isOpen() const { return renderer_ != nullptr; }
    [[nodiscard]] bool headless() const { return config_.headless; }

    // Drains the event queue: finger events to `input`, window events to the screen size and pause state,
    // quit requests. Also sets input's screen size to the renderer's output size.
    void PumpEvents(Input& input);
    // Handles one event as PumpEvents does (tests push their own).
    void HandleEvent(const SDL_Event& event, Input& input);
    // Cancels the touches that are down, whose ends will never arrive: `input` shows them as Canceled and
    // later events of those fingers are ignored. Losing focus and being minimised do this.
    void CancelTouches(Input& input);

    [[nodiscard]] bool quitRequested() const { return quit_; }
    // Focus lost or minimised.
    [[nodiscard]] bool paused() const { return !focused_ || minimised_; }
    [[nodiscard]] bool focused() const { return focused_; }
    [[nodiscard]] bool minimised() const { return minimised_; }
    // How many fingers have gone down since the platform was made.
    [[nodiscard]] long long fingerDownCount() const { return nextFinger_ - kFirstFinger; }
    // Renderer output in pixels (the screen size of Input and the UI canvas).
    [[nodiscard]] Vec2 OutputSize() const;

    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
    [[nodiscard]] SDL_Window* window() const { return window_; }
    // Whether presenting waits for the display (otherwise the main loop paces itself).
    [[nodiscard]] bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz (60 when unknown or headless).
    [[nodiscard]] int refreshRate() const;

    void Present();
    // Copies what was drawn since the last present into `out` (RGBA, top row first). False with SDL's
    // message in *error when the renderer cannot read back.
    bool ReadPixels(Image& out, std::string* error) const;

  private:
    // Steers SDL away from drivers that cannot work here; throws NoDisplayError when no display is set.
    static void ChooseVideoDriver();
    // The video driver SDL chose shows a window to someone.
    static bool HasRealDisplay();
    long long FingerId(int64_t touchId, int64_t fingerId, bool down, bool up);
    [[nodiscard]] Vec2 ToPixels(float x, float y) const;

    PlatformConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* canvas_ = nullptr;  // headless
    uint32_t sdlSystems_ = 0;        // the SDL subsystems Open started; 0 when closed
    bool vsync_ = false;
    bool quit_ = false;
    bool focused_ = true;
    bool minimised_ = false;

    // SDL names a finger by device and finger id; the game gets one number per finger while it is down.
    struct FingerKey {
        int64_t touchId;
        int64_t fingerId;
        long long id;
    };
    std::vector<FingerKey> fingers_;
    long long nextFinger_ = kFirstFinger;
};

}  // namespace eng
