/*
 * Builds the group tree, maps parameter names to group volumes and links one mixer's root to
 * another mixer's group. Groups are held by unique_ptr, so the raw pointers in parent links and
 * the parameter map stay good while the list grows. SetFloat stores decibels as given; the limits
 * are applied when gain() is read.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// The name is copied into Object, not moved, because path_ still needs it afterwards.
AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixer* mixer, AudioMixerGroup* parent)
    : Object(name), mixer_(mixer), parent_(parent), path_(parent ? parent->path() + "/" + name : name) {}

// -6 dB gives about 0.5 and 0 dB gives 1; anything above 20 dB gives 10. At -80 dB the result is
// exactly 0, not the 0.0001 of the formula.
float AudioMixerGroup::gain() const {
    if (volumeDb_ <= kSilenceDecibels) return 0.0f;
    return std::pow(10.0f, std::min(volumeDb_, kMaxDecibels) / 20.0f);
}

AudioMixer::AudioMixer(std::string name, std::string masterName) : Object(std::move(name)) {
    // The root must be the first entry: masterGroup() returns the front of the list.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(masterName), this, nullptr)));
}

AudioMixer::~AudioMixer() = default;

bool AudioMixer::Owns(const AudioMixerGroup* group) const { return group && group->mixer_ == this; }

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    if (!parent) parent = masterGroup();
    if (!Owns(parent)) throw std::invalid_argument("AudioMixer " + this->name() + ": the parent group is not its own");
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), this, parent)));
    return groups_.back().get();
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    if (subPath.empty()) return out;
    for (const auto& g : groups_) {
        const std::string& p = g->path();
        const bool whole = p == subPath;
        // The slash test keeps matches to whole names: "Chat1Group" finds "Master/Chat1Group" but
        // not "Master/MyChat1Group". The strict size test comes first so that the index cannot go
        // below 0.
        const bool tail = p.size() > subPath.size() && p.ends_with(subPath) && p[p.size() - subPath.size() - 1] == '/';
        if (whole || tail) out.push_back(g.get());
    }
    return out;
}

void AudioMixer::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    // Follows the route sound would take from group: up through the parents, then on to the next
    // mixer's output. Meeting this mixer, even at the first step, means a loop. Null skips the
    // walk and clears the output.
    for (AudioMixerGroup* g = group; g;) {
        if (g->mixer_ == this)
            throw std::invalid_argument("AudioMixer " + name() + ": sending to that group would make a loop");
        g = g->parent_ ? g->parent_ : g->mixer_->outputAudioMixerGroup();
    }
    output_ = Ref<AudioMixerGroup>(group);
}

void AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
    if (!Owns(group)) throw std::invalid_argument("AudioMixer " + this->name() + ": the group is not its own");
    parameters_[std::move(name)] = group;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end() || !std::isfinite(value)) return false;
    it->second->volumeDb_ = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    value = it->second->volumeDb_;
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> out;
    for (const auto& [name, group] : parameters_) out.push_back(name);
    // The map has no defined order, so sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
