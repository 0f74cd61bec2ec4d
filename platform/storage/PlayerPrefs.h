#pragma once
// The engine's key-value settings store: one SQLite file, "prefs.sqlite", under the persistent
// data path. Every Set/Delete commits on its own (WAL journal), so a crash between writes loses
// nothing already written; Save only checkpoints. Values are typed: reading a key with the wrong
// getter gives the default, so a setting whose type changed between versions reads as unset
// instead of as a misread number. A file that cannot be written (write-protected, or on a full
// disk that has no room for its journal) opens for reading: reads work, and every write raises
// std::runtime_error; after a full disk each write first tries the file again. Every error names
// the file. Thread-safe.
#include <string>

namespace engine {

class PlayerPrefs {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // Full path of the store file (follows Application::persistentDataPath).
    static std::string FilePath();
    // Closes the file; the next call opens it again (tests, engine reset).
    static void Close();
};

}  // namespace engine
