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

    // Back to the defaults: folders under the system's temporary directory.
    static void Reset();

private:
    friend class Engine;
    static void SetQuitting(bool q);
};

}  // namespace engine
