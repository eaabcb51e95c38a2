#pragma once

#include <string>

#include "engine/core/Component.h"

namespace eng {

class Registry;

// Plays one clip through the world's audio service while it is active: it starts when it becomes active (with
// "playOnAwake") and stops when it is disabled, its object is deactivated or it is destroyed. A disabled
// source is silent; this is how the game's mute switch turns the scene's music off and on again.
//
// Settings (defaults in the table in AudioComponents.cpp): "clip" (the name of a note file in the music
// folder without ".json", e.g. "theme"; checked and rendered at load; empty plays nothing), "volume" (0..1),
// "loop", "playOnAwake" (start each time the source becomes active). Operations: "Play", "Stop".
//
// Without an audio service (tests of game logic) the source keeps the same playing state, silently.
class AudioSource final : public Component {
  public:
    [[nodiscard]] const std::string& clip() const { return clip_; }
    // Changing the clip stops the current one.
    void SetClip(const std::string& name);
    [[nodiscard]] float volume() const { return volume_; }
    void SetVolume(float volume);
    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from its beginning (restarts it when playing). Does nothing while the source is not
    // active or has no clip.
    void Play();
    void Stop();
    // From Play until Stop, deactivation or the end of a clip that does not loop.
    [[nodiscard]] bool isPlaying() const;

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

  private:
    friend void RegisterAudioComponents(Registry& registry);

    std::string clip_;
    float volume_{};
    bool loop_{};
    bool playOnAwake_{};
    bool playing_ = false;
    int voice_ = 0;  // in the audio service; 0 when none
};

}  // namespace eng
