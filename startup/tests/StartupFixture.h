/*
 * Sets up a complete local environment for tests of the update machine and records what happens in
 * it. SetUp builds the packages, starts both servers, writes their addresses into the settings and
 * replaces the functions in MJUpManager::host(). A test then runs frames with Until and reads the
 * recorded events through Saw and Count, or the public counters of host calls. TearDown removes
 * the listeners, stops the servers and resets the settings, which are static and would otherwise
 * reach the next test.
 */
#pragma once
// The stand-ins the mahjong start-up talks to: the login service (the app-version check) and a
// content server with the packed sample hall package under "/5.71/android"; the settings point
// the client at both. The update machine's host entries are recorded instead of starting Lua.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/devserver/ContentServer.h"
#include "apps/devserver/LoginService.h"
#include "framework/events/Notification.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "startup/update/MJUpManager.h"

namespace startup::testing {

namespace fs = std::filesystem;

class StartupFixture : public engine::testing::EngineTest {
protected:
    static constexpr const char* kClientId = "test_5.71_ddz.mahjong";

    void SetUp() override {
        EngineTest::SetUp();
        served_ = root() / "served";
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildAll(std::string(CLIENT_CONTENT_DIR) + "/packages", served_.string(),
                                                      nullptr, &error))
            << error;
        content_ = std::make_unique<devserver::ContentServer>(served_.string());
        // The prefix must agree with the version "5.71" put into Configs below, or the client's
        // requests miss the served files.
        content_->SetPathPrefix("/5.71/android");
        content_->Start();
        login_ = std::make_unique<devserver::LoginService>();
        login_->Start();
        services::ClientSettings::EnsureLoaded();
        // Main and second address lead to the same server, so a switch to the fallback finds the
        // same files.
        services::ClientSettings::Set("urls.cdn", content_->url() + "/");
        services::ClientSettings::Set("urls.cdn2", content_->url() + "/");
        services::ClientSettings::Set("build.clientId", kClientId);
        services::Configs::cdnVer = "5.71";
        services::Configs::loginUrl = login_->url();
        services::Configs::bundleVersion = 5.71f;

        // A reference to the shared host, so these assignments take effect for the machine itself.
        // The functions that hold this must not be called once the fixture is gone.
        auto& h = MJUpManager::host();
        h.initLoadingWindow = [this] { ++windowInits; };
        // Read anew at each call, so a test can change freeMiB between two storage checks.
        h.freeDiskSpace = [this] { return freeMiB; };
        h.startLua = [this](engine::MonoBehaviour&) { ++luaStarts; };
        h.loadAtlases = [] {};
        h.releaseHall = [this] { ++hallReleases; };
        h.destroyLooper = [] {};
        h.closeLua = [this] { ++luaCloses; };
        for (const char* e : {MJFsmEvents::StatesChange, MJFsmEvents::ManifestUpdateFailed, MJFsmEvents::FoundNewApp,
                              MJFsmEvents::LowStorageSpace, MJFsmEvents::FoundUpdateFiles,
                              MJFsmEvents::WebFileDownloadFailed, MJFsmEvents::InitAssetBundleOk, "GAME_STATE_CHANGE"}) {
            // Each callback gets its own copy of the name. An event with an argument is recorded
            // as name, space and first argument, one without as the bare name; further arguments
            // are dropped.
            std::string name = e;
            framework::Notification::Listen(e, framework::Callback::Anonymous([this, name](const engine::Args& a) {
                                                events.push_back(name + (a.empty() ? "" : " " + a[0].ToString()));
                                            }),
                                            this);
        }
    }

    void TearDown() override {
        framework::Notification::RemoveAll(this);
        content_->Stop();
        login_->Stop();
        services::ClientSettings::Reset();
        services::Configs::Reset();
        EngineTest::TearDown();
    }

    bool Until(const std::function<bool()>& done) { return engine::testing::FramesUntil(done, 60); }

    // Compares the whole recorded text, so an event raised with an argument is found only if the
    // argument is given too.
    bool Saw(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }
    size_t Count(const std::string& event) const {
        size_t n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }

    fs::path served_;
    std::unique_ptr<devserver::ContentServer> content_;
    std::unique_ptr<devserver::LoginService> login_;
    std::vector<std::string> events;
    // Kept as text because the host function returns the free space as text.
    std::string freeMiB = "100000";
    int windowInits = 0, luaStarts = 0, luaCloses = 0, hallReleases = 0;
};

}  // namespace startup::testing
