/*
 * Translates volumes on the 0-to-1 scale into decibel parameters of the mixers. Setters and
 * getters go through Write and Read, while DoFade looks its parameter up in ParameterOf and tweens
 * it directly. The two ceilings are shared state: music and environment are capped on separate
 * master parameters, whereas chat, chupai, effect and other volumes are capped at each write.
 * GetGroups must have run before GetAudioMixerGroupByType can return a group, and the mixer fields
 * must be filled before that.
 */
#include "framework/audio/AudioMixerManager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/AudioMixer.h"
#include "platform/ui/Tween.h"

namespace framework {

// Defined here, where AudioMixer is a complete type: the header only declares it, and the
// unique_ptr vector needs the full type to destroy its elements.
AudioMixerManager::AudioMixerManager() = default;

// Fades target their mixer, so the tweens drop those of a mixer that goes with the manager.
AudioMixerManager::~AudioMixerManager() = default;

// The returned pointer stays valid as the vector grows, since only the unique_ptrs move. No mixer
// field is set here; the caller assigns it.
engine::AudioMixer* AudioMixerManager::AdoptMixer(std::unique_ptr<engine::AudioMixer> mixer) {
    ownedMixers_.push_back(std::move(mixer));
    return ownedMixers_.back().get();
}

void AudioMixerManager::init() { GetGroups(); }

// Throws at the first failure and does not roll back: if chatMixer is empty, bgmGroup and envGroup
// are already set and the groups after them keep their old values.
void AudioMixerManager::GetGroups() {
    struct Wanted {
        engine::Ref<engine::AudioMixerGroup>* field;
        const engine::Ref<engine::AudioMixer>* mixer;
        const char* mixerName;
        const char* groupName;
    };
    // Two mixers supply two groups each, so five mixer fields must be filled. bgmAndEnvMixer and
    // nonChatMixer are not consulted.
    const Wanted wanted[] = {
        {&bgmGroup, &bgmMixer, "bgmMixer", "BgmGroup"},
        {&envGroup, &envMixer, "envMixer", "EnvGroup"},
        {&chat1Group, &chatMixer, "chatMixer", "Chat1Group"},
        {&chat2Group, &chatMixer, "chatMixer", "Chat2Group"},
        {&chuPaiGroup, &chuPaiAndEffectMixer, "chuPaiAndEffectMixer", "ChuPaiGroup"},
        {&effectGroup, &chuPaiAndEffectMixer, "chuPaiAndEffectMixer", "EffectGroup"},
        {&otherGroup, &masterMixer, "masterMixer", "OtherGroup"},
    };
    for (const auto& w : wanted) {
        engine::AudioMixer* mixer = w.mixer->get();
        if (!mixer) throw std::runtime_error(std::string("AudioMixerManager: no mixer in ") + w.mixerName);
        auto found = mixer->FindMatchingGroups(w.groupName);
        if (found.empty())
            throw std::runtime_error(std::string("AudioMixerManager: no group ") + w.groupName + " in " + w.mixerName);
        *w.field = engine::Ref<engine::AudioMixerGroup>(found.front());
    }
}

// Returns null until GetGroups has filled the fields, or once the group is gone.
engine::AudioMixerGroup* AudioMixerManager::GetAudioMixerGroupByType(AudioMixerGroupType groupType) const {
    switch (groupType) {
        case AudioMixerGroupType::BGM: return bgmGroup.get();
        case AudioMixerGroupType::ENV: return envGroup.get();
        case AudioMixerGroupType::CHAT1: return chat1Group.get();
        case AudioMixerGroupType::CHAT2: return chat2Group.get();
        case AudioMixerGroupType::CHUPAI: return chuPaiGroup.get();
        case AudioMixerGroupType::OTHER: return otherGroup.get();
        default: return effectGroup.get();
    }
}

// A mixer that is gone is skipped silently. Example: 0.6 becomes (0.6 - 1) * 80 = -32 dB.
void AudioMixerManager::Write(const engine::Ref<engine::AudioMixer>& mixer, const char* name, float volume) const {
    if (engine::AudioMixer* m = mixer.get()) m->SetFloat(name, ToDecibels(volume));
}

// Without a mixer db stays 0, so the answer is 1, full volume, and not 0.
float AudioMixerManager::Read(const engine::Ref<engine::AudioMixer>& mixer, const char* name) const {
    float db = 0;
    if (engine::AudioMixer* m = mixer.get()) m->GetFloat(name, db);
    return ToVolume(db);
}

void AudioMixerManager::SetMasterVolume(float v) { Write(masterMixer, "MasterVolume", v); }
// The music ceiling applies to this parameter alone. SetBgmVolume writes another one, so fades
// there never disturb the player's setting.
void AudioMixerManager::SetBgmMasterVolume(float v) { Write(bgmMixer, "BgmMixerMasterVolume", std::min(v, bgmMaxVolume)); }
void AudioMixerManager::SetBgmVolume(float v) { Write(bgmMixer, "BgmGroupVolume", v); }
// Same split for the environment: the ceiling sits on the master parameter and fades run on the
// group's.
void AudioMixerManager::SetEnvMasterVolume(float v) {
    Write(envMixer, "EnvMixerMasterVolume", std::min(v, generalEffectMaxVolume));
}
void AudioMixerManager::SetEnvVolume(float v) { Write(envMixer, "EnvGroupVolume", v); }
// One parameter carries both the ceiling and the requested volume, so every write needs the cap.
// With a ceiling of 0.5, a request for 1 writes -40 dB; before the ceiling is set it is 0, and the
// same request writes -80 dB.
void AudioMixerManager::SetChatVolume(float v) {
    Write(chatMixer, "ChatMixerMasterVolume", std::min(v, generalEffectMaxVolume));
}
void AudioMixerManager::SetChupaiVolume(float v) {
    Write(chuPaiAndEffectMixer, "ChupaiGroupVolume", std::min(v, generalEffectMaxVolume));
}
void AudioMixerManager::SetEffectVolume(float v) {
    Write(chuPaiAndEffectMixer, "EffectGroupVolume", std::min(v, generalEffectMaxVolume));
}
void AudioMixerManager::SetOtherVolume(float v) { Write(masterMixer, "OtherGroupVolume", std::min(v, generalEffectMaxVolume)); }

// The getters report what the mixer holds, not what was asked for: after SetChatVolume(1) under a
// ceiling of 0.5 the chat volume reads 0.5, and during a fade it reads the level reached so far.
float AudioMixerManager::GetMasterVolume() const { return Read(masterMixer, "MasterVolume"); }
float AudioMixerManager::GetChatVolume() const { return Read(chatMixer, "ChatMixerMasterVolume"); }
float AudioMixerManager::GetBgmVolume() const { return Read(bgmMixer, "BgmGroupVolume"); }
float AudioMixerManager::GetEnvVolume() const { return Read(envMixer, "EnvGroupVolume"); }
float AudioMixerManager::GetChupaiVolume() const { return Read(chuPaiAndEffectMixer, "ChupaiGroupVolume"); }
float AudioMixerManager::GetEffectVolume() const { return Read(chuPaiAndEffectMixer, "EffectGroupVolume"); }
float AudioMixerManager::GetOtherVolume() const { return Read(masterMixer, "OtherGroupVolume"); }

// The field goes first because the setter caps against it: raising the ceiling from 0 to 0.7 in
// the other order would write min(0.7, 0) = 0.
void AudioMixerManager::SetBgmMaxVolume(float v) {
    bgmMaxVolume = v;
    SetBgmMasterVolume(v);
}

// As above, the field must be stored before the setters run. Each parameter is set to the ceiling
// itself, replacing any lower level it had; the environment's group volume is left alone, as only
// its master changes.
void AudioMixerManager::SetGeneralEffectMaxVolume(float v) {
    generalEffectMaxVolume = v;
    SetChatVolume(v);
    SetEnvMasterVolume(v);
    SetChupaiVolume(v);
    SetEffectVolume(v);
    SetOtherVolume(v);
}

// The last value tells DoFade whether to apply the general ceiling. It must agree with the
// setters: true where the setter of the same parameter caps, false for music and environment,
// whose ceilings sit on other parameters.
AudioMixerManager::Parameter AudioMixerManager::ParameterOf(AudioMixerVolumeType volumeType) const {
    switch (volumeType) {
        case AudioMixerVolumeType::MASTER_VOLUME: return {masterMixer.get(), "MasterVolume", false};
        case AudioMixerVolumeType::CHAT_VOLUME: return {chatMixer.get(), "ChatMixerMasterVolume", true};
        case AudioMixerVolumeType::BGM_VOLUME: return {bgmMixer.get(), "BgmGroupVolume", false};
        case AudioMixerVolumeType::ENV_VOLUME: return {envMixer.get(), "EnvGroupVolume", false};
        case AudioMixerVolumeType::CHUPAI_VOLUME: return {chuPaiAndEffectMixer.get(), "ChupaiGroupVolume", true};
        case AudioMixerVolumeType::EFFECT_VOLUME: return {chuPaiAndEffectMixer.get(), "EffectGroupVolume", true};
        case AudioMixerVolumeType::OTHER_VOLUME: return {masterMixer.get(), "OtherGroupVolume", true};
    }
    // Reached only by a value outside the enum; the null mixer makes DoFade return.
    return {nullptr, "", false};
}

// Does not stop an earlier fade of the same parameter; FadeBgm and FadeEnv call DoKill first for
// that. The ceiling is read once, when the fade is set up.
void AudioMixerManager::DoFade(AudioMixerVolumeType volumeType, float endValue, float duration) {
    const Parameter p = ParameterOf(volumeType);
    if (!p.mixer) return;
    if (p.capped) endValue = std::min(endValue, generalEffectMaxVolume);
    const float target = ToDecibels(endValue);
    // Written this way, the test also sends negative and NaN durations to the immediate write.
    if (!(duration > 0)) {
        p.mixer->SetFloat(p.name, target);
        return;
    }
    // The tween can outlast the mixer, so its lambdas hold a Ref and test it at each step.
    engine::Ref<engine::AudioMixer> mixer(p.mixer);
    const std::string name = p.name;
    // Runs in decibels. The scale is linear, so -16 dB, midway between -32 and 0, is volume 0.8.
    // The mixer is set as the tween's target because DoKill finds fades by it.
    engine::Tween::Float(
        [mixer, name] {
            float db = 0;
            if (auto* m = mixer.get()) m->GetFloat(name, db);
            return db;
        },
        [mixer, name](float db) {
            if (auto* m = mixer.get()) m->SetFloat(name, db);
        },
        target, duration)
        ->SetTarget(p.mixer);
}

// Types that share a mixer are stopped together: killing CHUPAI_VOLUME also ends an effect fade,
// and OTHER_VOLUME also ends a master fade.
void AudioMixerManager::DoKill(AudioMixerVolumeType volumeType) {
    engine::AudioMixer* mixer = nullptr;
    switch (volumeType) {
        case AudioMixerVolumeType::MASTER_VOLUME:
        case AudioMixerVolumeType::OTHER_VOLUME: mixer = masterMixer.get(); break;
        case AudioMixerVolumeType::CHAT_VOLUME: mixer = chatMixer.get(); break;
        case AudioMixerVolumeType::BGM_VOLUME: mixer = bgmMixer.get(); break;
        case AudioMixerVolumeType::ENV_VOLUME: mixer = envMixer.get(); break;
        case AudioMixerVolumeType::CHUPAI_VOLUME:
        case AudioMixerVolumeType::EFFECT_VOLUME: mixer = chuPaiAndEffectMixer.get(); break;
    }
    if (mixer) engine::Tween::Kill(mixer);
}

}  // namespace framework
