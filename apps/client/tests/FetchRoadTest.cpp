// `client fetch` and the default road's sample fetches against an in-process content server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/client/FetchRoad.h"
#include "apps/client/tests/ServedContentTest.h"
#include "services/codec/MD5.h"

namespace fs = std::filesystem;

namespace {

// Serves one 200000-byte file whose content stays in body_, so that a test can compute its digest
// and compare sizes.
class FetchRoadTest : public client_test::ServedContentTest {
protected:
    FetchRoadTest() : ServedContentTest("gamehall-fetch-road") {}
    void Serve() override {
        body_.assign(200000, 'x');
        for (size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 23);
        std::ofstream(root_ / "served/file.bin", std::ios::binary) << body_;
    }
    std::string body_;
};

TEST_F(FetchRoadTest, EndsInPlaceOrFailsWithExitOne) {
    // Taken from the served bytes, so body_ must already be filled when the test body starts.
    const std::string md5 = services::MD5::ComputeHashString(std::string_view(body_));
    struct Case {
        const char* what;
        std::string file, type, md5;
        Fault fault;
        // The third column is the digest argument. "Node" in its place is accepted for type "res"
        // but refused for "ab", which needs a digest that matches. The cut transfer still expects
        // 0, so the road has to recover from it within the one run.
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
        // The cases share one server, so a fault left over from an earlier case would spoil the
        // next.
        server_->ClearFaults();
        if (c.fault != Fault::None) server_->SetFileFault(c.file, c.fault, 1);
        // The case name doubles as the target folder, so names must be unique; otherwise a file
        // fetched by one case could satisfy or break the size check of another.
        const fs::path into = root_ / "into" / c.what;
        EXPECT_EQ(client::RunFetchRoad(options_, {server_->url() + "/" + c.file, c.type, c.md5, into.string()}), c.rc);
        std::error_code ec;
        // For a missing file file_size sets ec and returns the largest uintmax_t, which never
        // equals 200000. A failed run must therefore leave no full-sized file in place, the wrong
        // digest included.
        EXPECT_EQ(fs::file_size(into / c.file, ec) == body_.size(), c.rc == 0);
    }
}

// Each run fetches the samples anew, so the scripts hear of them also when an earlier run left
// them in the download folder.
TEST_F(FetchRoadTest, TheSamplesArriveAndUnpackOnEveryRun) {
    for (const char* run : {"a first run", "a run after one that left the files"}) {
        SCOPED_TRACE(run);
        // Both runs use the same data folder, so the second meets the files of the first.
        ASSERT_EQ(client::RunFetchSamples(options_), 0);
        for (const char* file : {"sample.png", "sample.zip", "sample/sample.txt"})
            EXPECT_TRUE(fs::is_regular_file(root_ / "data/Res/Download" / file)) << file;
        std::ifstream in(root_ / "data/Res/Download/sample/sample.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "sample content\n");
    }
}

}  // namespace
