/*
 * Binds each named setting to one storage key and one fallback. Getters hand both to SerializeData
 * and savers hand it the same key with the new value; nothing is cached here, so each get goes
 * back to the store. A pair works only while its two halves use the same key constant and the same
 * type. SerializeData logs store exceptions, and a getter then returns the fallback written on its
 * line.
 */
#include "services/storage/DataStorage.h"

#include "services/storage/SerializeData.h"

namespace services {

using S = SerializeData;

std::string DataStorage::GetDownlMd5() { return S::GetString(DOWNL_NAME, ""); }
void DataStorage::SaveDownlMd5(const std::string& md5) { S::SaveString(DOWNL_NAME, md5); }
std::string DataStorage::GetUrlPath() { return S::GetString(LoginUrl, ""); }
void DataStorage::SaveUrlPath(const std::string& url) { S::SaveString(LoginUrl, url); }
// IsSecretKey recognises this key and the JWT one below, so these four calls end in SecureStore
// while their neighbours end in PlayerPrefs.
std::string DataStorage::GetLoginToken() { return S::GetString(LoginToken, ""); }
void DataStorage::SaveLoginToken(const std::string& token) { S::SaveString(LoginToken, token); }
std::string DataStorage::GetJwtToken() { return S::GetString(JwtToken, ""); }
void DataStorage::SaveJwtToken(const std::string& token) { S::SaveString(JwtToken, token); }
int DataStorage::GetLoginUrlIndex() { return S::GetInt(LoginUrlIndex, 0); }
void DataStorage::SaveLoginUrlIndex(int index) { S::SaveInt(LoginUrlIndex, index); }
// Volumes pass through unclamped in both directions, so keeping them in range is the caller's job.
float DataStorage::GetBgmVolume() { return S::GetFloat(BGM_Volume, 1.0f); }
void DataStorage::SaveBGMVolume(float volume) { S::SaveFloat(BGM_Volume, volume); }
bool DataStorage::GetBgmMute() { return S::GetBool(BGM_Mute, false); }
void DataStorage::SaveBGmMute(bool mute) { S::SaveBool(BGM_Mute, mute); }
float DataStorage::GetSFXVolume() { return S::GetFloat(SFX_Volume, 1.0f); }
void DataStorage::SaveSFXVolume(float volume) { S::SaveFloat(SFX_Volume, volume); }
bool DataStorage::GetSFXMute() { return S::GetBool(SFX_Mute, false); }
void DataStorage::SaveSFXMute(bool mute) { S::SaveBool(SFX_Mute, mute); }
bool DataStorage::GetIsFangyan() { return S::GetBool(fangyan, false); }
void DataStorage::SaveIsFangyan(bool on) { S::SaveBool(fangyan, on); }
// The fallback is true here, unlike the line pair above; changing a fallback flips the setting for
// everyone who has never saved it.
bool DataStorage::GetChupaiType() { return S::GetBool(chupaiType, true); }
void DataStorage::SaveChupaiType(bool on) { S::SaveBool(chupaiType, on); }
int DataStorage::GetTableSkin() { return S::GetInt(Table_Skin, 0); }
void DataStorage::SaveTableSkin(int skin) { S::SaveInt(Table_Skin, skin); }
// A tile skin that was never saved reads as 1, whereas a table skin reads as 0.
int DataStorage::GetTileSkin() { return S::GetInt(Tile_Skin, 1); }
void DataStorage::SaveTileSkin(int skin) { S::SaveInt(Tile_Skin, skin); }
bool DataStorage::GetFdChuPai() { return S::GetBool(FdChuPai, true); }
void DataStorage::SaveFdChuPai(bool on) { S::SaveBool(FdChuPai, on); }
bool DataStorage::GetZhenDong() { return S::GetBool(ZhenDong, true); }
void DataStorage::SaveZhenDong(bool on) { S::SaveBool(ZhenDong, on); }
bool DataStorage::GetDanJi() { return S::GetBool(DanJi, false); }
void DataStorage::SaveDanJi(bool on) { S::SaveBool(DanJi, on); }

void DataStorage::SaveFloat(const std::string& key, float value) { S::SaveFloat(key, value); }
float DataStorage::GetFloat(const std::string& key, float defaultValue) { return S::GetFloat(key, defaultValue); }
void DataStorage::SaveBool(const std::string& key, bool value) { S::SaveBool(key, value); }
bool DataStorage::GetBool(const std::string& key, bool defaultValue) { return S::GetBool(key, defaultValue); }
// The store is chosen from the key text inside SerializeData, so a token key passed through this
// generic call still reaches the protected store.
void DataStorage::SaveString(const std::string& key, const std::string& value) { S::SaveString(key, value); }
std::string DataStorage::GetString(const std::string& key, const std::string& defaultValue) {
    return S::GetString(key, defaultValue);
}
void DataStorage::SaveInt(const std::string& key, int value) { S::SaveInt(key, value); }
int DataStorage::GetInt(const std::string& key, int defaultValue) { return S::GetInt(key, defaultValue); }

}  // namespace services
