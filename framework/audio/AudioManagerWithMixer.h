#pragma once
// Plays clips by asset path on sources routed to the hall's mixer groups. Clips load through
// the hall asset facade (AudioAssetsHook) and, except music and environment sound, are cached
// by path; a cached clip plays at once. Volumes are on the 0-to-1 scale; a start volume of -1
// leaves the current volume as it is. Fades go through AudioMixerManager.
//
// A path containing "Audio/Common" always plays in the OTHER group. A named source plays one
// sound at a time (a new request cuts the previous one off); without a name a shared source
// is taken, and it stays taken while its clip loads. A load that lands after a newer request on
// the same source plays nothing. A cache entry without a clip (the asset was not a clip, or the
// clip has been unloaded since) counts as missing, and the next load that finds a clip fills it.
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/audio/AudioMixerTypes.h"
#include "framework/core/MonoSingleton.h"
#include "platform/core/Object.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace framework {

class AudioManagerWithMixer : public MonoSingleton<AudioManagerWithMixer> {
    ENGINE_COMPONENT(AudioManagerWithMixer, "AudioManagerWithMixer")
public:
    using FadeCallback = std::function<void(float startVolume, float endVolume, float duration)>;

    static constexpr const char* kCommonAudioMark = "Audio/Common";
    static constexpr const char* kNoInterruptSourceError =
        "You must specify audioSourceName, if you want to create interupt chat effect!";

    std::unordered_map<std::string, engine::Ref<engine::AudioClip>> audioClipDic;
    bool isEnvMute = false;

    // AudioMixerManager::GetGroups (which throws without the hall's mixers), then an empty cache.
    void init();

    // The common player; returns the source the clip plays (or will play, once loaded) on.
    engine::AudioSource* PlayBasic(const std::string& audioPath, AudioMixerGroupType groupType,
                                   const std::string& audioSourceName, bool isLoop, FadeCallback callback,
                                   float startVolume, float endVolume, float duration);
    engine::AudioSource* PlayBgm(const std::string& audioSourceName, const std::string& audioPath, float startVolume,
                                 float endVolume, float duration);
    engine::AudioSource* PlayEnv(const std::string& audioSourceName, const std::string& audioPath, float startVolume,
                                 float endVolume, float duration);
    engine::AudioSource* PlayEffect(const std::string& audioPath, float startVolume = 1, float endVolume = 1,
                                    float duration = 0);
    engine::AudioSource* PlayChupai(const std::string& audioPath, float startVolume = 1, float endVolume = 1,
                                    float duration = 0);
    engine::AudioSource* PlayPayedChat(const std::string& audioPath, bool isInterupt, const std::string& audioSourceName,
                                       float startVolume = 1, float endVolume = 1, float duration = 0);
    engine::AudioSource* PlayNormalChat(const std::string& audioPath, bool isInterupt, const std::string& audioSourceName,
                                        float startVolume = 1, float endVolume = 1, float duration = 0);
    engine::AudioSource* PlayRoleStateAudio(const std::string& audioPath, const std::string& audioSourceName, bool isLoop,
                                            float startVolume);

    void FadeBgm(float endVolume, float duration, float startVolume = -1);
    // Also clears the facade's isPlayBg when endVolume is -1, or duration is 0 and startVolume
    // is -1 (a stop or pause of the environment).
    void FadeEnv(float endVolume, float duration, float startVolume = -1);
    void FadeChat(float endVolume, float duration, float startVolume = -1);
    void FadeChupai(float endVolume, float duration, float startVolume = -1);
    void FadeEffect(float endVolume, float duration, float startVolume = -1);
    void MuteEnv(bool isMute, float duration);

    void LoadBgmFinishCallback(float startVolume, float endVolume, float duration);
    // Does nothing when it would fade up while isEnvMute is set.
    void LoadEnvFinishCallback(float startVolume, float endVolume, float duration);
    void LoadChatFinishCallback(float startVolume, float endVolume, float duration);
    void LoadChupaiFinishCallback(float startVolume, float endVolume, float duration);
    void LoadEffectFinishCallback(float startVolume, float endVolume, float duration);

    // Stops the named source (or the shared one playing the path's clip) when it plays the
    // cached clip of audioPath.
    void StopAudioEff(const std::string& audioPath, const std::string& audioSourceName);
    // Removes the named source's clip and stops it, when that source exists.
    void StopAudioEffByAudioSource(const std::string& audioSourceName);
    void ClearAudioClip();
    void DestroyAudioAssets();
    static std::optional<std::string> getBundleName(const std::string& path);

private:
    void Start(engine::AudioSource* source, engine::AudioClip* clip, bool isLoop, engine::AudioMixerGroup* group,
               const FadeCallback& callback, float startVolume, float endVolume, float duration);
    engine::AudioSource* PlayChat(AudioMixerGroupType group, const std::string& audioPath, bool isInterupt,
                                  const std::string& audioSourceName, float startVolume, float endVolume,
                                  float duration);
    // A callback that runs the member on this manager while it lives.
    FadeCallback Later(void (AudioManagerWithMixer::*member)(float, float, float));
};

}  // namespace framework
