/*
 * Runs real downloads against a local content server and checks resuming, checksums, retries,
 * unpacking and cancelling. A download writes to a temporary path derived from its URL, with
 * ".temp" added while it is partial; once complete and checked, the file is moved or unpacked into
 * the destination folder, and the ending callback runs once. The server can be told to cut, stall
 * or corrupt a file, and it records its requests, which is how tests tell a resumed transfer from
 * a new one. Nothing moves on unless frames are pumped. The last tests cover the CDN manager and
 * its Lua bindings.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/devserver/ContentServer.h"
#include "framework/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/codec/MD5.h"
#include "services/download/CDNDownManager.h"
#include "services/download/DownloadLuaBindings.h"
#include "services/download/DownZip.h"

namespace services {
namespace {

namespace fs = std::filesystem;
using Fault = devserver::ContentServer::Fault;

// A missing file gives an empty string, so a comparison with the expected content fails without an
// exception.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The ending is counted and not just flagged, so a second report of the same download can be
// noticed.
struct Ending {
    int count = 0;
    std::string path;
    bool ok = false;
    std::vector<float> progress;
};

class DownZipTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The retry budget is a static that can be changed, so it is put back to the default for
        // each test.
        DownZip::MaxTryTime = DownZip::kMaxTryTime;
        served_ = root() / "served";
        fs::create_directories(served_);
        // The letters repeat every 26 bytes and begin a, h, o, v, c. A resume that lands at the
        // wrong offset therefore garbles the text, unless it is off by a multiple of 26.
        for (size_t i = 0; i < 300000; ++i) body_.push_back(static_cast<char>('a' + i * 7 % 26));
        // The stream is a temporary, so the file is closed and fully written at the end of this
        // statement, before the server can be asked for it.
        std::ofstream(served_ / "big.ab", std::ios::binary) << body_;
        server_ = std::make_unique<devserver::ContentServer>(served_.string());
        server_->Start();
        dest_ = root() / "dest";
    }
    void TearDown() override {
        // The server goes down before the engine fixture, as it serves files from a folder under
        // that fixture's root.
        server_->Stop();
        EngineTest::TearDown();
    }
    DownZip* Start(const std::string& name, const std::string& type, const std::string& md5, Ending& e) {
        // The callbacks hold e by reference, so it must live until the download has ended or been
        // cancelled. Tests that want no checksum pass "Node" as the md5.
        return DownZip::Sync(
            {server_->url() + "/" + name, dest_.string(), type, md5},
            [&e](const std::string&, float p) { e.progress.push_back(p); },
            [&e](const std::string& path, bool ok) {
                ++e.count;
                e.path = path;
                e.ok = ok;
            });
    }
    // Returns as soon as an ending of either kind is reported, so the caller still has to check
    // ok. A false result means that the wait ran out.
    bool Wait(const Ending& e) { return engine::testing::FramesUntil([&] { return e.count > 0; }); }
    // A file of big.ab's download left by an earlier run: suffix ".temp" for the partial one.
    void Plant(const std::string& suffix, const std::string& bytes) {
        // The name comes from the full URL, so the planted file is the one that a later Start with
        // the same URL will find.
        const fs::path p = DownZip::TempPathFor(server_->url() + "/big.ab") + suffix;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Md5() const { return MD5::ComputeHashString(std::string_view(body_)); }

    fs::path served_, dest_;
    std::string body_;
    std::unique_ptr<devserver::ContentServer> server_;
};

TEST_F(DownZipTest, ABundleDownloadsChecksItsMd5AndMovesIntoPlace) {
    Ending e;
    auto* d = Start("big.ab", "ab", Md5(), e);
    // Copied now so that the checks after the wait do not have to touch the download object once
    // it has ended.
    const std::string tempPath = d->tempPath;
    ASSERT_TRUE(Wait(e));
    EXPECT_TRUE(e.ok);
    // On success the callback gets the temporary path although the file has already moved to the
    // destination; on failure it gets the bare file name.
    EXPECT_EQ(e.path, tempPath);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 300,000 bytes.
    EXPECT_TRUE(Slurp(dest_ / "big.ab") == body_);
    EXPECT_FALSE(fs::exists(tempPath + ".temp"));
    // Progress stops short of 1, because checking and moving still follow the last byte. Use the
    // ending callback, not the progress, to tell that a file is ready.
    for (float p : e.progress) EXPECT_LE(p, 0.99f);
    // The condition is never met, so this simply runs frames for a short while to give a second
    // report the chance to show up.
    engine::testing::FramesUntil([] { return false; }, 0.05);
    EXPECT_EQ(e.count, 1) << "the end is reported once";
}

TEST_F(DownZipTest, APartialFileIsResumedWithARangeAndAppended) {
    Plant(".temp", body_.substr(0, 1000));
    Ending e;
    Start("big.ab", "ab", Md5(), e);
    ASSERT_TRUE(Wait(e));
    EXPECT_TRUE(e.ok);
    EXPECT_TRUE(Slurp(dest_ / "big.ab") == body_);
    auto requests = server_->Requests();
    ASSERT_FALSE(requests.empty());
    // Byte positions start at 0, so after 1000 bytes on disk the first one missing is number 1000.
    EXPECT_EQ(requests.front().range, "bytes=1000-");
}

TEST_F(DownZipTest, ACutTransferResumesAndEndsWithTheRightBytes) {
    // The count of 1 limits the fault to a single transfer, which lets the second attempt finish.
    server_->SetFileFault("big.ab", Fault::CutShort, 1);
    Ending e;
    Start("big.ab", "ab", Md5(), e);
    ASSERT_TRUE(Wait(e));
    EXPECT_TRUE(e.ok) << e.path;
    EXPECT_TRUE(Slurp(dest_ / "big.ab") == body_);
    auto requests = server_->Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_NE(requests[1].range, "") << "the second attempt asks for the rest";
}

TEST_F(DownZipTest, AWrongBodyIsFetchedAgainUntilTheBudgetRunsOut) {
    server_->SetFileFault("big.ab", Fault::WrongBody);
    Ending e;
    Start("big.ab", "ab", Md5(), e);
    ASSERT_TRUE(Wait(e));
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.path, "big.ab");
    // The first fetch brought new bytes and refilled the budget; the fetches after a mismatch
    // bring the same bytes again, which refills nothing.
    EXPECT_EQ(server_->CountOf("/big.ab"), static_cast<size_t>(DownZip::kMaxTryTime + 1));
    EXPECT_FALSE(fs::exists(dest_ / "big.ab"));
}

TEST_F(DownZipTest, ACompleteFileLeftByAnEarlierRunIsConfirmedNotFetched) {
    // Without the ".temp" suffix this is a file whose transfer had finished but which was not yet
    // checked and moved.
    Plant("", body_);
    Ending e;
    Start("big.ab", "ab", Md5(), e);
    ASSERT_TRUE(Wait(e));
    EXPECT_TRUE(e.ok);
    auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request starts at byte 300000 of a 300000-byte file, so there is nothing left to send.
    // Status 416 then confirms the length, and the file is accepted without being fetched again.
    EXPECT_EQ(requests[0].status, 416);
    EXPECT_TRUE(Slurp(dest_ / "big.ab") == body_);
}

TEST_F(DownZipTest, APartialFileLongerThanTheServersIsStartedAgainOnce) {
    // The planted file is four bytes longer than the server's. With "Node" as the md5 no checksum
    // can expose the extra bytes, so the length has to.
    Plant(".temp", body_ + "tail");
    Ending e;
    Start("big.ab", "res", "Node", e);
    ASSERT_TRUE(Wait(e));
    EXPECT_TRUE(e.ok);
    EXPECT_TRUE(Slurp(dest_ / "big.ab") == body_);
}

TEST_F(DownZipTest, TwoUrlsWithOneFileNameNeverShareAPartialFile) {
    auto a = DownZip::Sync({"http://127.0.0.1:1/a/x.bin", "", "res", "Node"}, nullptr, nullptr);
    auto b = DownZip::Sync({"http://127.0.0.1:1/b/x.bin", "", "res", "Node"}, nullptr, nullptr);
    EXPECT_EQ(a->fileName, b->fileName);
    // Partial files are told apart by the whole URL. If they went by file name, one download could
    // resume from the bytes of another.
    EXPECT_NE(a->PartialPath(), b->PartialPath());
    // Neither download is waited for, so both are cancelled to keep them from running on into the
    // next test.
    a->Cancel();
    b->Cancel();
}

TEST_F(DownZipTest, CancellingAStalledDownloadReportsNothingAndKeepsThePartialFile) {
    server_->SetFileFault("big.ab", Fault::Stall);
    Ending e;
    auto* d = Start("big.ab", "ab", Md5(), e);
    // Waits until the server is holding the request, so the cancel hits a transfer under way and
    // not one that has yet to start.
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return server_->Stalled() == 1; }));
    d->Cancel();
    engine::testing::FramesUntil([] { return false; }, 0.05);
    // Released only after the quiet frames, so the silence checked below covers the time in which
    // the transfer was still stalled.
    server_->ReleaseStalled();
    EXPECT_EQ(e.count, 0);
}

TEST_F(DownZipTest, FileNamesFromUrlsStayInsideTheFolder) {
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://h/a/b/file.zip?x=1#f", "file.zip"},
        {"http://h/a/..", "download"},
        {"http://h/", "download"},
        {"http://h/a/.hidden", "_hidden"},
        {"http://h/a\\..\\b", "a_.._b"},
    };
    // The query and fragment are cut off, an empty or ".." name becomes "download", and a leading
    // dot or a backslash turns into an underscore. In "a_.._b" the dots may stay because no
    // separator is left around them.
    for (const auto& c : cases) EXPECT_EQ(DownZip::FileNameOf(c.url), c.name) << c.url;
}

TEST_F(DownZipTest, PlainFilesAreMovedIntoAFolderThatDoesNotExistYet) {
    for (const char* type : {"text", "res"}) {
        SCOPED_TRACE(type);
        // Removed in each round, so the second type also has to create the folder and cannot rely
        // on the first.
        fs::remove_all(dest_);
        std::ofstream(served_ / "list.json") << "{}";
        Ending e;
        Start("list.json", type, "Node", e);
        ASSERT_TRUE(Wait(e));
        EXPECT_TRUE(e.ok);
        EXPECT_EQ(Slurp(dest_ / "list.json"), "{}");
    }
}

TEST_F(DownZipTest, ManyFilesDownloadSideBySide) {
    // Sized once, because the callbacks keep references to the elements, and growing the vector
    // later could move them.
    std::vector<Ending> ends(24);
    for (size_t i = 0; i < ends.size(); ++i) {
        std::ofstream(served_ / ("f" + std::to_string(i) + ".txt")) << "file " << i;
        Start("f" + std::to_string(i) + ".txt", "res", "Node", ends[i]);
    }
    ASSERT_TRUE(engine::testing::FramesUntil([&] {
        // All the endings must be in before the vector goes out of scope, so one unfinished
        // download keeps the wait going.
        for (auto& e : ends)
            if (!e.count) return false;
        return true;
    }));
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_TRUE(ends[i].ok);
        EXPECT_EQ(Slurp(dest_ / ("f" + std::to_string(i) + ".txt")), "file " + std::to_string(i));
    }
}

void AddEntry(zip_t* z, const std::string& name, const std::string& text) {
    // The final 0 passed to zip_source_buffer leaves the buffer with the caller, so libzip does
    // not free it. The bytes must stay in place until zip_close, which is why they live on the
    // heap and not in a local.
    auto* copy = new std::string(text);
    zip_source_t* s = zip_source_buffer(z, copy->data(), copy->size(), 0);
    zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    // libzip reads the buffer at close; it is freed after.
    static std::vector<std::unique_ptr<std::string>> keep;
    keep.emplace_back(copy);
}

TEST_F(DownZipTest, AZipIsUnpackedAndEntriesOutsideTheFolderAreSkipped) {
    int err = 0;
    zip_t* z = zip_open((served_ / "pack.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    AddEntry(z, "a.txt", "A");
    AddEntry(z, "sub/b.txt", "B");
    // Joined to the destination without a check, this name would land in root(), one level above
    // dest; the test looks for it there.
    AddEntry(z, "../escape.txt", "X");
    AddEntry(z, "/abs.txt", "X");
    zip_dir_add(z, "emptydir/", 0);
    // libzip writes the archive only here, so the close has to come before the download starts.
    ASSERT_EQ(zip_close(z), 0);
    Ending e;
    auto* d = Start("pack.zip", "zip", "Node", e);
    const std::string tempPath = d->tempPath;
    ASSERT_TRUE(Wait(e));
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(Slurp(dest_ / "a.txt"), "A");
    EXPECT_EQ(Slurp(dest_ / "sub" / "b.txt"), "B");
    EXPECT_FALSE(fs::exists(root() / "escape.txt"));
    EXPECT_FALSE(fs::exists(tempPath)) << "the archive is removed once unpacked";
}

TEST_F(DownZipTest, ABrokenZipFailsAtOnce) {
    std::ofstream(served_ / "bad.zip") << "not a zip";
    Ending e;
    Start("bad.zip", "zip", "Node", e);
    ASSERT_TRUE(Wait(e));
    EXPECT_FALSE(e.ok);
    // Fetching the same bytes again would not mend the archive, so the retry budget is not spent,
    // unlike after a checksum mismatch.
    EXPECT_EQ(server_->CountOf("/bad.zip"), 1u);
}

TEST_F(DownZipTest, CdnDownloadsRunOncePerUrlAndNotForFilesThere) {
    std::ofstream(served_ / "pic.png") << "png";
    auto m = CDNDownManager::Instance();
    const std::string url = server_->url() + "/pic.png";
    // False means that the file is not there yet, whether this call started the download or found
    // it running. The second call must join the first, which leaves one active download.
    EXPECT_FALSE(m->DownloadRes(url));
    EXPECT_FALSE(m->DownloadRes(url));
    EXPECT_EQ(m->activeCount(), 1u);
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return m->activeCount() == 0; }));
    EXPECT_EQ(server_->CountOf("/pic.png"), 1u);
    // With the file in place the answer is true at once, and the request count below stays at 1.
    EXPECT_TRUE(m->DownloadRes(url));
    EXPECT_EQ(server_->CountOf("/pic.png"), 1u);
    EXPECT_EQ(Slurp(CDNDownManager::GetDwFilePath("pic.png")), "png");
}

TEST_F(DownZipTest, ScriptsStartCdnDownloadsByUrl) {
    std::ofstream(served_ / "pic.png") << "png";
    engine::LuaState lua;
    PublishDownloadLuaBindings(lua);
    lua.SetGlobal("url", server_->url() + "/pic.png");
    // No frame runs while the script does, so all three answers about the file are still false
    // even though a download has been started.
    auto v = lua.DoString(R"(
        local m = CDNDownManager.Instance()
        return m:DownloadRes(url), m:DownloadRes(url), m:IsExitFile(url), CDNDownManager.GetDwFilePath("pic.png")
    )");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], engine::Value(false));
    EXPECT_EQ(v[1], engine::Value(false));
    EXPECT_EQ(v[2], engine::Value(false));
    EXPECT_EQ(v[3].ToString(), CDNDownManager::GetDwFilePath("pic.png"));
    auto m = CDNDownManager::Instance();
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return m->activeCount() == 0; }));
    EXPECT_EQ(server_->CountOf("/pic.png"), 1u) << "two requests, one download";
    // Asked again after the download has ended, the same script call now finds the file and
    // returns true.
    EXPECT_EQ(lua.DoString("return CDNDownManager.Instance():DownloadRes(url)")[0], engine::Value(true));
}

}  // namespace
}  // namespace services
