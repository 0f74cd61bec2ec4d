/*
 * Holds one source's play state and adds it to AudioSystem only while it should be heard. Play and
 * UnPause join; Stop, Pause and the destructor leave. The position is fixed point, with whole
 * frames in the upper 32 bits and the fraction of a frame below.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSystem.h"

namespace engine {

AudioSource::~AudioSource() { Leave(); }

void AudioSource::Join() { AudioSystem::Add(this); }
void AudioSource::Leave() { AudioSystem::Remove(this); }

void AudioSource::set_clip(AudioClip* clip) {
    // The old position means nothing in another clip, so playback ends and rewinds first.
    Stop();
    clip_ = Ref<AudioClip>(clip);
}

void AudioSource::set_volume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// A non-finite pitch falls back to normal speed, and a negative one becomes 0.
void AudioSource::set_pitch(float p) { pitch_ = std::isfinite(p) ? std::clamp(p, 0.0f, kMaxPitch) : 1.0f; }

AudioMixerGroup* AudioSource::outputAudioMixerGroup() const { return group_.get(); }

void AudioSource::set_outputAudioMixerGroup(AudioMixerGroup* group) {
    group_ = Ref<AudioMixerGroup>(group);
    hasGroup_ = group != nullptr;
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    // A paused source still counts as playing, so Play restarts it from the beginning; UnPause is
    // the way to resume.
    if (playing_) position_ = 0;
    playing_ = true;
    paused_ = false;
    // No volume or group gain is negative, so -1 cannot be mistaken for a gain in use.
    lastGain_ = -1;
    Join();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    Leave();
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    Leave();
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    lastGain_ = -1;
    Join();
}

float AudioSource::time() const {
    AudioClip* c = clip_.get();
    if (!c) return 0;
    // 72000 frames at 48000 Hz give 1.5 seconds; the fraction of a frame is dropped.
    return float(double(position_ >> 32) / c->frequency());
}

void AudioSource::set_time(float seconds) {
    AudioClip* c = clip_.get();
    if (!c || !std::isfinite(seconds)) return;
    set_timeSamples(int64_t(std::max(0.0, double(seconds) * c->frequency())));
}

int64_t AudioSource::timeSamples() const { return int64_t(position_ >> 32); }

void AudioSource::set_timeSamples(int64_t frames) {
    AudioClip* c = clip_.get();
    if (!c) return;
    // The clip's end itself is allowed. Shifting clears the fraction, so playback continues from a
    // whole frame.
    position_ = uint64_t(std::clamp<int64_t>(frames, 0, c->samples())) << 32;
}

void AudioSource::OnEnable() {
    // Runs at each enable, not just the first; since OnDisable rewinds, the clip starts over.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
