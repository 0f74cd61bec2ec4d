/*
 * Hands out audio sources on one game object and tracks which ones still wait for a clip. A caller
 * picks a source, calls Reserve, loads, then plays only if Settle accepts its ticket. requests_
 * ties the two halves together: GetAvailableAudioSource passes over a source that has an entry
 * there.
 */
#include "framework/audio/AudioSourceManager.h"

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace framework {

engine::AudioSource* AudioSourceManager::Create() {
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    source->set_playOnAwake(false);
    return source;
}

engine::AudioSource* AudioSourceManager::GetAudioSourceByName(const std::string& name) {
    // operator[] adds an empty Ref for an unknown name, so a new name and a destroyed source take
    // the same path below.
    auto& slot = reservedAudioSources[name];
    if (!slot) slot = engine::Ref<engine::AudioSource>(Create());
    return slot.get();
}

engine::AudioSource* AudioSourceManager::GetAvailableAudioSource() {
    for (const auto& ref : sharedAudioSources) {
        engine::AudioSource* s = ref.get();
        if (s && !s->isPlaying() && !IsReserved(s)) return s;
    }
    sharedAudioSources.emplace_back(Create());
    return sharedAudioSources.back().get();
}

std::string AudioSourceManager::ClipNameOf(const std::string& clipPath) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string.
    std::string name = clipPath.substr(clipPath.find_last_of('/') + 1);
    // Cuts at the first dot, so "win.v2.mp3" also gives "win".
    return name.substr(0, name.find('.'));
}

engine::AudioSource* AudioSourceManager::GetPointAudioSource(const std::string& clipPath) {
    const std::string name = ClipNameOf(clipPath);
    for (const auto& ref : sharedAudioSources) {
        engine::AudioSource* s = ref.get();
        if (s && s->isPlaying() && s->clip() && s->clip()->name() == name) return s;
    }
    return GetAvailableAudioSource();
}

void AudioSourceManager::DestroyAudioAssets() {
    auto drop = [](const engine::Ref<engine::AudioSource>& ref) {
        if (engine::AudioSource* s = ref.get()) {
            s->set_clip(nullptr);
            engine::Destroy(s);
        }
    };
    for (const auto& [name, ref] : reservedAudioSources) drop(ref);
    for (const auto& ref : sharedAudioSources) drop(ref);
    reservedAudioSources.clear();
    sharedAudioSources.clear();
    // The keys are raw pointers: a stale entry could mark a new source at the same address as
    // busy.
    requests_.clear();
}

uint64_t AudioSourceManager::Reserve(const engine::AudioSource* source) {
    const uint64_t ticket = nextTicket_++;
    // Overwrites an older ticket. With 7 then 8 on one source, Settle(7) answers false and leaves
    // the entry; Settle(8) erases it and answers true.
    requests_[source] = ticket;
    return ticket;
}

bool AudioSourceManager::Settle(const engine::AudioSource* source, uint64_t ticket) {
    auto it = requests_.find(source);
    if (it == requests_.end() || it->second != ticket) return false;
    requests_.erase(it);
    return true;
}

bool AudioSourceManager::IsReserved(const engine::AudioSource* source) const {
    return requests_.count(source) != 0;
}

}  // namespace framework
