#include "engine/platform/GameLoop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

// While paused the loop only keeps the window drawn and listens for the resume.
constexpr uint32_t kPausedWaitMs = 50;

// The browser calls each frame from its animation-frame callback and so paces the loop itself; waiting
// there would only block the page.
#if defined(__EMSCRIPTEN__)
constexpr bool kSelfPaced = false;
#else
constexpr bool kSelfPaced = true;
#endif

}  // namespace

GameLoop::GameLoop(Parts parts) : parts_(parts) {
    scenes_.push_back(parts_.world->sceneName());
    scenesLoaded_ = parts_.world->scenesLoaded();
    if (ReplayRecorder* recorder = parts_.recorder) {
        parts_.world->input().SetTap([recorder](const InputEvent& e) { recorder->OnEvent(e); });
    }
}

GameLoop::~GameLoop() {
    StopRecording();
}

void GameLoop::StopRecording() {
    if (parts_.recorder) parts_.world->input().SetTap({});
    parts_.recorder = nullptr;
}

Input& GameLoop::PlatformInput() {
    return parts_.player ? ignored_ : parts_.world->input();
}

void GameLoop::UpdatePause() {
    const bool paused = hidden_ || parts_.platform->paused();
    if (paused == paused_) return;
    paused_ = paused;
    if (parts_.audio) parts_.audio->SetPaused(paused);
}

void GameLoop::SetHidden(bool hidden) {
    hidden_ = hidden;
    UpdatePause();
    // A finger that was down may never send its lift.
    if (hidden) parts_.platform->CancelTouches(PlatformInput());
    // A hidden browser page gets no animation frames, so no Tick sees the pause: the clock restarts here.
    if (!hidden) lastTick_ = SDL_GetPerformanceCounter();
}

void GameLoop::Draw() {
    if (parts_.renderer) parts_.renderer->Render(*parts_.world);
}

bool GameLoop::Frame(float frameTime) {
    World& world = *parts_.world;
    Platform& platform = *parts_.platform;
    platform.PumpEvents(PlatformInput());
    UpdatePause();
    if (paused_) {
        // Keep an uncovered but unfocused window showing the game; nothing to draw while minimised.
        if (drawEvery_ > 0 && !hidden_ && !platform.minimised()) {
            Draw();
            platform.Present();
        }
        return false;
    }

    if (parts_.player) {
        if (parts_.player->finished()) return false;
        frameTime = parts_.player->NextFrameTime();
        parts_.player->BeginFrame(world.input());
    }
    // Scripted touches by game time: everything due by the end of this frame goes in before it runs.
    if (parts_.touchScript) {
        parts_.touchScript->Feed(world.input(), world.time() + World::UsedFrameTime(frameTime));
    }
    if (parts_.recorder) parts_.recorder->OnFrame(frameTime);

    world.RunFrame(frameTime);
    ++framesRun_;
    if (digest_ && (parts_.recorder || parts_.player) && framesRun_ % Replay::kDigestEvery == 0) {
        const StateFields state = digest_();
        if (parts_.recorder) parts_.recorder->OnDigest(state);
        if (parts_.player) parts_.player->CheckState(state);
    }
    if (world.scenesLoaded() != scenesLoaded_) {
        scenesLoaded_ = world.scenesLoaded();
        scenes_.push_back(world.sceneName());
    }

    if (drawEvery_ > 0 && framesRun_ % drawEvery_ == 0) {
        Draw();
        ++framesDrawn_;
        if (drawn_) drawn_(framesRun_);
        platform.Present();
    }
    return true;
}

bool GameLoop::Tick(std::optional<float> fixedFrameTime) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (lastTick_ == 0) lastTick_ = start;
    const float dt =
        fixedFrameTime.value_or(static_cast<float>(static_cast<double>(start - lastTick_) / frequency));

    const bool ran = Frame(dt);

    if (!ran) {
        if (kSelfPaced) SDL_Delay(kPausedWaitMs);
        // The first frame after the resume counts from the resume, not from before the pause.
        lastTick_ = SDL_GetPerformanceCounter();
        return false;
    }
    // After a scene load the frame clock restarts, so the load's time is not game time.
    lastTick_ = parts_.world->TakeSceneLoadedFlag() ? SDL_GetPerformanceCounter() : start;
    if (kSelfPaced && !parts_.platform->headless()) {
        // Wait out the rest of the display's refresh interval. With a working vsync presenting has waited
        // already and nothing is left; without one (or with a renderer that claims vsync but does not
        // wait, as software renderers on virtual displays do) the loop would spin.
        const double interval = 1.0 / std::max(parts_.platform->refreshRate(), 1);
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < interval) SDL_Delay(static_cast<uint32_t>((interval - spent) * 1000.0));
    }
    return true;
}

}  // namespace eng
