#pragma once
// The hall's mixer layout, the scene data that AudioMixerManager works on:
//
//   masterMixer           Master ("MasterVolume") -> the output
//                           OtherGroup ("OtherGroupVolume"), NonChat, Chat
//   nonChatMixer          Master -> masterMixer NonChat;  children BgmAndEnv, ChuPaiAndEffect
//   bgmAndEnvMixer        Master -> nonChatMixer BgmAndEnv
//   bgmMixer              Master ("BgmMixerMasterVolume") -> bgmAndEnvMixer Master
//                           BgmGroup ("BgmGroupVolume")
//   envMixer              Master ("EnvMixerMasterVolume") -> bgmAndEnvMixer Master
//                           EnvGroup ("EnvGroupVolume")
//   chuPaiAndEffectMixer  Master -> nonChatMixer ChuPaiAndEffect
//                           ChuPaiGroup ("ChupaiGroupVolume"), EffectGroup ("EffectGroupVolume")
//   chatMixer             Master ("ChatMixerMasterVolume") -> masterMixer Chat
//                           Chat1Group, Chat2Group
//
// Every parameter starts at 0 dB.
namespace framework {

class AudioMixerManager;

class HallAudioMixers {
public:
    // Gives the manager the seven mixers (it keeps them) and fills its mixer fields.
    static void Attach(AudioMixerManager& manager);
};

}  // namespace framework
