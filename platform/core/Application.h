#pragma once
// Application facts: the three data folders and the platform name. The runner sets the folders
// from its options; tests point them at a temporary folder. Paths use '/' and carry no trailing
// separator, as the engine's paths do.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    // Writable per-user storage (downloads, settings file, logs).
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // The installed application's read-only data folder.
    static const std::string& dataPath();
    static void SetDataPath(std::string path);

    // Content shipped with the application (the app package's assets).
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);

    static bool isPlaying();
    static bool isQuitting();

    // Whether the game keeps running while it is in the background (default false).
    static bool runInBackground();
    static void SetRunInBackground(bool on);

    // The device language's name ("ChineseSimplified", "English", ...); the host sets it.
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string name);

    // Frames waited for the display's vertical sync (default 1; 0 is off).
    static int vSyncCount();
    static void SetVSyncCount(int count);

    // Back to the defaults: folders under the system's temporary directory.
    static void Reset();

private:
    friend class Engine;
    static void SetQuitting(bool q);
};

}  // namespace engine
