#pragma once
// The hall's mixing setup: seven mixers, seven output groups and the volume parameters the
// mixers expose. Volumes on the client's 0-to-1 scale are written as (v - 1) * 80 dB (1 is 0 dB,
// 0 is -80 dB, silence) and read back as dB / 80 + 1. Two ceilings cap them: bgmMaxVolume the
// music master ("BgmMixerMasterVolume" only), generalEffectMaxVolume every non-music volume.
// The player's stored volumes reach the mixers only through these ceilings, which the audio
// facade sets; both are 0 until it does. Nothing clamps a volume above 1 but the ceilings (1.1
// is +8 dB).
//
// The mixers are scene data of the object carrying the manager (HallAudioMixers lays out the
// hall's). An instance made by Instance() because none was placed has no mixers, and GetGroups
// then fails. Fades run on the tweens (default ease), one target per mixer, so DoKill stops every
// fade of a mixer. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/AudioMixerTypes.h"
#include "framework/core/MonoSingleton.h"
#include "platform/core/Object.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace framework {

class AudioMixerManager : public MonoSingleton<AudioMixerManager> {
    ENGINE_COMPONENT(AudioMixerManager, "AudioMixerManager")
public:
    static constexpr float kDecibelRange = 80.0f;
    static float ToDecibels(float volume) { return (volume - 1.0f) * kDecibelRange; }
    static float ToVolume(float decibels) { return decibels / kDecibelRange + 1.0f; }

    AudioMixerManager();
    ~AudioMixerManager() override;

    engine::Ref<engine::AudioMixer> bgmAndEnvMixer;
    engine::Ref<engine::AudioMixer> chatMixer;
    engine::Ref<engine::AudioMixer> chuPaiAndEffectMixer;
    engine::Ref<engine::AudioMixer> masterMixer;
    engine::Ref<engine::AudioMixer> nonChatMixer;
    engine::Ref<engine::AudioMixer> bgmMixer;
    engine::Ref<engine::AudioMixer> envMixer;

    engine::Ref<engine::AudioMixerGroup> bgmGroup, envGroup, chat1Group, chat2Group, chuPaiGroup, effectGroup, otherGroup;

    float bgmMaxVolume = 0;
    float generalEffectMaxVolume = 0;

    // Keeps a mixer alive as long as the manager (the scene data it was given).
    engine::AudioMixer* AdoptMixer(std::unique_ptr<engine::AudioMixer> mixer);

    void init();
    // Finds the seven groups by name in their mixers; a missing mixer or group throws
    // std::runtime_error naming it.
    void GetGroups();
    // The group of a type; every value but BGM, ENV, CHAT1, CHAT2, CHUPAI and OTHER gives the
    // effect group.
    engine::AudioMixerGroup* GetAudioMixerGroupByType(AudioMixerGroupType groupType) const;

    void SetMasterVolume(float v);
    void SetBgmMasterVolume(float v);
    void SetBgmVolume(float v);
    void SetEnvMasterVolume(float v);
    void SetEnvVolume(float v);
    void SetChatVolume(float v);
    void SetChupaiVolume(float v);
    void SetEffectVolume(float v);
    void SetOtherVolume(float v);

    float GetMasterVolume() const;
    float GetChatVolume() const;
    float GetBgmVolume() const;
    float GetEnvVolume() const;
    float GetChupaiVolume() const;
    float GetEffectVolume() const;
    float GetOtherVolume() const;

    void SetBgmMaxVolume(float v);
    void SetGeneralEffectMaxVolume(float v);

    // Tweens the parameter of the type from where it is to endValue over duration seconds (0:
    // at once); chat, discarded-tile, effect and other volumes are capped by
    // generalEffectMaxVolume.
    void DoFade(AudioMixerVolumeType volumeType, float endValue, float duration);
    // Stops every running fade on the mixer of the type.
    void DoKill(AudioMixerVolumeType volumeType);

private:
    struct Parameter {
        engine::AudioMixer* mixer;
        const char* name;
        bool capped;
    };
    Parameter ParameterOf(AudioMixerVolumeType volumeType) const;
    void Write(const engine::Ref<engine::AudioMixer>& mixer, const char* name, float volume) const;
    float Read(const engine::Ref<engine::AudioMixer>& mixer, const char* name) const;

    std::vector<std::unique_ptr<engine::AudioMixer>> ownedMixers_;
};

}  // namespace framework
