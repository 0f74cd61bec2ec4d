/*
 * Gives package tests a complete round trip on the local machine: source files are written, packed
 * into a folder, served over two servers and fetched back by the package system. SetUp does the
 * first pack before it starts the servers, so a test can go straight to HostPackage,
 * UpdateManifest and DownloadAll, in that order. To publish an update, a test calls WriteContent
 * with other arguments and then Pack. Asynchronous operations advance only while frames run, which
 * is why the helpers pump Engine::Tick instead of blocking.
 */
#pragma once
// Fixture of the package tests: a small content folder packed into a served folder, two stand-in
// content servers on it (main and fallback), and helpers that run frames until an operation is
// done.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/devserver/ContentServer.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/testing/EngineTest.h"
#include "platform/tests/AssetFixtures.h"
#include "platform/web/WebRequest.h"

namespace engine::testing {

// Makes missing parent folders and replaces an existing file. Binary mode keeps the bytes as
// given, which matters for the PNG and for sizes and digests. The temporary stream closes at the
// end of the statement, so the file can be read as soon as this returns.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Reads the file as raw bytes. A file that can't be opened gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PackageTest : public EngineTest {
protected:
    static constexpr const char* kName = "TestPackage";

    void SetUp() override {
        EngineTest::SetUp();
        src_ = root() / "content" / kName;
        served_ = root() / "served";
        // Order matters from here: content is written, then packed, and only then do the servers
        // start on the packed folder.
        WriteContent("1.0.0", "one");
        Pack();
        main_ = std::make_unique<devserver::ContentServer>(served_.string());
        // Both servers are given the same folder, so either one can answer for the same package.
        fallback_ = std::make_unique<devserver::ContentServer>(served_.string());
        main_->Start();
        fallback_->Start();
        PackageSystem::Initialize();
    }

    void TearDown() override {
        // The engine is reset while both servers are still up. The base class was set up first and
        // is torn down last.
        Engine::Reset();
        main_->Stop();
        fallback_->Stop();
        EngineTest::TearDown();
    }

    // Three tagged groups of bundles and a raw file; `flavour` changes the "a" group's content.
    void WriteContent(const std::string& version, const std::string& flavour, const std::string& load = "offset") {
        WriteFile(src_ / "package.json", R"({"version": ")" + version + R"(", "load": ")" + load + R"(", "streamKey": 77,
          "groups": [
            {"name": "a", "folder": "Assets/A", "tags": ["base"], "assetTags": ["atlas"]},
            {"name": "b", "folder": "Assets/B", "tags": ["lua"]},
            {"name": "raw", "folder": "Assets/Raw", "tags": ["table"], "raw": true}
          ]})");
        // The arguments are pasted into the JSON without escaping, so they must not contain quotes
        // or backslashes.
        WriteFile(src_ / "Assets/A/data.json", R"({"flavour": ")" + flavour + R"("})");
        WriteFile(src_ / "Assets/A/Panel.prefab", R"({"name": "Panel", "children": [{"name": "Child"}]})");
        WriteFile(src_ / "Assets/A/icons.png", std::string(TinyPng().begin(), TinyPng().end()));
        WriteFile(src_ / "Assets/A/icons.spriteatlas",
                  R"({"sprites": [{"name": "dot", "texture": "Assets/A/icons.png", "rect": [0, 0, 1, 1]}]})");
        WriteFile(src_ / "Assets/A/Lobby.scene", R"({"roots": [{"name": "LobbyRoot", "children": [{"name": "Seat"}]}]})");
        WriteFile(src_ / "Assets/B/main.lua", "return 42\n");
        WriteFile(src_ / "Assets/Raw/notice.txt", "raw notice\n");
    }

    // Packs the current source folder into the served one. A failure is recorded with its reason
    // but doesn't stop the test, and the result is then empty, so check it before using it.
    std::optional<PackageManifest> Pack() {
        std::string error;
        auto m = PackageBuilder::BuildPackage(src_.string(), served_.string(), &error);
        EXPECT_TRUE(m) << error;
        return m;
    }

    // Runs frames until the operation is done (a bound on wall time only guards against a hang).
    static bool Run(const PackageOperation& op) {
        // True means that the operation ended, not that it succeeded; callers look at Status() as
        // well. An operation that is already done returns true without running a frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!op.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            WebRequest::WaitForActivity(10);
            Engine::Tick(1.0f / 60.0f);
        }
        return true;
    }
    // Same loop for an arbitrary condition. The condition is tested before the first frame and
    // again after each one, so it should be cheap and free of side effects.
    template <class Pred>
    static bool RunUntil(Pred pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            WebRequest::WaitForActivity(10);
            Engine::Tick(1.0f / 60.0f);
        }
        return true;
    }

    std::shared_ptr<HostPlayModeParameters> HostParams() {
        auto p = std::make_shared<HostPlayModeParameters>();
        // The main server's address goes first and the fallback's second. Both servers must exist,
        // so call this after SetUp.
        p->RemoteServices = std::make_shared<DefaultRemoteServices>(main_->url(), fallback_->url());
        return p;
    }

    // A package created and initialised in host mode.
    ResourcePackage* HostPackage() {
        // An existing package of this name is reused, so the helper can be called again within a
        // test; initialisation is requested either way.
        auto* p = PackageSystem::TryGetPackage(kName);
        if (!p) p = PackageSystem::CreatePackage(kName);
        auto init = p->InitializeAsync(HostParams());
        EXPECT_TRUE(Run(*init));
        EXPECT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
        return p;
    }

    // Version request and manifest update; the version the server gave.
    std::string UpdateManifest(ResourcePackage* p) {
        auto v = p->RequestPackageVersionAsync(true, 10);
        EXPECT_TRUE(Run(*v));
        EXPECT_EQ(v->Status(), EOperationStatus::Succeed) << v->Error();
        // The version just received selects the manifest, so this request can't be started before
        // the first one has finished.
        auto m = p->UpdatePackageManifestAsync(v->PackageVersion(), true, 10);
        EXPECT_TRUE(Run(*m));
        EXPECT_EQ(m->Status(), EOperationStatus::Succeed) << m->Error();
        return v->PackageVersion();
    }

    // Reports failure through the result instead of a failed expectation, so tests can also use it
    // where a download is meant to fail. False covers both a timeout and an operation that ended
    // without success.
    bool DownloadAll(ResourcePackage* p, int retries = 0) {
        auto d = p->CreateResourceDownloader(4, retries, 10);
        d->BeginDownload();
        return Run(*d) && d->Status() == EOperationStatus::Succeed;
    }

    // The file name of the bundle that holds the location.
    std::string BundleOf(const std::string& location) {
        // Works from the inside out: the version file gives the version, which gives the
        // manifest's file name, which gives the text. It reads the served folder, so it describes
        // the latest pack, whatever the client has loaded. The location must be in that manifest;
        // a manifest that doesn't parse gives an empty string.
        std::string text = ReadFile(served_ / PackageManifest::ManifestFileName(kName, ReadFile(served_ / PackageManifest::VersionFileName(kName))));
        auto m = PackageManifest::Parse(text, nullptr);
        return m ? m->BundleOf(*m->FindAsset(location)).name : "";
    }

    // Only builds the path, for example packages/TestPackage/files/<fileName> under the persistent
    // data folder. The file need not exist.
    std::filesystem::path CacheFile(const std::string& fileName) const {
        return std::filesystem::path(Application::persistentDataPath()) / "packages" / kName / "files" / fileName;
    }

    std::filesystem::path src_, served_;
    std::unique_ptr<devserver::ContentServer> main_, fallback_;
};

}  // namespace engine::testing
