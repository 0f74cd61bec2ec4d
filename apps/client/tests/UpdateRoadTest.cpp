// The update road against an in-process content server serving the packed sample packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/client/Roads.h"
#include "apps/client/tests/ServedContentTest.h"
#include "platform/packages/PackageBuilder.h"

namespace fs = std::filesystem;

namespace {

// Runs the update road inside the test process against a content server and judges it by the
// requests the server recorded and the files left in the data folder. The base fixture calls Serve
// before it starts the server. Updates within one test share the data folder, so a later one
// builds on what an earlier one stored.
class UpdateRoadTest : public client_test::ServedContentTest {
protected:
    UpdateRoadTest() : ServedContentTest("gamehall-update-road") {}
    void Serve() override {
        const auto samples = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/gamehall/content/packages";
        std::string error;
        ASSERT_TRUE(engine::PackageBuilder::BuildAll(samples.string(), (root_ / "served").string(), nullptr, &error)) << error;
    }
    // The first bundle of the served hall package.
    std::string BundleName() {
        // Gives an empty name when the manifest does not parse.
        std::ifstream in(root_ / "served/PackageManifest_MjPackage_1.0.0.json");
        auto m = engine::PackageManifest::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), nullptr);
        return m ? m->bundles.front().name : "";
    }
    int Update() { return client::RunUpdateRoad(options_, client::UpdateOptions{server_->url()}); }
};

TEST_F(UpdateRoadTest, SecondUpdateAsksForTheVersionOnly) {
    ASSERT_EQ(Update(), 0);
    // Drops the first update's requests, so the single one counted below belongs to the second.
    server_->ClearRequests();
    ASSERT_EQ(Update(), 0);
    auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/PackageManifest_MjPackage.version");
}

TEST_F(UpdateRoadTest, WrongDigestAfterTheRetriesFailsAndTheNextUpdateFetchesItAgain) {
    const std::string file = BundleName();
    server_->SetFileFault(file, Fault::WrongBody);
    EXPECT_NE(Update(), 0);
    EXPECT_EQ(server_->CountOf(file), 4u);  // one try and three retries
    // A body with the wrong digest must not end up among the finished files, where a later update
    // could take it for done.
    EXPECT_FALSE(fs::exists(root_ / "data/packages/MjPackage/files" / file));
    server_->ClearFaults();
    // Without this the count below would go on from 4 and reach 5.
    server_->ClearRequests();
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(server_->CountOf(file), 1u);
    EXPECT_TRUE(fs::exists(root_ / "data/packages/MjPackage/files" / file));
}

TEST_F(UpdateRoadTest, TransfersCutShortAreFetchedAgainOrResumed) {
    const std::string bundle = BundleName();
    // The last argument limits the fault to one reply, so the second request for each file
    // succeeds.
    server_->SetFileFault("PackageManifest_MjPackage_1.0.0.json", Fault::CutShort, 1);
    server_->SetFileFault(bundle, Fault::CutShort, 1);
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(server_->CountOf("PackageManifest_MjPackage_1.0.0.json"), 2u);
    std::vector<std::string> ranges;
    for (const auto& r : server_->Requests())
        if (r.path == "/" + bundle) ranges.push_back(r.range);
    ASSERT_EQ(ranges.size(), 2u);
    // The first request has no range and asks for the whole file; the second resumes. Its exact
    // offset is not checked.
    EXPECT_EQ(ranges[0], "");
    EXPECT_TRUE(ranges[1].starts_with("bytes=")) << ranges[1];
}

}  // namespace
