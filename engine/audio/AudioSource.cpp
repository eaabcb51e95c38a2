/*
 * Keeps at most one voice of the audio service in line with the component's state. Play and
 * SetClip first go through Stop, which clears voice_ and playing_ together, so no old voice is
 * left sounding.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace eng {

void AudioSource::SetClip(const std::string& name) {
    if (name == clip_) return;
    Stop();
    clip_ = name;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Audio* audio = world().services().audio;
    if (audio && voice_ != 0) audio->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!IsActive() || clip_.empty()) return;
    Stop();
    if (Audio* audio = world().services().audio) voice_ = audio->Play(clip_, volume_, loop_);
    playing_ = true;
}

void AudioSource::Stop() {
    Audio* audio = world().services().audio;
    if (audio && voice_ != 0) audio->Stop(voice_);
    voice_ = 0;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    const Audio* audio = world().services().audio;
    // Without a service or a voice the flag alone decides, so even a clip that does not loop
    // counts as playing until Stop.
    return !audio || voice_ == 0 || audio->IsPlaying(voice_);
}

void AudioSource::OnActivate() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDeactivate() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace eng
