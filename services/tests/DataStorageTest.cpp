/*
 * Checks the saved player settings: their defaults, the keys they are stored under, and what
 * happens when a store cannot be opened. DataStorage offers the named getters and setters,
 * SerializeData the generic ones, and values end up in PlayerPrefs, except for the two login
 * tokens, which go to SecureStore. Tests close a store between writing and reading so that the
 * values have to come back from disk. Store failures are expected to be logged and answered with
 * the caller's default, not thrown.
 */
#include "services/storage/DataStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/security/SecureStore.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "services/storage/SerializeData.h"

namespace services {
namespace {

using engine::PlayerPrefs;
using engine::SecureStore;

class DataStorageTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The reset clears logging state from earlier tests. Console output is then switched on
        // because the failure tests look for logged errors in an engine::Debug::Capture.
        framework::MJDebug::Reset();
        framework::MJDebug::IsOutputConsole = true;
    }
    void TearDown() override {
        framework::MJDebug::Reset();
        // Closed while the engine fixture is still up, so that no open store carries over into the
        // next test.
        SecureStore::Close();
        EngineTest::TearDown();
    }
};

TEST_F(DataStorageTest, FirstRunDefaults) {
    EXPECT_EQ(DataStorage::GetDownlMd5(), "");
    EXPECT_EQ(DataStorage::GetUrlPath(), "");
    EXPECT_EQ(DataStorage::GetLoginToken(), "");
    EXPECT_EQ(DataStorage::GetJwtToken(), "");
    EXPECT_EQ(DataStorage::GetLoginUrlIndex(), 0);
    EXPECT_EQ(DataStorage::GetBgmVolume(), 1.0f);
    EXPECT_EQ(DataStorage::GetSFXVolume(), 1.0f);
    EXPECT_EQ(DataStorage::GetTableSkin(), 0);
    EXPECT_EQ(DataStorage::GetTileSkin(), 1);
    // Holding the getters as functions lets one loop check all seven. The three named in the loop
    // start out true, the other four false.
    const std::pair<const char*, std::function<bool()>> bools[] = {
        {"bgm_Mute", DataStorage::GetBgmMute},   {"sfx_Mute", DataStorage::GetSFXMute},
        {"fangyan", DataStorage::GetIsFangyan},  {"chupai", DataStorage::GetChupaiType},
        {"fdchupai", DataStorage::GetFdChuPai},  {"zhendong", DataStorage::GetZhenDong},
        {"danji", DataStorage::GetDanJi},
    };
    for (const auto& [key, get] : bools) {
        bool expected = std::string(key) == "chupai" || std::string(key) == "fdchupai" || std::string(key) == "zhendong";
        EXPECT_EQ(get(), expected) << key;
    }
}

TEST_F(DataStorageTest, SavedValuesPersistUnderTheirKeys) {
    DataStorage::SaveDownlMd5("d41d8cd98f00b204e9800998ecf8427e");
    DataStorage::SaveUrlPath("http://127.0.0.1:18080/");
    DataStorage::SaveLoginUrlIndex(2);
    DataStorage::SaveBGMVolume(0.25f);
    DataStorage::SaveSFXVolume(0.5f);
    DataStorage::SaveBGmMute(true);
    DataStorage::SaveSFXMute(true);
    DataStorage::SaveIsFangyan(true);
    DataStorage::SaveChupaiType(false);
    DataStorage::SaveTableSkin(3);
    DataStorage::SaveTileSkin(4);
    DataStorage::SaveFdChuPai(false);
    DataStorage::SaveZhenDong(false);
    DataStorage::SaveDanJi(true);
    // Drops the open store, so the reads below have to load it again and would miss a value that
    // was never written out.
    PlayerPrefs::Close();

    // These checks read the raw keys on purpose. Renaming a key in the code would make the values
    // players have already saved unreachable.
    EXPECT_EQ(PlayerPrefs::GetString("ABZip"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PlayerPrefs::GetString("loginUrl"), "http://127.0.0.1:18080/");
    EXPECT_EQ(PlayerPrefs::GetInt("LoginUrlIndex"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("bgm_volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("sfx_volume"), 0.5f);
    // Several expected values are 0, so the reads use -1 as their default to tell a stored 0 from
    // a missing key.
    const std::pair<const char*, int> ints[] = {{"bgm_Mute", 1}, {"sfx_Mute", 1}, {"fangyan", 1}, {"chupai", 0},
                                                {"Table_Skin", 3}, {"Tile_Skin", 4}, {"fdchupai", 0}, {"zhendong", 0},
                                                {"danji", 1}};
    for (auto [key, value] : ints) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    EXPECT_TRUE(DataStorage::GetBgmMute());
    EXPECT_FALSE(DataStorage::GetChupaiType());
    EXPECT_EQ(DataStorage::GetTileSkin(), 4);
}

TEST_F(DataStorageTest, TokensLiveOnlyInTheProtectedStore) {
    DataStorage::SaveLoginToken("login-token-value");
    DataStorage::SaveJwtToken("jwt-token-value");
    // The generic forwards route the same keys the same way.
    DataStorage::SaveString("LoginToken", "login-token-2");
    // Closing both makes the reads below start from disk and leaves the preferences file in its
    // final state before its bytes are searched.
    SecureStore::Close();
    PlayerPrefs::Close();

    // The second save went through the generic call with the key's name and still replaced the
    // first token, so both ways lead to the same entry.
    EXPECT_EQ(DataStorage::GetLoginToken(), "login-token-2");
    EXPECT_EQ(DataStorage::GetString("jwttoken", ""), "jwt-token-value");
    EXPECT_TRUE(SerializeData::HasKey("jwttoken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("LoginToken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("jwttoken"));
    // HasKey only rules out the expected key names. Searching the raw file also finds the token if
    // it was written under some other key.
    std::ifstream prefs(PlayerPrefs::FilePath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(prefs)), {});
    EXPECT_EQ(bytes.find("jwt-token-value"), std::string::npos);
}

TEST_F(DataStorageTest, FailedTokenSaveIsLoggedWithoutTheToken) {
    // A plain file now sits where the protected store keeps its data, so the store cannot open and
    // the save has to fail.
    std::ofstream((root() / "persistent" / "secure").string()) << "x";
    engine::Debug::Capture capture;
    DataStorage::SaveLoginToken("secret-login-token");
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "SetString Exception e: SecureStore:"));
    EXPECT_FALSE(capture.Contains("secret-login-token"));
    // The read finds no token and gives the empty default, and the next line shows that the failed
    // save did not fall back to the unprotected preferences.
    EXPECT_EQ(DataStorage::GetLoginToken(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("LoginToken"));
}

TEST_F(DataStorageTest, BoolsAreOneOrZero) {
    SerializeData::SaveBool("flag", true);
    // A bool is kept as an int, so it can be read back with GetInt; the -1 would show that nothing
    // was stored.
    EXPECT_EQ(SerializeData::GetInt("flag", -1), 1);
    SerializeData::SaveBool("flag", false);
    EXPECT_EQ(SerializeData::GetInt("flag", -1), 0);
    SerializeData::SaveInt("two", 2);
    // Only a stored 1 counts as true, so 2 reads as false. The default of true plays no part here,
    // since it applies to missing keys and not to odd values.
    EXPECT_FALSE(SerializeData::GetBool("two", true));
    EXPECT_TRUE(SerializeData::GetBool("missing", true));
    EXPECT_FALSE(SerializeData::GetBool("missing", false));
    EXPECT_FALSE(SerializeData::HasKey("missing"));
    EXPECT_TRUE(SerializeData::HasKey("two"));
}

TEST_F(DataStorageTest, GenericForwardsAndDefaults) {
    DataStorage::SaveInt("MJSUPERCITY", 5);
    DataStorage::SaveFloat("f", 1.5f);
    DataStorage::SaveString("uuid", "abc");
    DataStorage::SaveBool("AGREELOGIN", true);
    EXPECT_EQ(DataStorage::GetInt("MJSUPERCITY", 0), 5);
    EXPECT_EQ(DataStorage::GetFloat("f", 0), 1.5f);
    // Saved under the literal key and read through the constant, which ties the constant to the
    // name used on disk. AGREELOGIN below is checked in the same way.
    EXPECT_EQ(DataStorage::GetString(DataStorage::PPS_UUID, ""), "abc");
    EXPECT_TRUE(DataStorage::GetBool(DataStorage::AGREELOGIN, false));
    EXPECT_EQ(DataStorage::GetInt("nope", 9), 9);
    EXPECT_EQ(DataStorage::GetFloat("nope", 0.5f), 0.5f);
    EXPECT_EQ(DataStorage::GetString("nope", "d"), "d");
}

TEST_F(DataStorageTest, StoreFailuresAreLoggedAndAnsweredWithTheDefault) {
    // The persistent folder is a file, so the settings store cannot open.
    std::filesystem::remove_all(root() / "persistent");
    std::ofstream((root() / "persistent").string()) << "x";
    // Without closing, a store that is already open could go on answering and the blocked folder
    // would not be noticed.
    PlayerPrefs::Close();
    engine::Debug::Capture capture;
    SerializeData::SaveInt("a", 1);
    SerializeData::SaveFloat("a", 1);
    SerializeData::SaveBool("a", true);
    SerializeData::SaveString("a", "x");
    // The defaults differ from 0, false and the empty string, so a zero value returned after a
    // failure would not pass for the caller's default.
    EXPECT_EQ(SerializeData::GetInt("a", 7), 7);
    EXPECT_EQ(SerializeData::GetFloat("a", 0.5f), 0.5f);
    EXPECT_TRUE(SerializeData::GetBool("a", true));
    EXPECT_EQ(SerializeData::GetString("a", "d"), "d");
    // Each of the eight calls has its own prefix, which lets the log tell a failed save from a
    // failed read, and a bool from the int it is stored as.
    for (const char* text : {"SetInt Exception e: ", "SetFloat Exception e: ", "SetBool Exception e: ",
                             "SetString Exception e: ", "GetInt Exception e: ", "GetFloat Exception e: ",
                             "GetBool Exception e: ", "GetString Exception e: "})
        EXPECT_TRUE(capture.Contains(engine::LogType::Error, text)) << text;
}

}  // namespace
}  // namespace services
