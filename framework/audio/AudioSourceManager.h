#pragma once
// Owns the hall's audio sources, all components on the manager's own object and made with
// play-on-awake off: named ("reserved") sources, one per name, and a shared set that grows when
// every shared source is busy. Sources are only added until DestroyAudioAssets removes them all.
//
// A shared source handed out for a clip still loading is not playing yet; Reserve marks it busy
// until its request settles, so a second request in the meantime gets another source instead of
// cutting the first sound off. Reserve also numbers the requests of a source, so a slow load
// that lands after a newer request on the same source does not replace the newer sound.
// Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace framework {

class AudioSourceManager : public MonoSingleton<AudioSourceManager> {
    ENGINE_COMPONENT(AudioSourceManager, "AudioSourceManager")
public:
    std::unordered_map<std::string, engine::Ref<engine::AudioSource>> reservedAudioSources;
    std::vector<engine::Ref<engine::AudioSource>> sharedAudioSources;

    // The named source, made and stored under the name when there is none (or it was destroyed).
    engine::AudioSource* GetAudioSourceByName(const std::string& name);
    // The first shared source neither playing nor reserved; a new one appended when all are.
    engine::AudioSource* GetAvailableAudioSource();
    // The first shared source playing a clip named after clipPath's file ("Sound/Effect/win.mp3":
    // "win"); when none is, an idle shared source as GetAvailableAudioSource gives it (so asking
    // for a clip that is not playing does not add a source each time).
    engine::AudioSource* GetPointAudioSource(const std::string& clipPath);
    // Removes every source's clip and destroys the sources; both collections are emptied.
    void DestroyAudioAssets();

    // A new request on the source: it counts as busy until Settle with the ticket returned.
    uint64_t Reserve(const engine::AudioSource* source);
    // Ends the request; true when it is still the source's latest (the caller may play).
    bool Settle(const engine::AudioSource* source, uint64_t ticket);
    bool IsReserved(const engine::AudioSource* source) const;

    // "Sound/Effect/win.mp3" -> "win".
    static std::string ClipNameOf(const std::string& clipPath);

private:
    engine::AudioSource* Create();
    // The latest ticket of each source whose latest request is still open.
    std::unordered_map<const engine::AudioSource*, uint64_t> requests_;
    uint64_t nextTicket_ = 1;
};

}  // namespace framework
