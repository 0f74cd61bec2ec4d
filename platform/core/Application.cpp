/*
 * Holds the process-wide application settings in one static State, built from defaults on first
 * use and read and written by the static accessors. There is no locking. Setters only store the
 * value; Reset puts every setting back to its default.
 */
#include "platform/core/Application.h"

#include <filesystem>

namespace engine {
namespace {

struct AppState {
    std::string persistent;
    std::string data;
    std::string streaming;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool quitting = false;
    bool runInBackground = false;
    std::string systemLanguage = "English";
    int vSyncCount = 1;
};

// Drops trailing separators so that callers can append "/name": "/a/b//" becomes "/a/b". The last
// character is kept, so the root "/" survives.
std::string Normalise(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

std::string DefaultRoot() {
    std::error_code ec;
    // The error_code form does not throw when there is no usable temporary directory; /tmp takes
    // its place.
    auto tmp = std::filesystem::temp_directory_path(ec);
    return Normalise((ec ? std::filesystem::path("/tmp") : tmp).string()) + "/gamehall-client";
}

AppState MakeDefaults() {
    AppState s;
    std::string root = DefaultRoot();
    s.persistent = root + "/persistent";
    s.data = root + "/data";
    // Derived from data only here: a later SetDataPath leaves the streaming path where it was.
    s.streaming = s.data + "/StreamingAssets";
    return s;
}

AppState& State() {
    static AppState s = MakeDefaults();
    return s;
}

}  // namespace

// The path and language getters return references into the shared state, so a later setter or
// Reset changes the text behind them; copy a value that has to last.
const std::string& Application::persistentDataPath() { return State().persistent; }
void Application::SetPersistentDataPath(std::string path) { State().persistent = Normalise(std::move(path)); }
const std::string& Application::dataPath() { return State().data; }
void Application::SetDataPath(std::string path) { State().data = Normalise(std::move(path)); }
const std::string& Application::streamingAssetsPath() { return State().streaming; }
void Application::SetStreamingAssetsPath(std::string path) { State().streaming = Normalise(std::move(path)); }
RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform p) { State().platform = p; }
bool Application::isPlaying() { return true; }
bool Application::isQuitting() { return State().quitting; }
void Application::SetQuitting(bool q) { State().quitting = q; }
bool Application::runInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool on) { State().runInBackground = on; }
const std::string& Application::systemLanguage() { return State().systemLanguage; }
void Application::SetSystemLanguage(std::string name) { State().systemLanguage = std::move(name); }
int Application::vSyncCount() { return State().vSyncCount; }
void Application::SetVSyncCount(int count) { State().vSyncCount = count; }
// Works the default paths out again, so paths set by the caller are lost too.
void Application::Reset() { State() = MakeDefaults(); }

}  // namespace engine
