// `client fetch` and the default road's sample fetches against an in-process content server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "apps/client/FetchRoad.h"
#include "apps/devserver/ContentServer.h"
#include "platform/core/Application.h"
#include "services/codec/MD5.h"

namespace fs = std::filesystem;

namespace {

using Fault = devserver::ContentServer::Fault;

class FetchRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gamehall-fetch-road-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "served");
        body_.assign(200000, 'x');
        for (size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 23);
        std::ofstream(root_ / "served/file.bin", std::ios::binary) << body_;
        engine::Application::SetPersistentDataPath((root_ / "data").string());
        server_ = std::make_unique<devserver::ContentServer>((root_ / "served").string());
        server_->Start();
        options_.fast = true;
    }
    void TearDown() override {
        server_->Stop();
        engine::Application::Reset();
        fs::remove_all(root_);
    }
    fs::path root_;
    std::string body_;
    std::unique_ptr<devserver::ContentServer> server_;
    client::RunOptions options_;
};

TEST_F(FetchRoadTest, EndsInPlaceOrFailsWithExitOne) {
    const std::string md5 = services::MD5::ComputeHashString(std::string_view(body_));
    struct Case {
        const char* what;
        std::string file, type, md5;
        Fault fault;
        int rc;
    } cases[] = {
        {"a plain file", "file.bin", "res", "Node", Fault::None, 0},
        {"a checked bundle after a cut", "file.bin", "ab", md5, Fault::CutShort, 0},
        {"a wrong digest", "file.bin", "ab", std::string(32, '0'), Fault::None, 1},
        {"a bundle without a digest", "file.bin", "ab", "Node", Fault::None, 1},
        {"a missing file", "none.bin", "res", "Node", Fault::None, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->ClearFaults();
        if (c.fault != Fault::None) server_->SetFileFault(c.file, c.fault, 1);
        const fs::path into = root_ / "into" / c.what;
        EXPECT_EQ(client::RunFetchRoad(options_, {server_->url() + "/" + c.file, c.type, c.md5, into.string()}), c.rc);
        std::error_code ec;
        EXPECT_EQ(fs::file_size(into / c.file, ec) == body_.size(), c.rc == 0);
    }
}

TEST_F(FetchRoadTest, TheSamplesArriveInTheDownloadFolder) {
    EXPECT_EQ(client::RunFetchSamples(options_), 0);
    EXPECT_TRUE(fs::exists(root_ / "data/Res/Download/sample.png"));
    EXPECT_TRUE(fs::exists(root_ / "data/Res/Download/sample.zip"));
}

}  // namespace
