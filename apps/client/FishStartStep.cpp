/*
 * Runs the fishing side's start-up in this process against packages it builds itself, and reports
 * whether it reached the login scene. The order is: pack the samples, serve them, replace the
 * callbacks of the shared FsmManager host, point the streaming folder at a copy, then create the
 * boot window and the launcher and drive frames. The replaced callbacks and the message listeners
 * write atLogin and failure, and the frame loop ends on either. The host, the cdn globals and the
 * streaming path are shared with the rest of the process, so their old values are kept and put
 * back.
 */
#include "apps/client/FishStartStep.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/client/ChaosHooks.h"
#include "apps/client/Console.h"
#include "apps/client/EmbeddedContent.h"
#include "apps/client/SetupError.h"
#include "apps/devserver/ContentServer.h"
#include "fishing/foundation/core/Global.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MessageBus.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/web/WebRequest.h"
#include "startup/boot/ResourceWindow.h"
#include "startup/hotupdate/ILRManager.h"
#include "startup/launcher/GameDestroy.h"
#include "startup/launcher/GameLauncher.h"
#include "startup/update/FsmManager.h"
#include "startup/update/ResourceEventMessages.h"

namespace client {

namespace fs = std::filesystem;
using M = startup::ResourceEventMessageDefine;

namespace {
constexpr double kBudgetSeconds = 120;
constexpr const char* kVersionPath = "/fish/1.505n/android";

// "BasePackage" as shipped and a "FishPackage" made of the same files under the start tag.
bool PackSamples(const fs::path& folder, std::string* error) {
    const fs::path base = fs::path(EmbeddedContent::SamplePackagesDir()) / "BasePackage";
    const fs::path fish = folder / "src" / "FishPackage";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(fish, ec);
    fs::copy(base / "Assets", fish / "Assets", fs::copy_options::recursive, ec);
    if (ec) {
        *error = "cannot copy " + base.string() + ": " + ec.message();
        return false;
    }
    // The copied "Assets" go under a package name and version of their own, with the tag "login"
    // on the one group that covers them.
    std::ofstream(fish / "package.json")
        << R"({"version": "1.0.1", "load": "offset", "groups": [{"name": "all", "folder": "Assets/", "tags": ["login"]}]})";
    // The second build runs only if the first succeeded, so *error holds the reason of the one
    // that failed.
    return engine::PackageBuilder::BuildPackage(base.string(), (folder / "served").string(), error) &&
           engine::PackageBuilder::BuildPackage(fish.string(), (folder / "served").string(), error);
}
}  // namespace

int RunFishStartStep(const RunOptions& options) {
    const fs::path folder = fs::temp_directory_path() / ("gamehall-fish-" + std::to_string(::getpid()));
    // Removes the work folder on a thrown SetupError as well. Declared before the server, so it is
    // destroyed after it.
    struct FolderScope {
        fs::path path;
        ~FolderScope() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folderScope{folder};
    std::string error;
    if (!PackSamples(folder, &error)) throw SetupError("fishing start-up: cannot pack the sample content: " + error);
    devserver::ContentServer content((folder / "served").string());
    content.SetPathPrefix(kVersionPath);
    content.Start();
    // Held until the function returns, so the attachment lasts as long as the run.
    const ChaosAttachment chaosContent = ChaosHooks::Attach(content, "fish-content");
    // The same folder as kVersionPath, with the slash that ends it.
    const std::string cdn = content.url() + "/fish/1.505n/android/";
    Step("fishing start-up: content server at " + cdn);

    const std::string keep1 = fishing::Global::cdnUrl1, keep2 = fishing::Global::cdnUrl2,
                      keepVer = fishing::Global::cdnVer;
    std::string failure;
    auto& host = startup::FsmManager::host();
    const auto keepHost = host;
    bool atLogin = false;
    host.cdnUrl = [cdn] { return cdn; };
    host.serverUrl = [] { return std::string(); };
    host.freeSpace = [] { return int64_t(-1); };
    // Wraps the game's own start callback, kept by value, to report it. An exception is noted in
    // failure and passed on, so the caller sees the same throw as without the wrapper.
    host.startGame = [start = keepHost.startGame, &failure] {
        bool started = false;
        try {
            started = start();
        } catch (const std::exception& e) {
            failure = std::string("the game start: ") + e.what();
            throw;
        }
        auto* hot = startup::ILRManager::Instance();
        Step(std::string("fishing start-up: game data up, the game logic ") +
             (started && hot ? "started, multiply base " + std::to_string(hot->MultiplyBase()) : "refused"));
        return started;
    };
    host.loadScene = [&](const std::string& scene) {
        Step("fishing start-up: loads the scene " + scene);
        // Assigned, not just set: a load of another scene makes it false again.
        atLogin = scene == "login";
    };

    engine::MessageGroup group;
    group.AddListener<M::StatesChange>([](const M::StatesChange& m) {
        Step(std::string("fishing start-up: state ") + startup::ResourceWindow::StateName(m.CurrentStates));
    });
    group.AddListener<M::FoundUpdateFiles>([](const M::FoundUpdateFiles& m) {
        Step("fishing start-up: " + std::to_string(m.TotalCount) + " files to download, " +
             std::to_string(m.TotalSizeBytes) + " bytes");
    });
    // Failures do not throw from a listener; they fill failure, which the frame loop looks at. Of
    // several, the last one is reported.
    group.AddListener<M::ResourceInitFailed>([&](const M::ResourceInitFailed&) { failure = "ResourceInitFailed"; });
    group.AddListener<M::ManifestUpdateFailed>([&](const M::ManifestUpdateFailed&) { failure = "ManifestUpdateFailed"; });
    group.AddListener<M::WebFileDownloadFailed>(
        [&](const M::WebFileDownloadFailed& m) { failure = "WebFileDownloadFailed " + m.Name; });
    group.AddListener<M::LowStorageSpace>([&](const M::LowStorageSpace&) { failure = "LowStorageSpace"; });

    // The app package's own files (the boot window's texts) in a streaming folder of the road's.
    const std::string keepStreaming = engine::Application::streamingAssetsPath();
    const fs::path streaming = folder / "streaming";
    {
        std::error_code ec;
        fs::create_directories(streaming, ec);
        const fs::path app = fs::path(EmbeddedContent::SamplePackagesDir()).parent_path() / "app";
        fs::copy(app, streaming, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) throw SetupError("fishing start-up: cannot copy " + app.string() + ": " + ec.message());
        engine::Application::SetStreamingAssetsPath(streaming.string());
    }

    Step("fishing start-up: scene boot loads launcher");
    fishing::Global::setCurrentScene("launcher");
    auto* window = engine::GameObject::Create("ResourceWindow");
    // The window exists before the launcher, so it is there when the launcher's first messages
    // arrive.
    window->AddComponent<startup::ResourceWindow>();
    auto* launcher = engine::GameObject::Create("GameLauncher");
    launcher->AddComponent<startup::GameLauncher>();

    FrameDriver driver(options);
    // 120 * 60 = 7200 is the limit handed to RunUntil. The wait on web activity sits in the
    // condition and so happens each time it is asked.
    driver.RunUntil(static_cast<int>(kBudgetSeconds * 60), [&] {
        engine::WebRequest::WaitForActivity(2);
        return atLogin || !failure.empty();
    });
    // Down again, the hall's side untouched.
    group.RemoveAllListener();
    startup::GameLauncher::Clear();
    engine::Destroy(window);
    startup::GameDestroy::DestroyMotionFramework();
    // The replaced callbacks refer to local variables of this function and must be gone before it
    // returns.
    host = keepHost;
    engine::Application::SetStreamingAssetsPath(keepStreaming);
    content.Stop();
    fishing::Global::cdnUrl1 = keep1;
    fishing::Global::cdnUrl2 = keep2;
    fishing::Global::cdnVer = keepVer;
    // An interrupt comes first and ends without a message; a recorded failure then outweighs an
    // atLogin that was reached.
    if (Interrupt::Requested()) return kExitFailed;
    if (!failure.empty()) {
        std::fprintf(stderr, "client: fishing start-up: stopped at %s\n", failure.c_str());
        return kExitFailed;
    }
    if (!atLogin) {
        std::fprintf(stderr, "client: fishing start-up: did not reach login within %.0f s\n", kBudgetSeconds);
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace client
