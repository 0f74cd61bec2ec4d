/*
 * Carries typed settings calls to PlayerPrefs or SecureStore and stops their standard exceptions
 * from reaching the caller. Plain writes run through Save, which flushes with SaveData after a
 * successful write; reads run through Get, which falls back to the caller's default. For strings
 * and HasKey, IsSecretKey picks the store first.
 */
#include "services/storage/SerializeData.h"

#include <exception>

#include "framework/logging/MJDebug.h"
#include "platform/security/SecureStore.h"
#include "platform/storage/PlayerPrefs.h"

namespace services {
namespace {

using engine::PlayerPrefs;
using engine::SecureStore;
using framework::MJDebug;

// Runs a store write and its flush; a failed write is logged and not flushed.
template <class F>
void Save(const char* message, F&& write) {
    try {
        write();
    } catch (const std::exception& e) {
        MJDebug::LogError(message, {e.what()});
        return;
    }
    // SaveData has its own catch, so a flush that throws is logged there and not under this
    // message.
    SerializeData::SaveData();
}

// Returns what read yields, or defaultValue if it throws a std::exception. T is deduced from the
// default and returned by value, so GetString hands back its own string and not a reference to the
// caller's default.
template <class T, class F>
T Get(const char* message, T defaultValue, F&& read) {
    try {
        return read();
    } catch (const std::exception& e) {
        MJDebug::LogError(message, {e.what()});
        return defaultValue;
    }
}

}  // namespace

// The literals repeat DataStorage::LoginToken and DataStorage::JwtToken and must change together
// with them; the comparison is exact, including case.
bool SerializeData::IsSecretKey(const std::string& key) { return key == "LoginToken" || key == "jwttoken"; }

void SerializeData::SaveInt(const std::string& key, int value) {
    Save("SetInt Exception e: {0}", [&] { PlayerPrefs::SetInt(key, value); });
}

void SerializeData::SaveString(const std::string& key, const std::string& value) {
    if (IsSecretKey(key)) {
        // The protected store writes durably on its own; nothing to flush in the plain store.
        try {
            SecureStore::SetString(key, value);
        } catch (const std::exception& e) {
            MJDebug::LogError("SetString Exception e: {0}", {e.what()});
        }
        return;
    }
    Save("SetString Exception e: {0}", [&] { PlayerPrefs::SetString(key, value); });
}

void SerializeData::SaveFloat(const std::string& key, float value) {
    Save("SetFloat Exception e: {0}", [&] { PlayerPrefs::SetFloat(key, value); });
}

void SerializeData::SaveBool(const std::string& key, bool value) {
    Save("SetBool Exception e: {0}", [&] { PlayerPrefs::SetInt(key, value ? 1 : 0); });
}

int SerializeData::GetInt(const std::string& key, int defaultValue) {
    return Get("GetInt Exception e: {0}", defaultValue, [&] { return PlayerPrefs::GetInt(key, defaultValue); });
}

std::string SerializeData::GetString(const std::string& key, const std::string& defaultValue) {
    return Get("GetString Exception e: {0}", defaultValue, [&] {
        if (IsSecretKey(key)) return SecureStore::GetString(key, defaultValue);
        return PlayerPrefs::GetString(key, defaultValue);
    });
}

float SerializeData::GetFloat(const std::string& key, float defaultValue) {
    return Get("GetFloat Exception e: {0} ", defaultValue, [&] { return PlayerPrefs::GetFloat(key, defaultValue); });
}

bool SerializeData::GetBool(const std::string& key, bool defaultValue) {
    return Get("GetBool Exception e: {0}", defaultValue, [&] {
        // HasKey separates "never saved" from "saved as 0". With a default of true, a missing key
        // gives true, a stored 0 gives false and a stored 2 gives false as well.
        return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, 0) == 1 : defaultValue;
    });
}

void SerializeData::SaveData() {
    try {
        PlayerPrefs::Save();
    } catch (const std::exception& e) {
        MJDebug::LogError(e.what());
    }
}

bool SerializeData::HasKey(const std::string& key) {
    // A look-up that throws is answered as an absent key.
    return Get("HasKey Exception e: {0}", false, [&] {
        return IsSecretKey(key) ? SecureStore::HasKey(key) : PlayerPrefs::HasKey(key);
    });
}

}  // namespace services
