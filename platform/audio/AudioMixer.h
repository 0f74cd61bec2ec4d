#pragma once
// A mixer asset: a tree of groups under one root group ("Master" unless named otherwise), and
// named float parameters exposed to code, each driving one group's volume in decibels. A
// mixer's root may send to a group of another mixer (chains of mixers), never in a loop.
//
//   auto mixer = std::make_unique<AudioMixer>("ChatMixer");
//   auto* chat1 = mixer->AddGroup("Chat1Group");           // under the root
//   mixer->ExposeParameter("ChatMixerMasterVolume", mixer->masterGroup());
//   mixer->SetFloat("ChatMixerMasterVolume", -6.0f);       // half as loud
//
// Main thread only, like the sources that play into it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Object.h"

namespace engine {

class AudioMixer final : public Object {
public:
    static constexpr const char* kTypeName = "AudioMixer";
    const char* GetTypeName() const override { return kTypeName; }

    explicit AudioMixer(std::string name, std::string masterName = "Master");
    ~AudioMixer() override;

    AudioMixerGroup* masterGroup() const { return groups_.front().get(); }
    // A new group under parent (the root when null); parent must be one of this mixer's groups
    // (else std::invalid_argument).
    AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Groups whose path is subPath or ends with "/" + subPath ("Chat1Group",
    // "Chat/Chat1Group"), in creation order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

    // Where the root group sends: a group of another mixer, or null for the output. A loop
    // through the mixers is refused with std::invalid_argument.
    AudioMixerGroup* outputAudioMixerGroup() const { return output_.get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    // Exposes name as the volume of group (one of this mixer's; else std::invalid_argument).
    // A name already exposed is moved to the new group.
    void ExposeParameter(std::string name, AudioMixerGroup* group);
    // Writes an exposed parameter (decibels); false when no parameter has that name or the
    // value is not finite.
    bool SetFloat(std::string_view name, float value);
    // Reads an exposed parameter as last written (0 dB at first); false when unknown.
    bool GetFloat(std::string_view name, float& value) const;
    std::vector<std::string> ExposedParameters() const;

private:
    bool Owns(const AudioMixerGroup* group) const;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::unordered_map<std::string, AudioMixerGroup*, Hash, std::equal_to<>> parameters_;
    Ref<AudioMixerGroup> output_;
};

}  // namespace engine
