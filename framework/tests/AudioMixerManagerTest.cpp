// The mixer manager's volumes, ceilings and fades on the hall's seven mixers.
#include "framework/tests/AudioTestKit.h"

namespace framework {
namespace {

using testing::AudioTest;

// Works on the mixer manager alone, without the facade, so both ceilings start at 0 and each test
// sets the ones it needs. Volumes go in on a scale where 1 is full and are read back from the
// mixers in decibels as 80 * v - 80. Setters and fades pass through the same ceilings: one for the
// music mixer's master, one for the chat, environment, tile, effect and other parameters.
class AudioMixerManagerTest : public AudioTest {};

TEST_F(AudioMixerManagerTest, CeilingsCapTheirParametersOnly) {
    auto* m = mixers;
    m->GetGroups();
    EXPECT_EQ(m->bgmMaxVolume, 0.0f) << "both ceilings are 0 until the facade sets them";
    EXPECT_EQ(m->generalEffectMaxVolume, 0.0f);

    m->generalEffectMaxVolume = 0.5f;
    m->SetChatVolume(1);
    EXPECT_FLOAT_EQ(Db(m->chatMixer, "ChatMixerMasterVolume"), -40.0f);
    // The getter works back from the parameter, (-40 + 80) / 80 = 0.5, and so returns the capped
    // volume, not the 1 that was asked for.
    EXPECT_FLOAT_EQ(m->GetChatVolume(), 0.5f);

    // Music is muted at its mixer's master. The group below stays free, so a fade on it can run
    // without regard to the ceiling.
    m->SetBgmMaxVolume(0);
    m->SetBgmVolume(1);
    EXPECT_FLOAT_EQ(Db(m->bgmMixer, "BgmGroupVolume"), 0.0f) << "the music group is never capped";
    EXPECT_FLOAT_EQ(Db(m->bgmMixer, "BgmMixerMasterVolume"), -80.0f);

    // Each setter against its parameter and its cap (music ceiling 0.25, the other 0.5).
    m->bgmMaxVolume = 0.25f;
    struct Case {
        void (AudioMixerManager::*set)(float);
        const engine::Ref<engine::AudioMixer>& mixer;
        const char* parameter;
        float expectedDb;
    };
    // Each setter is given 1, so the result shows its cap: 0.25 gives -60 dB, 0.5 gives -40 dB,
    // and 0 dB means that no ceiling applies.
    const Case cases[] = {
        {&AudioMixerManager::SetMasterVolume, m->masterMixer, "MasterVolume", 0},
        {&AudioMixerManager::SetBgmMasterVolume, m->bgmMixer, "BgmMixerMasterVolume", -60},
        {&AudioMixerManager::SetBgmVolume, m->bgmMixer, "BgmGroupVolume", 0},
        {&AudioMixerManager::SetEnvMasterVolume, m->envMixer, "EnvMixerMasterVolume", -40},
        {&AudioMixerManager::SetEnvVolume, m->envMixer, "EnvGroupVolume", 0},
        {&AudioMixerManager::SetChatVolume, m->chatMixer, "ChatMixerMasterVolume", -40},
        {&AudioMixerManager::SetChupaiVolume, m->chuPaiAndEffectMixer, "ChupaiGroupVolume", -40},
        {&AudioMixerManager::SetEffectVolume, m->chuPaiAndEffectMixer, "EffectGroupVolume", -40},
        {&AudioMixerManager::SetOtherVolume, m->masterMixer, "OtherGroupVolume", -40},
    };
    for (const auto& c : cases) {
        (m->*c.set)(1);
        EXPECT_FLOAT_EQ(Db(c.mixer, c.parameter), c.expectedDb) << c.parameter;
    }

    // Above 1 is a boost that only a ceiling stops.
    m->SetMasterVolume(1.1f);
    // The scale goes on above full volume: 80 * 1.1 - 80 = 8 dB.
    EXPECT_NEAR(Db(m->masterMixer, "MasterVolume"), 8.0f, 1e-4);
    EXPECT_NEAR(m->GetMasterVolume(), 1.1f, 1e-6);
}

TEST_F(AudioMixerManagerTest, GeneralCeilingSilencesEverythingButMusic) {
    auto* m = mixers;
    m->SetBgmMaxVolume(1);
    m->SetBgmVolume(1);
    // Lowering the ceiling rewrites its five parameters at once, without a call to their own
    // setters. The music and master levels must stay as they are.
    m->SetGeneralEffectMaxVolume(0);
    for (auto [mixer, name] : {std::pair{m->chatMixer, "ChatMixerMasterVolume"}, {m->envMixer, "EnvMixerMasterVolume"},
                               {m->chuPaiAndEffectMixer, "ChupaiGroupVolume"},
                               {m->chuPaiAndEffectMixer, "EffectGroupVolume"}, {m->masterMixer, "OtherGroupVolume"}})
        EXPECT_FLOAT_EQ(Db(mixer, name), -80.0f) << name;
    EXPECT_FLOAT_EQ(Db(m->bgmMixer, "BgmMixerMasterVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Db(m->bgmMixer, "BgmGroupVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Db(m->masterMixer, "MasterVolume"), 0.0f);
}

TEST_F(AudioMixerManagerTest, FadesTweenTheParameterAndStopPerMixer) {
    auto* m = mixers;
    m->generalEffectMaxVolume = 0.25f;
    m->DoFade(AudioMixerVolumeType::EFFECT_VOLUME, 1, 2);  // capped: -60 dB
    // Half of the two seconds. A straight line from 0 to -60 dB would stand at -30 here, so the
    // upper bound asks for a fade that moves faster at first.
    Frames(60);
    const float midway = Db(m->chuPaiAndEffectMixer, "EffectGroupVolume");
    EXPECT_LT(midway, -30.0f);
    EXPECT_GT(midway, -60.0f);
    Frames(62);
    EXPECT_FLOAT_EQ(Db(m->chuPaiAndEffectMixer, "EffectGroupVolume"), -60.0f);

    // Duration 0 writes at once; music is not capped.
    m->DoFade(AudioMixerVolumeType::BGM_VOLUME, 0.5f, 0);
    // The music ceiling is still 0 in this test, so a capped write would have given -80 dB.
    EXPECT_FLOAT_EQ(Db(m->bgmMixer, "BgmGroupVolume"), -40.0f);

    // DoKill stops every fade of that type's mixer and no other.
    m->DoFade(AudioMixerVolumeType::CHUPAI_VOLUME, 0, 1);
    m->DoFade(AudioMixerVolumeType::OTHER_VOLUME, 0, 1);
    m->DoFade(AudioMixerVolumeType::MASTER_VOLUME, 0, 1);
    Frames(10);
    // The tile and effect groups share a mixer, so killing the effect type also stops the tile
    // fade.
    m->DoKill(AudioMixerVolumeType::EFFECT_VOLUME);
    const float chupaiAtKill = Db(m->chuPaiAndEffectMixer, "ChupaiGroupVolume");
    m->DoKill(AudioMixerVolumeType::OTHER_VOLUME);
    const float masterAtKill = Db(m->masterMixer, "MasterVolume");
    // Longer than the whole fade, so a tween that survived the kill would have reached its end and
    // changed the level.
    Frames(70);
    EXPECT_FLOAT_EQ(Db(m->chuPaiAndEffectMixer, "ChupaiGroupVolume"), chupaiAtKill);
    EXPECT_FLOAT_EQ(Db(m->masterMixer, "MasterVolume"), masterAtKill) << "OTHER stops the master mixer's fades";
    // Shows that the fade had already moved when it was killed; otherwise an unchanged level would
    // prove nothing.
    EXPECT_LT(chupaiAtKill, 0.0f);
}

TEST_F(AudioMixerManagerTest, GroupsByTypeAndMissingMixers) {
    auto* m = mixers;
    m->GetGroups();
    struct Case {
        AudioMixerGroupType type;
        const char* name;
    };
    // An unknown type, here 42, falls back to the effect group instead of returning null.
    const Case cases[] = {
        {AudioMixerGroupType::BGM, "BgmGroup"},        {AudioMixerGroupType::ENV, "EnvGroup"},
        {AudioMixerGroupType::CHAT1, "Chat1Group"},    {AudioMixerGroupType::CHAT2, "Chat2Group"},
        {AudioMixerGroupType::CHUPAI, "ChuPaiGroup"},  {AudioMixerGroupType::EFFECT, "EffectGroup"},
        {AudioMixerGroupType::OTHER, "OtherGroup"},    {AudioMixerGroupType(42), "EffectGroup"},
    };
    for (const auto& c : cases) {
        auto* g = m->GetAudioMixerGroupByType(c.type);
        ASSERT_TRUE(g) << c.name;
        EXPECT_EQ(g->name(), c.name);
    }

    // A manager made because none was placed has no mixers: GetGroups names what is missing,
    // and the setters and fades do nothing.
    engine::DestroyImmediate(m->gameObject());
    auto* empty = AudioMixerManager::Instance();
    ASSERT_TRUE(empty);
    try {
        empty->GetGroups();
        ADD_FAILURE() << "GetGroups found groups in no mixer";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bgmMixer"), std::string::npos) << e.what();
    }
    empty->SetChatVolume(1);
    empty->DoFade(AudioMixerVolumeType::CHAT_VOLUME, 0, 1);
    // Without a mixer to read, the getter answers full volume, although the ceiling of a new
    // manager is 0.
    EXPECT_FLOAT_EQ(empty->GetChatVolume(), 1.0f);
}

}  // namespace
}  // namespace framework
