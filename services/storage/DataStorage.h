/*
 * Gives other components static, typed access to persisted settings, with no object to create and
 * no state of its own. The constants are the storage keys; the named pairs use them, and the
 * generic pairs take a key from the caller. Both routes reach the same stored value when the key
 * text is equal.
 */
#pragma once
// The client's stored settings by name, with their types and first-run defaults, on
// SerializeData. The two tokens live in the protected store (see SerializeData). The generic
// forwards serve keys that other components name themselves.
#include <string>

namespace services {

class DataStorage {
public:
    // The text, not the constant's name, identifies the stored value. Changing a text makes an
    // existing installation read the fallback as if the setting had never been saved.
    static constexpr const char* DOWNL_NAME = "ABZip";
    static constexpr const char* LoginUrl = "loginUrl";
    // This text and the next must stay equal to the two literals in SerializeData::IsSecretKey,
    // because that comparison is what sends the tokens to the protected store.
    static constexpr const char* LoginToken = "LoginToken";
    static constexpr const char* JwtToken = "jwttoken";
    static constexpr const char* LoginUrlIndex = "LoginUrlIndex";
    static constexpr const char* BGM_Volume = "bgm_volume";
    static constexpr const char* BGM_Mute = "bgm_Mute";
    static constexpr const char* SFX_Volume = "sfx_volume";
    static constexpr const char* SFX_Mute = "sfx_Mute";
    static constexpr const char* fangyan = "fangyan";
    static constexpr const char* chupaiType = "chupai";
    static constexpr const char* Table_Skin = "Table_Skin";
    static constexpr const char* Tile_Skin = "Tile_Skin";
    static constexpr const char* FdChuPai = "fdchupai";
    static constexpr const char* ZhenDong = "zhendong";
    static constexpr const char* DanJi = "danji";
    // These last three keys have no named pair in this class; they can be used with the generic
    // forwards.
    static constexpr const char* PPS_UUID = "uuid";
    static constexpr const char* Version = "VERSION";
    static constexpr const char* AGREELOGIN = "AGREELOGIN";

    static std::string GetDownlMd5();
    static void SaveDownlMd5(const std::string& md5);
    static std::string GetUrlPath();
    static void SaveUrlPath(const std::string& url);
    static std::string GetLoginToken();
    static void SaveLoginToken(const std::string& token);
    static std::string GetJwtToken();
    static void SaveJwtToken(const std::string& token);
    static int GetLoginUrlIndex();
    static void SaveLoginUrlIndex(int index);
    static float GetBgmVolume();
    static void SaveBGMVolume(float volume);
    static bool GetBgmMute();
    static void SaveBGmMute(bool mute);
    static float GetSFXVolume();
    static void SaveSFXVolume(float volume);
    static bool GetSFXMute();
    static void SaveSFXMute(bool mute);
    static bool GetIsFangyan();
    static void SaveIsFangyan(bool on);
    static bool GetChupaiType();
    static void SaveChupaiType(bool on);
    static int GetTableSkin();
    static void SaveTableSkin(int skin);
    static int GetTileSkin();
    static void SaveTileSkin(int skin);
    static bool GetFdChuPai();
    static void SaveFdChuPai(bool on);
    static bool GetZhenDong();
    static void SaveZhenDong(bool on);
    static bool GetDanJi();
    static void SaveDanJi(bool on);

    static void SaveFloat(const std::string& key, float value);
    // The default answers both a missing key and a failed read, so the caller cannot tell the two
    // apart.
    static float GetFloat(const std::string& key, float defaultValue);
    static void SaveBool(const std::string& key, bool value);
    // Bools share the integer form: after SaveInt(key, 2) this returns false, because only 1 reads
    // as true.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SaveString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SaveInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue);
};

}  // namespace services
