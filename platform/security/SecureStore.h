#pragma once
// The protected store for secrets (login and JWT tokens): the stand-in for the phone's keystore.
// A small JSON file of its own, <persistent>/secure/store.json, in a folder of mode 0700 and
// itself of mode 0600, replaced atomically on every write. It never falls back to PlayerPrefs:
// when it cannot be written the write raises and the secret is not kept anywhere.
// Error texts name the file and the key, never a value. Thread-safe.
#include <string>

namespace engine {

class SecureStore {
public:
    // Raises std::runtime_error when the file cannot be written.
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Follows Application::persistentDataPath.
    static std::string FilePath();
    // Forgets what was read; the next call reads the file again.
    static void Close();
};

}  // namespace engine
