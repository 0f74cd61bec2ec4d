/*
 * Runs downloads from the command line: one for a given address, and a pair of samples served from
 * this process. Both roads start a transfer and then drive frames through FramesUntil until a
 * callback or the download manager's count says it has ended. RunFetchRoad learns of its end from
 * the callbacks it hands to DownZip::Sync. RunFetchSamples checks two things afterwards, the file
 * in the download folder and the message the Lua scripts recorded, so the listening chunk has to
 * run before the downloads are asked for.
 */
#include "apps/client/FetchRoad.h"

#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/client/HallScriptsStep.h"
#include "apps/client/Interrupt.h"
#include "apps/client/RoadSteps.h"
#include "apps/devserver/ContentServer.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"
#include "platform/web/WebRequest.h"
#include "services/download/CDNDownManager.h"
#include "services/download/DownZip.h"
#include "services/lua/LuaManager.h"

namespace fs = std::filesystem;

namespace client {

namespace {

// Frames until done() answers; false when the wall-clock safety limit ran out first.
template <class Done>
bool FramesUntil(FrameDriver& driver, Done done, std::chrono::seconds bound = std::chrono::hours(2)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // done() is asked before the clock and the interrupt, so work that finished in the last frame
    // still counts as finished. False therefore means either the deadline or an interrupt; callers
    // that care ask Interrupt::Requested().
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
    // "Node" is the default of the md5 option and stands for no checksum given, which "ab" does
    // not accept. Both refusals come before a session is opened.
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
    // Declared apart from the call because the end callback reads it, and it is still null if that
    // callback runs inside Sync; then the general "download failed" is printed.
    services::DownZip* d = nullptr;
    d = services::DownZip::Sync(
        {fetch.url, into, fetch.type, fetch.md5},
        [&](const std::string& file, float progress) {
            // Stops at 90 so that 100 % is printed only after success. A jump from 0 to 0.35
            // prints 10, 20 and 30 in one call.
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
    // False when the wait was cut short; ok is then still false and the last line says so instead
    // of giving the downloader's reason.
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

namespace {

constexpr const char* kSampleText = "sample content\n";

// The sample files in a folder the embedded content server serves.
void WriteSamples(const fs::path& folder) {
    engine::Texture2D picture(16, 16);
    for (int i = 0; i < 16; ++i) picture.SetPixel(i, i, {255, 200, 0, 255});
    const auto png = engine::ImageCodec::EncodeToPNG(picture);
    std::ofstream(folder / "sample.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    int err = 0;
    zip_t* z = zip_open((folder / "sample.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return;
    // The final 0 tells libzip not to free the buffer, which has to stay valid until zip_close
    // writes the archive; kSampleText is static, so it does.
    zip_source_t* text = zip_source_buffer(z, kSampleText, std::strlen(kSampleText), 0);
    // A successful add hands the source to the archive; only a source that was not taken is freed
    // here.
    if (!text || zip_file_add(z, "sample/sample.txt", text, ZIP_FL_OVERWRITE) < 0) zip_source_free(text);
    zip_close(z);
}

// The scripts keep what "CDNRES_Finish" told them, by file path.
constexpr const char* kListenChunk = R"(
SampleFetches = {}
local cjson = require("cjson")
require("Data/GameData").On("CDNRES_Finish", function(text)
    local ok, t = pcall(cjson.decode, text)
    if ok and type(t) == "table" and type(t.fileName) == "string" then SampleFetches[t.fileName] = t.isSuccess end
end)
)";

// What the scripts heard of a file: true or false, or nil when they heard nothing.
engine::Value ScriptsHeard(const std::string& path) {
    // Nil without a Lua state, without the table, or for a path the scripts did not hear of; the
    // caller tells nil from false in its message.
    auto& lua = services::LuaManager::Instance()->lua;
    if (!lua) return {};
    const engine::LuaRef heard = lua->Global("SampleFetches");
    return heard.isTable() ? heard.GetValue(path) : engine::Value();
}

}  // namespace

int RunFetchSamples(const RunOptions& options) {
    const fs::path folder = fs::temp_directory_path() / ("gamehall-fetch-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    WriteSamples(folder);
    devserver::ContentServer server(folder.string());
    server.Start();
    int rc = 1;
    {
        // The inner block ends the session, the scripts and the frame driver before the server
        // stops and its folder is removed.
        ClientSession session;
        HallScriptsStep scripts;
        FrameDriver driver(options);
        const auto bound = std::chrono::seconds(30);
        // The scripts' steps print their own failures.
        bool up = scripts.Open(HallScriptsStep::DefaultPackageDir());
        if (up && !FramesUntil(driver, [&] { return scripts.Ready() || scripts.Failed(); }, bound)) {
            if (!Interrupt::Requested()) std::fprintf(stderr, "client: sample fetch: the hall package did not open within 30 s\n");
            up = false;
        }
        up = up && !scripts.Failed() && scripts.Start();
        if (up) {
            // Registered before the downloads start, so that no finish message passes unheard.
            services::LuaManager::Instance()->lua->DoString(kListenChunk, "=samplefetch");
            auto manager = services::CDNDownManager::Instance();
            const std::vector<std::string> urls = {server.url() + "/sample.png", server.url() + "/sample.zip"};
            // Each run fetches them anew: a copy left by an earlier run would be answered at once.
            for (const auto& url : urls) fs::remove(services::CDNDownManager::GetDwFilePath(services::DownZip::FileNameOf(url)), ec);
            for (const auto& url : urls) manager->DownloadRes(url);
            // The result is not needed: a file still missing after 30 s fails the check below.
            FramesUntil(driver, [&] { return manager->activeCount() == 0; }, bound);
            rc = Interrupt::Requested() ? 1 : 0;  // stopped: nothing more to say
            for (size_t i = 0; i < urls.size() && !Interrupt::Requested(); ++i) {
                const std::string& url = urls[i];
                const std::string name = services::DownZip::FileNameOf(url);
                const std::string path = services::CDNDownManager::GetDwFilePath(name);
                const engine::Value heard = ScriptsHeard(path);
                // Both must hold: the file in the folder and a recorded true. Nil and false each
                // differ from Value(true), and a failed file does not keep the other from being
                // checked.
                if (!manager->IsExitFile(url) || heard != engine::Value(true)) {
                    std::fprintf(stderr, "client: sample fetch: %s %s\n", name.c_str(),
                                 !manager->IsExitFile(url) ? "is not in the download folder"
                                 : heard.isNil()           ? "arrived but the scripts heard no CDNRES_Finish of it"
                                                           : "arrived but the scripts heard it failed");
                    rc = 1;
                    continue;
                }
                Step("fetched " + name + " into the download folder; the scripts heard CDNRES_Finish");
            }
            const std::string zip = services::CDNDownManager::GetDwFilePath("sample.zip");
            const std::string into = services::CDNDownManager::CDNDownPath();
            std::string why;
            // Tried only when both files passed, so a failed download is not reported again as a
            // bad zip.
            if (rc == 0 && !services::DownZip::UnZipFile(zip, into, &why)) {
                std::fprintf(stderr, "client: sample fetch: cannot unpack sample.zip: %s\n", why.c_str());
                rc = 1;
            } else if (rc == 0) {
                std::ifstream in(fs::path(into) / "sample/sample.txt", std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // An unreadable or absent file reads as empty text and so fails this comparison
                // too.
                if (text != kSampleText) {
                    std::fprintf(stderr, "client: sample fetch: sample.zip unpacked without its sample/sample.txt\n");
                    rc = 1;
                } else {
                    Step("unpacked sample.zip into " + into + "sample");
                }
            }
        }
    }
    server.Stop();
    fs::remove_all(folder, ec);
    return rc;
}

}  // namespace client
