// The client runner: runs the engine headless along a road and prints each step it takes.
#include <CLI/CLI.hpp>

#include <filesystem>

#include "apps/client/FetchRoad.h"
#include "apps/client/HallScriptsStep.h"
#include "apps/client/Roads.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "services/config/ClientSettings.h"

int main(int argc, char** argv) {
    CLI::App app{"Game hall client runner (headless)"};
    client::RunOptions options;
    app.add_option("--frames", options.frames, "At most this many frames on the default road (default: until its steps are done)")->check(CLI::PositiveNumber);
    app.add_flag("--fast", options.fast, "Run on a fast virtual clock instead of the real one");
    app.add_option("--data", options.dataDir, "Persistent data folder");
    std::string appDataDir, streamingDir;
    app.add_option("--app-data", appDataDir, "The installed application's data folder")->check(CLI::ExistingDirectory);
    app.add_option("--streaming-assets", streamingDir, "The folder of content shipped with the application")
        ->check(CLI::ExistingDirectory);
    app.add_option("--settings", options.settingsFile,
                   "Client settings file (default: " + services::ClientSettings::DefaultPath() + ")")
        ->check(CLI::ExistingFile);

    client::HallOptions hallOptions;
    CLI::App* hall = app.add_subcommand("hall", "Connect to the hall server, bind, keep the heartbeat, disconnect");
    hall->add_option("--server", hallOptions.server, "HOST:PORT of the hall server (default: the embedded stand-in)");
    hall->add_option("--seconds", hallOptions.seconds, "Seconds to keep the heartbeat after user_info")
        ->check(CLI::NonNegativeNumber);
    hall->add_option("--user-id", hallOptions.userId, "User id sent with every request");
    hall->add_option("--author-code", hallOptions.authorCode, "Author code that bind_user presents");
    hall->fallthrough();  // the runner's options may also follow a road's name

    client::LoginOptions loginOptions;
    CLI::App* login = app.add_subcommand("login", "Log in as a guest, connect to the hall server, keep the heartbeat");
    login->add_option("--login-url", loginOptions.loginUrl, "Login service base URL (default: the embedded stand-ins)");
    login->add_option("--seconds", loginOptions.seconds, "Seconds to keep the heartbeat after user_info")
        ->check(CLI::NonNegativeNumber);
    login->fallthrough();

    client::PackOptions packOptions;
    CLI::App* pack = app.add_subcommand("pack", "Build the package versions of a content folder");
    pack->add_option("SRC", packOptions.source, "Content folder (a package folder, or a folder of them)")
        ->required()
        ->check(CLI::ExistingDirectory);
    pack->add_option("OUT", packOptions.output, "Output folder, servable as a content server")->required();

    client::UpdateOptions updateOptions;
    CLI::App* update = app.add_subcommand("update", "Bring the hall package up to the content server's version");
    update->add_option("--content-url", updateOptions.contentUrl, "Content server base URL (default: the embedded one)");
    update->fallthrough();

    client::FetchOptions fetchOptions;
    CLI::App* fetch = app.add_subcommand("fetch", "Download one file with resume, printing its progress");
    fetch->add_option("URL", fetchOptions.url, "The file's URL")->required();
    fetch->add_option("--type", fetchOptions.type, "How the file is finished: zip, ab, text, res (default) or apk")
        ->check(CLI::IsMember({"zip", "ab", "text", "res", "apk"}));
    fetch->add_option("--md5", fetchOptions.md5, "Expected MD5 of the file (needed for ab)");
    fetch->add_option("--into", fetchOptions.into, "Folder to finish into (default: the download folder)");
    fetch->fallthrough();
    CLI11_PARSE(app, argc, argv);

    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec) {
            std::fprintf(stderr, "client: cannot create %s: %s\n", options.dataDir.c_str(), ec.message().c_str());
            return 2;
        }
        engine::Application::SetPersistentDataPath(std::filesystem::absolute(options.dataDir).string());
    }
    if (!appDataDir.empty()) engine::Application::SetDataPath(std::filesystem::absolute(appDataDir).string());
    if (!streamingDir.empty())
        engine::Application::SetStreamingAssetsPath(std::filesystem::absolute(streamingDir).string());
    if (!options.settingsFile.empty() && !services::ClientSettings::Load(options.settingsFile)) return 2;

    try {
        if (*hall) return client::RunHallRoad(options, hallOptions);
        if (*login) return client::RunLoginRoad(options, loginOptions);
        if (*pack) return client::RunPackRoad(packOptions);
        if (*update) return client::RunUpdateRoad(options, updateOptions);
        if (*fetch) return client::RunFetchRoad(options, fetchOptions);
        // The default road updates the hall package from the embedded content server and ends
        // with the login road on the embedded stand-ins.
        if (int rc = client::RunDefaultRoad(options); rc != 0) return rc;
        if (int rc = client::RunUpdateRoad(options, client::UpdateOptions{}); rc != 0) return rc;
        return client::RunLoginRoad(options, client::LoginOptions{"", 3, client::HallScriptsStep::DefaultPackageDir()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: failed: %s\n", e.what());
        return 1;
    }
}
