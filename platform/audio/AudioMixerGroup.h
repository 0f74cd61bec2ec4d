#pragma once
// One group of a mixer: a named node whose volume (in decibels) scales everything routed through
// it. A group sends to its parent in the same mixer; a mixer's root group sends to the group the
// mixer outputs to (another mixer's), or straight to the output. Groups belong to their mixer.
#include <string>

#include "platform/core/Object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
public:
    static constexpr const char* kTypeName = "AudioMixerGroup";
    const char* GetTypeName() const override { return kTypeName; }

    AudioMixer* audioMixer() const { return mixer_; }
    // Null for the mixer's root group.
    AudioMixerGroup* parent() const { return parent_; }
    // "Master/Chat/Chat1Group": the names from the mixer's root down.
    const std::string& path() const { return path_; }

    float volumeDecibels() const { return volumeDb_; }
    // The linear gain of this group alone: silence at kSilenceDecibels and below, and at most
    // kMaxDecibels of boost.
    float gain() const;

    static constexpr float kSilenceDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent);
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
    std::string path_;
    float volumeDb_ = 0;
};

}  // namespace engine
