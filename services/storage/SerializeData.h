#pragma once
// The one typed gateway to the settings store. Every save is flushed at once; every failure is
// logged as an error and answered with the caller's default, never thrown. Bools are stored as
// the integers 1 and 0 and read true only for 1.
//
// The login and JWT tokens ("LoginToken", "jwttoken") are routed to engine::SecureStore by every
// string operation here, so no entry point can put them in the plain store.
#include <string>

namespace services {

class SerializeData {
public:
    static void SaveInt(const std::string& key, int value);
    static void SaveString(const std::string& key, const std::string& value);
    static void SaveFloat(const std::string& key, float value);
    static void SaveBool(const std::string& key, bool value);

    static int GetInt(const std::string& key, int defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);

    static void SaveData();
    static bool HasKey(const std::string& key);

    // Whether the key names a secret kept in the protected store.
    static bool IsSecretKey(const std::string& key);
};

}  // namespace services
