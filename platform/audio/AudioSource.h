#pragma once
// Plays one clip into the mix: at its volume (linear, 0 to 1), its pitch (playback speed, which
// also resamples the clip to the output rate), looping or once, muted or not, through the mixer
// group it outputs to (straight to the output when none). A clip that ends stops the source; a
// source whose clip or group is destroyed stops at the next mix. Disabling or destroying the
// source stops it. Main thread only.
#include <cstdint>

#include "platform/core/MonoBehaviour.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource final : public MonoBehaviour {
    ENGINE_COMPONENT(AudioSource, "AudioSource")
public:
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.get(); }
    // A new clip stops the source and rewinds it.
    void set_clip(AudioClip* clip);
    float volume() const { return volume_; }
    void set_volume(float v);
    float pitch() const { return pitch_; }
    // Clamped to [0, kMaxPitch]; 0 holds the source where it is, silent.
    void set_pitch(float p);
    bool loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }
    bool mute() const { return mute_; }
    void set_mute(bool on) { mute_ = on; }
    // Plays the clip when the source is enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool on) { playOnAwake_ = on; }
    AudioMixerGroup* outputAudioMixerGroup() const;
    void set_outputAudioMixerGroup(AudioMixerGroup* group);

    // From the start (or from the position set with set_time while stopped). Without a clip,
    // or while the source is disabled, nothing plays.
    void Play();
    void Stop();
    // Keeps the position; UnPause goes on from it.
    void Pause();
    void UnPause();
    // Playing and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }

    // Position in the clip, in seconds and in frames.
    float time() const;
    void set_time(float seconds);
    int64_t timeSamples() const;
    void set_timeSamples(int64_t frames);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static constexpr float kMaxPitch = 8.0f;

private:
    friend class AudioSystem;
    void Join();
    void Leave();

    Ref<AudioClip> clip_;
    Ref<AudioMixerGroup> group_;
    bool hasGroup_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool playing_ = false;
    bool paused_ = false;
    // Fixed point: frames << 32 | fraction.
    uint64_t position_ = 0;
    // The gain of the last block mixed, so the next one ramps from it instead of jumping.
    float lastGain_ = -1;
    uint32_t slot_ = UINT32_MAX;
};

}  // namespace engine
