#include "apps/client/FetchRoad.h"

#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/client/Interrupt.h"
#include "apps/client/RoadSteps.h"
#include "apps/devserver/ContentServer.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"
#include "platform/web/WebRequest.h"
#include "services/download/CDNDownManager.h"
#include "services/download/DownZip.h"

namespace fs = std::filesystem;

namespace client {

namespace {

// Frames until done() answers; false when the wall-clock safety limit ran out first.
template <class Done>
bool FramesUntil(FrameDriver& driver, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::hours(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || Interrupt::Requested()) return false;
        engine::WebRequest::WaitForActivity(5);
        driver.Frame();
    }
    return true;
}

bool KnownType(const std::string& t) { return t == "zip" || t == "ab" || t == "text" || t == "res" || t == "apk"; }

}  // namespace

int RunFetchRoad(const RunOptions& options, const FetchOptions& fetch) {
    const std::string name = services::DownZip::FileNameOf(fetch.url);
    if (!KnownType(fetch.type) || (fetch.type == "ab" && fetch.md5 == "Node")) {
        std::printf("fetch: %s failed: %s\n", name.c_str(),
                    KnownType(fetch.type) ? "an \"ab\" download needs --md5" : ("unknown type " + fetch.type).c_str());
        return 1;
    }
    ClientSession session;
    const std::string into = fetch.into.empty() ? services::CDNDownManager::CDNDownPath() : fetch.into;
    int decile = 0;
    bool ended = false, ok = false;
    std::string where, reason;
    services::DownZip* d = nullptr;
    d = services::DownZip::Sync(
        {fetch.url, into, fetch.type, fetch.md5},
        [&](const std::string& file, float progress) {
            while (decile < 9 && progress >= static_cast<float>(decile + 1) / 10.0f) {
                ++decile;
                std::printf("fetch: %s %d%%\n", file.c_str(), decile * 10);
            }
            std::fflush(stdout);
        },
        [&](const std::string& path, bool success) {
            ended = true;
            ok = success;
            where = path;
            if (!success && d) reason = d->lastError;
        });
    FrameDriver driver(options);
    const bool done = FramesUntil(driver, [&] { return ended; });
    if (ok) {
        // The finished file: moved into the folder, unpacked there, or (apk) left where it came.
        std::string path = where;
        if (fetch.type == "zip") path = into;
        else if (fetch.type != "apk") path = (fs::path(into) / name).string();
        // A fast download passes several tenths in one frame: every tenth still gets its line.
        while (decile < 10) std::printf("fetch: %s %d%%\n", name.c_str(), ++decile * 10);
        std::printf("fetch: %s done: %s\n", name.c_str(), path.c_str());
    } else {
        std::printf("fetch: %s failed: %s\n", name.c_str(), done ? (reason.empty() ? "download failed" : reason.c_str())
                                                                  : "stopped before its end");
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}

int RunFetchSamples(const RunOptions& options) {
    const fs::path folder = fs::temp_directory_path() / ("gamehall-fetch-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    {
        engine::Texture2D picture(16, 16);
        for (int i = 0; i < 16; ++i) picture.SetPixel(i, i, {255, 200, 0, 255});
        const auto png = engine::ImageCodec::EncodeToPNG(picture);
        std::ofstream(folder / "sample.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        int err = 0;
        zip_t* z = zip_open((folder / "sample.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        static const char kText[] = "sample content\n";
        if (z) {
            zip_file_add(z, "sample.txt", zip_source_buffer(z, kText, sizeof kText - 1, 0), ZIP_FL_OVERWRITE);
            zip_close(z);
        }
    }
    devserver::ContentServer server(folder.string());
    server.Start();
    int rc = 1;
    {
        ClientSession session;
        auto manager = services::CDNDownManager::Instance();
        const std::vector<std::string> urls = {server.url() + "/sample.png", server.url() + "/sample.zip"};
        for (const auto& url : urls) manager->DownloadRes(url);
        FrameDriver driver(options);
        FramesUntil(driver, [&] { return manager->activeCount() == 0; });
        rc = 0;
        for (const auto& url : urls) {
            const bool there = manager->IsExitFile(url);
            Step("fetched " + services::DownZip::FileNameOf(url) + (there ? " into the download folder" : ": failed"));
            if (!there) rc = 1;
        }
    }
    server.Stop();
    fs::remove_all(folder, ec);
    return rc;
}

}  // namespace client
