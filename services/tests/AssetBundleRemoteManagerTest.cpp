#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/assets/AssetBundleRemoteManager.h"
#include "services/codec/MD5.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/download/DownZip.h"

namespace services {
namespace {

namespace fs = std::filesystem;

class AssetBundleRemoteManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DownZip::MaxTryTime = DownZip::kMaxTryTime;
        Configs::moduleABResEnabled = true;
        server_.server().Get(R"(/cdn/MJRES/MJAB/android/debug/5\.7100/(.+))", [this](const httplib::Request& req,
                                                                                      httplib::Response& res) {
            const std::string name = req.matches[1];
            ++hits_[name];
            if (auto it = files_.find(name); it != files_.end()) res.set_content(it->second, "application/octet-stream");
            else res.status = 404;
        });
        server_.Start();
        ClientSettings::Set("urls.cdn", server_.url("/cdn/"));
        files_["ui.ab"] = "bundle bytes";
        const std::string md5 = MD5::ComputeHashString(std::string_view(files_["ui.ab"]));
        files_["check.json"] = R"({"ui.ab": {"md5": ")" + md5 + R"(", "size": 12}, "upper.ab": {"md5": "ABC", "size": 1}})";
        files_["upper.ab"] = "x";
    }
    void TearDown() override {
        Configs::moduleABResEnabled = false;
        server_.Stop();
        EngineTest::TearDown();
    }
    std::shared_ptr<AssetBundleRemoteManager> Ready() {
        auto m = AssetBundleRemoteManager::Instance();
        m->Init();
        EXPECT_TRUE(engine::testing::FramesUntil([&] { return !m->remoteABCfg.empty(); }));
        return m;
    }
    engine::testing::TestHttpServer server_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
};

TEST_F(AssetBundleRemoteManagerTest, ReadsTheListAndDownloadsAChangedBundleOnce) {
    auto m = Ready();
    EXPECT_EQ(m->remoteUrl, server_.url("/cdn/") + "MJRES/MJAB/android/debug/5.7100/");
    EXPECT_TRUE(m->IsRemoteFile("ui.ab"));
    EXPECT_FALSE(m->IsRemoteFile("other.ab"));
    EXPECT_FALSE(m->CheckFileMd5("ui.ab"));

    std::vector<std::string> removed;
    AssetBundleRemoteManager::RemoveBundleHook() = [&](const std::string& name) { removed.push_back(name); };
    int ends = 0;
    bool ok = false;
    m->DownLoadRemoteAB("ui.ab", nullptr, [&](const std::string&, bool success) {
        ++ends;
        ok = success;
    });
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return ends > 0; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(removed, (std::vector<std::string>{"ui.ab"}));
    EXPECT_TRUE(m->CheckFileMd5("ui.ab"));
    // Now it matches: answered at once, nothing fetched.
    m->DownLoadRemoteAB("ui.ab", nullptr, [&](const std::string& path, bool success) {
        ++ends;
        EXPECT_EQ(path, "ui.ab");
        EXPECT_TRUE(success);
    });
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(hits_["ui.ab"], 1);
}

TEST_F(AssetBundleRemoteManagerTest, UnlistedBundlesGetNoCallbackAndUpperCaseDigestsNeverMatch) {
    auto m = Ready();
    bool called = false;
    m->DownLoadRemoteAB("other.ab", nullptr, [&](const std::string&, bool) { called = true; });
    engine::testing::FramesUntil([] { return false; }, 0.05);
    EXPECT_FALSE(called);
    std::ofstream(m->savePath + "/upper.ab") << "x";
    EXPECT_FALSE(m->CheckFileMd5("upper.ab"));
}

TEST_F(AssetBundleRemoteManagerTest, SwitchedOffEverythingIsPresent) {
    Configs::moduleABResEnabled = false;
    auto m = AssetBundleRemoteManager::Instance();
    m->Init();
    EXPECT_FALSE(m->IsRemoteFile("ui.ab"));
    EXPECT_TRUE(m->CheckFileMd5("anything.ab"));
    EXPECT_TRUE(hits_.empty());
}

}  // namespace
}  // namespace services
