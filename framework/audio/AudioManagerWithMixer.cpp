/*
 * Turns play requests into sound. The category methods choose a mixer group and volume and hand
 * over to PlayBasic, which reserves a source, finds the clip in audioClipDic or loads it, and ends
 * in Start. Except for PlayRoleStateAudio, a start volume below 1 travels along as a callback, so
 * the fade begins only once the clip plays. A ticket from AudioSourceManager decides whether a
 * finished load may still use its source. Volumes belong to mixer parameters and not to sources,
 * so changing one also affects sounds of that category that are already playing.
 */
#include "framework/audio/AudioManagerWithMixer.h"

#include <cmath>

#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioMixerManager.h"
#include "framework/audio/AudioSourceManager.h"
#include "framework/hooks/AudioAssetsHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"

namespace framework {

namespace {

// -1 stands for "keep the current volume"; 0 cannot, because it is a real volume (-80 dB). The
// comparison allows for float rounding.
bool IsUnset(float v) { return std::fabs(v - -1.0f) < 1e-7f; }

// Can be null, so callers test it: without a mixer manager sounds still play, but unrouted and
// with no volume written.
AudioMixerManager* Mixer() { return AudioMixerManager::GetInstance(); }

}  // namespace

// GetGroups comes first and may throw; the cache then keeps its entries.
void AudioManagerWithMixer::init() {
    if (auto* mixer = AudioMixerManager::Instance()) mixer->GetGroups();
    audioClipDic.clear();
}

// The callback can outlive this manager, because it waits inside a pending load. It therefore
// holds a Ref and does nothing once the manager is gone. Members passed here take (start, end,
// duration), while the Fade methods take (end, duration, start); all are floats, so the compiler
// will not notice a mix-up.
AudioManagerWithMixer::FadeCallback AudioManagerWithMixer::Later(void (AudioManagerWithMixer::*member)(float, float, float)) {
    engine::Ref<AudioManagerWithMixer> self(this);
    return [self, member](float s, float e, float d) {
        if (AudioManagerWithMixer* m = self.get()) (m->*member)(s, e, d);
    };
}

// Shared last step of the cached and the loaded path. Clip, loop flag and group are set before
// Play, so the sound does not begin with what the source's previous user left behind. An empty
// callback means that no fade is wanted.
void AudioManagerWithMixer::Start(engine::AudioSource* source, engine::AudioClip* clip, bool isLoop,
                                  engine::AudioMixerGroup* group, const FadeCallback& callback, float startVolume,
                                  float endVolume, float duration) {
    source->set_clip(clip);
    source->set_loop(isLoop);
    source->set_outputAudioMixerGroup(group);
    source->Play();
    if (callback) callback(startVolume, endVolume, duration);
}

engine::AudioSource* AudioManagerWithMixer::PlayBasic(const std::string& audioPath, AudioMixerGroupType groupType,
                                                      const std::string& audioSourceName, bool isLoop,
                                                      FadeCallback callback, float startVolume, float endVolume,
                                                      float duration) {
    // Must precede both the group lookup and the music test below: a path with the mark counts as
    // OTHER even when requested as BGM, so its clip is cached and skips the name check.
    if (audioPath.find(kCommonAudioMark) != std::string::npos) groupType = AudioMixerGroupType::OTHER;
    engine::AudioMixerGroup* group = nullptr;
    if (AudioMixerManager* mixer = Mixer()) group = mixer->GetAudioMixerGroupByType(groupType);
    AudioSourceManager* sources = AudioSourceManager::Instance();
    if (!sources) return nullptr;  // the application is quitting
    engine::AudioSource* source =
        audioSourceName.empty() ? sources->GetAvailableAudioSource() : sources->GetAudioSourceByName(audioSourceName);
    // Reserved even when the clip is cached: the new ticket outdates a load still pending on this
    // source, which would otherwise replace this sound when it lands.
    const uint64_t ticket = sources->Reserve(source);

    // An entry whose Ref is empty fails the second test and falls through to a new load.
    if (auto it = audioClipDic.find(audioPath); it != audioClipDic.end() && it->second) {
        MJDebug::Log("cache find! audioclip:{0}", {engine::Value(audioPath)});
        sources->Settle(source, ticket);
        Start(source, it->second.get(), isLoop, group, callback, startVolume, endVolume, duration);
        return source;
    }

    // Music and environment clips are never put in the cache, so each request for them loads
    // again.
    const bool music = groupType == AudioMixerGroupType::BGM || groupType == AudioMixerGroupType::ENV;
    // The load may finish after any of these objects is destroyed, so the lambda keeps Refs and
    // tests them instead of holding raw pointers.
    engine::Ref<AudioManagerWithMixer> self(this);
    engine::Ref<AudioSourceManager> owner(sources);
    engine::Ref<engine::AudioSource> target(source);
    engine::Ref<engine::AudioMixerGroup> groupRef(group);
    // Remembers whether there was a group at all, so that a group lost during the load can be told
    // from a request that never had one; the latter still plays.
    const bool routed = group != nullptr;
    const engine::AudioSource* key = source;  // the reservation's key only; never read through
    AudioAssetsHook::LoadAsync(audioPath, [=](engine::Object* asset) {
        // Settled before any early return, so a failed load also gives up its reservation and the
        // source does not stay taken.
        const bool latest = owner && owner->Settle(key, ticket);
        AudioManagerWithMixer* m = self.get();
        if (!m || !asset) return;
        MJDebug::Log("load finish! audioclip:{0}", {engine::Value(audioPath)});
        auto* clip = dynamic_cast<engine::AudioClip*>(asset);
        // Caching comes before the check for a newer request: an outdated load plays nothing, but
        // its clip serves the next request for the path.
        if (!music) {
            auto& slot = m->audioClipDic[audioPath];
            // With two loads of one path under way, the first clip stays. A failed cast leaves the
            // slot empty, to be filled by a later load.
            if (!slot) slot = engine::Ref<engine::AudioClip>(clip);
        } else if (!clip || audioPath.find(clip->name(), 1) == std::string::npos) {
            return;
        }
        // A newer request took the source, or the source or its group went away meanwhile.
        if (!latest || !target || (routed && !groupRef)) return;
        // Reads the current target and group through their Refs, both tested just above.
        m->Start(target.get(), clip, isLoop, groupRef.get(), callback, startVolume, endVolume, duration);
    });
    return source;
}

// Looped. With start 0.6, end 1 and duration 1, nothing is written until the clip starts; then
// LoadBgmFinishCallback sets -32 dB and fades to 0 dB. A start of -1 is also below 1, so it takes
// the callback too and fades from the current level. From 1 upwards the volume is written before
// the load and the end volume and duration go unused.
engine::AudioSource* AudioManagerWithMixer::PlayBgm(const std::string& audioSourceName, const std::string& audioPath,
                                                    float startVolume, float endVolume, float duration) {
    FadeCallback callback;
    if (startVolume < 1)
        callback = Later(&AudioManagerWithMixer::LoadBgmFinishCallback);
    else if (AudioMixerManager* mixer = Mixer())
        mixer->SetBgmVolume(startVolume);
    return PlayBasic(audioPath, AudioMixerGroupType::BGM, audioSourceName, true, std::move(callback), startVolume,
                     endVolume, duration);
}

// Follows PlayBgm, but its callback, LoadEnvFinishCallback, also respects isEnvMute.
engine::AudioSource* AudioManagerWithMixer::PlayEnv(const std::string& audioSourceName, const std::string& audioPath,
                                                    float startVolume, float endVolume, float duration) {
    FadeCallback callback;
    if (startVolume < 1)
        callback = Later(&AudioManagerWithMixer::LoadEnvFinishCallback);
    else if (AudioMixerManager* mixer = Mixer())
        mixer->SetEnvVolume(startVolume);
    return PlayBasic(audioPath, AudioMixerGroupType::ENV, audioSourceName, true, std::move(callback), startVolume,
                     endVolume, duration);
}

// The empty name takes a shared source, so effects can overlap. With the default arguments the
// effect volume is written at once, capped by the ceiling in SetEffectVolume.
engine::AudioSource* AudioManagerWithMixer::PlayEffect(const std::string& audioPath, float startVolume, float endVolume,
                                                       float duration) {
    FadeCallback callback;
    if (startVolume < 1)
        callback = Later(&AudioManagerWithMixer::LoadEffectFinishCallback);
    else if (AudioMixerManager* mixer = Mixer())
        mixer->SetEffectVolume(startVolume);
    return PlayBasic(audioPath, AudioMixerGroupType::EFFECT, "", false, std::move(callback), startVolume, endVolume,
                     duration);
}

// Works like PlayEffect, with its own group and volume parameter.
engine::AudioSource* AudioManagerWithMixer::PlayChupai(const std::string& audioPath, float startVolume, float endVolume,
                                                       float duration) {
    FadeCallback callback;
    if (startVolume < 1)
        callback = Later(&AudioManagerWithMixer::LoadChupaiFinishCallback);
    else if (AudioMixerManager* mixer = Mixer())
        mixer->SetChupaiVolume(startVolume);
    return PlayBasic(audioPath, AudioMixerGroupType::CHUPAI, "", false, std::move(callback), startVolume, endVolume,
                     duration);
}

// Only an interrupting line uses the named source, where it cuts off the previous one; otherwise
// the name is dropped and lines may overlap on shared sources.
engine::AudioSource* AudioManagerWithMixer::PlayChat(AudioMixerGroupType group, const std::string& audioPath,
                                                     bool isInterupt, const std::string& audioSourceName,
                                                     float startVolume, float endVolume, float duration) {
    // Only logs: the request goes on with an empty name and so plays on a shared source without
    // interrupting anything.
    if (isInterupt && audioSourceName.empty()) engine::Debug::LogError(kNoInterruptSourceError);
    FadeCallback callback;
    if (startVolume < 1)
        callback = Later(&AudioManagerWithMixer::LoadChatFinishCallback);
    else if (AudioMixerManager* mixer = Mixer())
        mixer->SetChatVolume(startVolume);
    return PlayBasic(audioPath, group, isInterupt ? audioSourceName : std::string(), false, std::move(callback),
                     startVolume, endVolume, duration);
}

// CHAT1 and CHAT2 are separate groups but share one volume parameter, so a volume given here also
// changes normal chat.
engine::AudioSource* AudioManagerWithMixer::PlayPayedChat(const std::string& audioPath, bool isInterupt,
                                                          const std::string& audioSourceName, float startVolume,
                                                          float endVolume, float duration) {
    return PlayChat(AudioMixerGroupType::CHAT1, audioPath, isInterupt, audioSourceName, startVolume, endVolume, duration);
}

engine::AudioSource* AudioManagerWithMixer::PlayNormalChat(const std::string& audioPath, bool isInterupt,
                                                           const std::string& audioSourceName, float startVolume,
                                                           float endVolume, float duration) {
    return PlayChat(AudioMixerGroupType::CHAT2, audioPath, isInterupt, audioSourceName, startVolume, endVolume, duration);
}

// Passes no callback, so no fade follows the start.
engine::AudioSource* AudioManagerWithMixer::PlayRoleStateAudio(const std::string& audioPath,
                                                               const std::string& audioSourceName, bool isLoop,
                                                               float startVolume) {
    if (AudioMixerManager* mixer = Mixer()) mixer->SetChatVolume(startVolume);
    return PlayBasic(audioPath, AudioMixerGroupType::EFFECT, audioSourceName, isLoop, nullptr, startVolume, startVolume, 0);
}

// The order matters: a fade still running would overwrite the new start volume, and DoFade starts
// from whatever level the parameter has, so the start must be written before it.
void AudioManagerWithMixer::FadeBgm(float endVolume, float duration, float startVolume) {
    AudioMixerManager* mixer = Mixer();
    if (!mixer) return;
    mixer->DoKill(AudioMixerVolumeType::BGM_VOLUME);
    if (!IsUnset(startVolume)) mixer->SetBgmVolume(startVolume);
    mixer->DoFade(AudioMixerVolumeType::BGM_VOLUME, endVolume, duration);
}

void AudioManagerWithMixer::FadeEnv(float endVolume, float duration, float startVolume) {
    if (AudioMixerManager* mixer = Mixer()) {
        mixer->DoKill(AudioMixerVolumeType::ENV_VOLUME);
        if (!IsUnset(startVolume)) mixer->SetEnvVolume(startVolume);
        mixer->DoFade(AudioMixerVolumeType::ENV_VOLUME, endVolume, duration);
    }
    // Stands outside the mixer test, so the flag changes even when there is no mixer to fade.
    if (IsUnset(endVolume) || (duration == 0 && IsUnset(startVolume)))
        if (AudioManager* facade = AudioManager::GetInstance()) facade->isPlayBg = false;
}

// The setter and DoFade both apply the general ceiling: with a ceiling of 0.5, an end volume of 1
// stops at 0.5, which is -40 dB.
void AudioManagerWithMixer::FadeChat(float endVolume, float duration, float startVolume) {
    AudioMixerManager* mixer = Mixer();
    if (!mixer) return;
    if (!IsUnset(startVolume)) mixer->SetChatVolume(startVolume);
    mixer->DoFade(AudioMixerVolumeType::CHAT_VOLUME, endVolume, duration);
}

// Does not call DoKill, which works per mixer: this volume shares its mixer with the effect
// volume, whose fade would stop as well.
void AudioManagerWithMixer::FadeChupai(float endVolume, float duration, float startVolume) {
    AudioMixerManager* mixer = Mixer();
    if (!mixer) return;
    if (!IsUnset(startVolume)) mixer->SetChupaiVolume(startVolume);
    mixer->DoFade(AudioMixerVolumeType::CHUPAI_VOLUME, endVolume, duration);
}

void AudioManagerWithMixer::FadeEffect(float endVolume, float duration, float startVolume) {
    AudioMixerManager* mixer = Mixer();
    if (!mixer) return;
    if (!IsUnset(startVolume)) mixer->SetEffectVolume(startVolume);
    mixer->DoFade(AudioMixerVolumeType::EFFECT_VOLUME, endVolume, duration);
}

// Muting fades to 0 and leaves the source playing, so unmuting resumes the sound wherever it has
// got to. The flag outlasts the fade and holds back the fade-in of environment sound started
// later.
void AudioManagerWithMixer::MuteEnv(bool isMute, float duration) {
    isEnvMute = isMute;
    FadeEnv(isMute ? 0.0f : 1.0f, duration);
}

void AudioManagerWithMixer::LoadBgmFinishCallback(float startVolume, float endVolume, float duration) {
    FadeBgm(endVolume, duration, startVolume);
}

// Repeats the steps of FadeEnv instead of calling it, so isPlayBg is never touched here. While
// muted, a fade from 0.6 to 1 is dropped, but one from 0.6 to 0.2 still runs.
void AudioManagerWithMixer::LoadEnvFinishCallback(float startVolume, float endVolume, float duration) {
    if (startVolume < endVolume && isEnvMute) return;
    AudioMixerManager* mixer = Mixer();
    if (!mixer) return;
    mixer->DoKill(AudioMixerVolumeType::ENV_VOLUME);
    if (!IsUnset(startVolume)) mixer->SetEnvVolume(startVolume);
    mixer->DoFade(AudioMixerVolumeType::ENV_VOLUME, endVolume, duration);
}

void AudioManagerWithMixer::LoadChatFinishCallback(float startVolume, float endVolume, float duration) {
    FadeChat(endVolume, duration, startVolume);
}

void AudioManagerWithMixer::LoadChupaiFinishCallback(float startVolume, float endVolume, float duration) {
    FadeChupai(endVolume, duration, startVolume);
}

void AudioManagerWithMixer::LoadEffectFinishCallback(float startVolume, float endVolume, float duration) {
    FadeEffect(endVolume, duration, startVolume);
}

// Needs a live cache entry for the path; without one it stops nothing.
void AudioManagerWithMixer::StopAudioEff(const std::string& audioPath, const std::string& audioSourceName) {
    AudioSourceManager* sources = AudioSourceManager::GetInstance();
    if (!sources) return;
    engine::AudioSource* source = audioSourceName.empty() ? sources->GetPointAudioSource(audioPath)
                                                          : sources->GetAudioSourceByName(audioSourceName);
    auto it = audioClipDic.find(audioPath);
    if (!source || it == audioClipDic.end() || !it->second) return;
    // The source may have moved on to another clip since, and that sound must not be cut off.
    if (source->clip() == it->second.get()) source->Stop();
}

// Needs no path or cache entry, so it also stops music on a named source. The direct lookup means
// an unknown name does nothing.
void AudioManagerWithMixer::StopAudioEffByAudioSource(const std::string& audioSourceName) {
    AudioSourceManager* sources = AudioSourceManager::GetInstance();
    if (!sources) return;
    auto it = sources->reservedAudioSources.find(audioSourceName);
    if (it == sources->reservedAudioSources.end() || !it->second) return;
    it->second->set_clip(nullptr);
    it->second->Stop();
}

// Empties the lookup only: no source is stopped, and a load still under way can add its entry
// afterwards.
void AudioManagerWithMixer::ClearAudioClip() { audioClipDic.clear(); }

// The cache is emptied even when there is no source manager.
void AudioManagerWithMixer::DestroyAudioAssets() {
    ClearAudioClip();
    if (AudioSourceManager* sources = AudioSourceManager::GetInstance()) sources->DestroyAudioAssets();
}

std::optional<std::string> AudioManagerWithMixer::getBundleName(const std::string& path) {
    return AudioManager::getBundleName(path);
}

}  // namespace framework
