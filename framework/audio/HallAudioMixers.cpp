/*
 * Builds the mixer tree from the output inwards, because each inner mixer needs a group pointer of
 * the outer one it feeds. AdoptMixer takes ownership and returns the raw pointer used for the
 * wiring. Music, for example, runs from BgmGroup through the master groups of BgmMixer,
 * BgmAndEnvMixer and NonChatMixer to MasterMixer, so a volume set at any of these stages scales
 * it.
 */
#include "framework/audio/HallAudioMixers.h"

#include "framework/audio/AudioMixerManager.h"
#include "platform/audio/AudioMixer.h"

namespace framework {

void HallAudioMixers::Attach(AudioMixerManager& m) {
    using engine::AudioMixer;
    auto* master = m.AdoptMixer(std::make_unique<AudioMixer>("MasterMixer"));
    master->ExposeParameter("MasterVolume", master->masterGroup());
    // OtherGroup hangs directly under the master group, so neither the chat nor the non-chat bus
    // affects it.
    master->ExposeParameter("OtherGroupVolume", master->AddGroup("OtherGroup"));
    auto* nonChatBus = master->AddGroup("NonChat");
    auto* chatBus = master->AddGroup("Chat");

    auto* nonChat = m.AdoptMixer(std::make_unique<AudioMixer>("NonChatMixer"));
    nonChat->SetOutputAudioMixerGroup(nonChatBus);
    auto* bgmAndEnvBus = nonChat->AddGroup("BgmAndEnv");
    auto* chuPaiAndEffectBus = nonChat->AddGroup("ChuPaiAndEffect");

    auto* bgmAndEnv = m.AdoptMixer(std::make_unique<AudioMixer>("BgmAndEnvMixer"));
    bgmAndEnv->SetOutputAudioMixerGroup(bgmAndEnvBus);

    auto* bgm = m.AdoptMixer(std::make_unique<AudioMixer>("BgmMixer"));
    // Feeds the shared master group, as EnvMixer does, while each keeps its own master parameter
    // and can be faded alone.
    bgm->SetOutputAudioMixerGroup(bgmAndEnv->masterGroup());
    bgm->ExposeParameter("BgmMixerMasterVolume", bgm->masterGroup());
    bgm->ExposeParameter("BgmGroupVolume", bgm->AddGroup("BgmGroup"));

    auto* env = m.AdoptMixer(std::make_unique<AudioMixer>("EnvMixer"));
    env->SetOutputAudioMixerGroup(bgmAndEnv->masterGroup());
    env->ExposeParameter("EnvMixerMasterVolume", env->masterGroup());
    env->ExposeParameter("EnvGroupVolume", env->AddGroup("EnvGroup"));

    auto* chuPaiAndEffect = m.AdoptMixer(std::make_unique<AudioMixer>("ChuPaiAndEffectMixer"));
    chuPaiAndEffect->SetOutputAudioMixerGroup(chuPaiAndEffectBus);
    // The parameter is spelled "Chupai" but the group "ChuPai"; keep both strings as they are.
    chuPaiAndEffect->ExposeParameter("ChupaiGroupVolume", chuPaiAndEffect->AddGroup("ChuPaiGroup"));
    chuPaiAndEffect->ExposeParameter("EffectGroupVolume", chuPaiAndEffect->AddGroup("EffectGroup"));

    auto* chat = m.AdoptMixer(std::make_unique<AudioMixer>("ChatMixer"));
    chat->SetOutputAudioMixerGroup(chatBus);
    chat->ExposeParameter("ChatMixerMasterVolume", chat->masterGroup());
    // The two chat groups expose no parameter of their own; ChatMixerMasterVolume acts on both.
    chat->AddGroup("Chat1Group");
    chat->AddGroup("Chat2Group");

    m.masterMixer = master;
    m.nonChatMixer = nonChat;
    m.bgmAndEnvMixer = bgmAndEnv;
    m.bgmMixer = bgm;
    m.envMixer = env;
    m.chuPaiAndEffectMixer = chuPaiAndEffect;
    m.chatMixer = chat;
}

}  // namespace framework
