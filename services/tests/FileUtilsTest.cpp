/*
 * Runs the file helpers against real files in a folder under the test's own root and checks the
 * results on disk. The fixture supplies path building plus raw write and read helpers that bypass
 * the code under test, so an expectation does not lean on the function it checks. Failures come
 * back in different shapes (false, nullopt, an empty result or an exception), and several tests
 * pair them with the error lines caught by a log capture. The last test swaps the application
 * package from a plain folder to a zip through a client setting, which the teardown resets.
 */
#include "services/files/FileUtils.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/storage/AppPackage.h"
#include "platform/testing/EngineTest.h"
#include "services/config/ClientSettings.h"

namespace services {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        // The generic form uses forward slashes, so paths joined by P() can be compared as plain
        // strings with the listings.
        dir_ = (root() / "persistent").generic_string();
    }
    void TearDown() override {
        framework::MJDebug::Reset();
        ClientSettings::Reset();
        EngineTest::TearDown();
    }
    std::string P(const std::string& rel) const { return dir_ + "/" + rel; }
    // Creates missing parent folders first. The stream is a temporary, closed at the end of the
    // statement, so the content is on disk before the next call reads it.
    static void Put(const std::string& path, const std::string& content) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // Binary mode keeps CR and LF as stored. A missing file also reads as an empty string, so an
    // empty result alone does not prove that the file exists.
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    std::string dir_;
};

TEST_F(FileUtilsTest, EnsurePath) {
    EXPECT_FALSE(FileUtils::EnsurePath(""));
    EXPECT_TRUE(FileUtils::EnsurePath(P("a/b/c")));
    EXPECT_TRUE(FileUtils::PathExists(P("a/b/c")));
    // Asking again for an existing folder succeeds too.
    EXPECT_TRUE(FileUtils::EnsurePath(P("a/b/c")));
    Put(P("file"), "x");
    // A regular file in the place of the folder makes EnsurePath fail, and PathExists answers for
    // folders only.
    EXPECT_FALSE(FileUtils::EnsurePath(P("file")));
    EXPECT_FALSE(FileUtils::PathExists(P("file")));
}

TEST_F(FileUtilsTest, Listings) {
    Put(P("res/a.ab"), "1");
    Put(P("res/b.txt"), "2");
    Put(P("res/sub/c.ab"), "3");
    Put(P("res/sub/deeper/d.ab"), "4");
    // The whole vector is compared, so the order counts as well: the top folder's file comes
    // before those of the deeper folders.
    EXPECT_EQ(FileUtils::GetFiles(P("res"), "*.ab"),
              (std::vector<std::string>{P("res/a.ab"), P("res/sub/c.ab"), P("res/sub/deeper/d.ab")}));
    EXPECT_EQ(FileUtils::GetTopDirFiles(P("res"), "*.ab"), (std::vector<std::string>{P("res/a.ab")}));
    EXPECT_EQ(FileUtils::GetTopDirFiles(P("res"), "?.txt"), (std::vector<std::string>{P("res/b.txt")}));
    EXPECT_TRUE(FileUtils::GetFiles(P("missing"), "*").empty());

    EXPECT_EQ(FileUtils::GetDirectories(P("res")), (std::vector<std::string>{P("res/sub")}));
    EXPECT_EQ(FileUtils::GetDirectories(P("res"), "d*", SearchOption::AllDirectories),
              (std::vector<std::string>{P("res/sub/deeper")}));
    // "deeper" lies under "sub", one level too far down for this search. No match gives an empty
    // list, whereas a missing root below gives nullopt.
    EXPECT_EQ(FileUtils::GetDirectories(P("res"), "d*", SearchOption::TopDirectoryOnly), std::vector<std::string>{});

    engine::Debug::Capture capture;
    EXPECT_EQ(FileUtils::GetDirectories(P("missing")), std::nullopt);
    EXPECT_EQ(FileUtils::GetDirectories(P("missing"), "*", SearchOption::AllDirectories), std::nullopt);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Directory does not exist (" + P("missing") + ")"));
}

TEST_F(FileUtilsTest, ByteArrayToFileReplacesTheWholeFile) {
    // Ten old bytes against three new ones: a write without truncation would leave seven x's
    // behind.
    Put(P("data.bin"), std::string(10, 'x'));
    const std::vector<uint8_t> three{1, 2, 3};
    EXPECT_TRUE(FileUtils::ByteArrayToFile(P("data.bin"), three));
    EXPECT_EQ(Get(P("data.bin")), std::string("\x01\x02\x03"));
    EXPECT_TRUE(FileUtils::ByteArrayToFile(P("new.bin"), three));
    EXPECT_EQ(fs::file_size(P("new.bin")), 3u);

    engine::Debug::Capture capture;
    EXPECT_FALSE(FileUtils::ByteArrayToFile(P("no/such/dir/x.bin"), three));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Exception caught in process: ["));
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
}

TEST_F(FileUtilsTest, TextFiles) {
    FileUtils::WriteStringToFile(P("cfg/deep/a.json"), "{\"中\":1}");
    EXPECT_EQ(FileUtils::ReadStringFromFile(P("cfg/deep/a.json")), "{\"中\":1}");
    FileUtils::WriteStringToFile(P("cfg/deep/a.json"), "");
    // An existing empty file gives an empty string, distinct from the nullopt of a missing one.
    EXPECT_EQ(FileUtils::ReadStringFromFile(P("cfg/deep/a.json")), "");

    engine::Debug::Capture capture;
    EXPECT_EQ(FileUtils::ReadStringFromFile(P("missing.json")), std::nullopt);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    // A regular file stands where the parent folder would have to be, so the folder cannot be
    // created and the write throws.
    Put(P("blocker"), "x");
    EXPECT_THROW(FileUtils::WriteStringToFile(P("blocker/a.json"), "x"), std::runtime_error);
}

TEST_F(FileUtilsTest, LineFiles) {
    FileUtils::WriteStringListToFile(P("lists/l.txt"), {"a", "", "b c"});
    EXPECT_EQ(Get(P("lists/l.txt")), "a\n\nb c\n");
    // The empty entry is written as a blank line but dropped on reading, so a list with empty
    // strings does not survive the round trip: three entries go out, two come back.
    EXPECT_EQ(FileUtils::ReadStringListFromFile(P("lists/l.txt")), (std::vector<std::string>{"a", "b c"}));
    Put(P("crlf.txt"), "x\r\n\r\ny\r\n");
    // The CR goes with the line end, so the CRLF blank line counts as empty too.
    EXPECT_EQ(FileUtils::ReadStringListFromFile(P("crlf.txt")), (std::vector<std::string>{"x", "y"}));
    engine::Debug::Capture capture;
    EXPECT_TRUE(FileUtils::ReadStringListFromFile(P("missing.txt")).empty());
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
}

TEST_F(FileUtilsTest, VersionFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {"\n\n  1.2.3  \n4.5.6\n", "1.2.3"},
        {"\r\n\r\n2.0\r\n", "2.0"},
        {"", ""},
        {"\n\n", ""},
        // A line of white space is the first non-empty line: its trimmed text, not the next line.
        {"   \n\t\n2.0\r\n", ""},
        {"\n \n3.0\n", ""},
        {" \t\r\n3.0\n", ""},
        {"7", "7"},
    };
    for (auto [content, version] : cases) {
        Put(P("ver.txt"), content);
        EXPECT_EQ(FileUtils::ReadVersionData(P("ver.txt")), version) << content;
    }
    EXPECT_EQ(FileUtils::ReadVersionData(P("missing.txt")), "");
    FileUtils::WriteVersionData(P("v/ver.txt"), "5.71.0");
    // The writer creates the folder and ends the line with a newline, which the reader trims off
    // again.
    EXPECT_EQ(Get(P("v/ver.txt")), "5.71.0\n");
    EXPECT_EQ(FileUtils::ReadVersionData(P("v/ver.txt")), "5.71.0");
}

TEST_F(FileUtilsTest, CopyDir) {
    Put(P("src/a.txt"), "A");
    Put(P("src/sub/b.txt"), "B");
    // The old file in the target shows that the copy overwrites and accepts a folder that already
    // exists.
    Put(P("dst/a.txt"), "old");
    FileUtils::CopyDir(P("src"), P("dst"));
    EXPECT_EQ(Get(P("dst/a.txt")), "A");
    EXPECT_EQ(Get(P("dst/sub/b.txt")), "B");
    FileUtils::CopyDir(P("missing"), P("dst2"));
    // A missing source leaves no empty target folder behind.
    EXPECT_FALSE(fs::exists(P("dst2")));
}

TEST_F(FileUtilsTest, DelFilesMatchesTheExtensionWithItsDot) {
    Put(P("bundles/a.ab"), "1");
    Put(P("bundles/b.ab"), "2");
    Put(P("bundles/c.abc"), "3");
    Put(P("bundles/d.AB"), "4");
    Put(P("bundles/sub/e.ab"), "5");
    FileUtils::DelFiles(P("bundles"), "ab");
    // Without the dot nothing matches, so all five files remain, the one in the subfolder
    // included.
    EXPECT_EQ(FileUtils::GetFiles(P("bundles"), "*").size(), 5u);
    FileUtils::DelFiles(P("bundles"), ".ab");
    // Only a.ab and b.ab go: ".abc" is another extension, ".AB" differs in case, and the subfolder
    // is not entered.
    EXPECT_EQ(FileUtils::GetFiles(P("bundles"), "*"),
              (std::vector<std::string>{P("bundles/c.abc"), P("bundles/d.AB"), P("bundles/sub/e.ab")}));
    EXPECT_NO_THROW(FileUtils::DelFiles(P("missing"), ".ab"));
}

TEST_F(FileUtilsTest, Md5OfFiles) {
    Put(P("empty"), "");
    Put(P("abc"), "abc");
    EXPECT_EQ(FileUtils::GetMD5HashFromFile(P("empty")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(FileUtils::GetMD5HashFromFile(P("abc")), "900150983cd24fb0d6963f7d28e17f72");
    try {
        FileUtils::GetMD5HashFromFile(P("missing"));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 can only match at the start, so this checks the
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(std::string(e.what()).rfind("GetMD5HashFromFile() fail, error:", 0), 0u) << e.what();
    }
}

TEST_F(FileUtilsTest, CopyStreamCopiesEverything) {
    std::stringstream src(std::string(5000, 'z')), dst;
    FileUtils::CopyStream(src, dst);
    EXPECT_EQ(dst.str(), std::string(5000, 'z'));
}

TEST_F(FileUtilsTest, ReadFileFromAssetsUsesTheConfiguredPackage) {
    // Development: the data folder is the package.
    Put(engine::Application::dataPath() + "/assets/config/app.json", "{\"dev\":true}");
    EXPECT_EQ(FileUtils::AppPackagePath(), engine::Application::dataPath());
    EXPECT_EQ(FileUtils::ReadFileFromAssets("config/app.json"), "{\"dev\":true}");

    // A zip named by the setting.
    const std::string zipPath = (root() / "base.apk").string();
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // The zip library reads this buffer when the archive is closed, so it must live until then.
    // The size leaves out the terminating null.
    static const char kText[] = "{\"zip\":true}";
    zip_file_add(z, "assets/config/app.json", zip_source_buffer(z, kText, sizeof kText - 1, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    // Set only after the close, since closing is what writes the archive to disk.
    ClientSettings::Set("app.package", zipPath);
    EXPECT_EQ(FileUtils::ReadFileFromAssets("config/app.json"), "{\"zip\":true}");

    engine::Debug::Capture capture;
    EXPECT_EQ(FileUtils::ReadFileFromAssets("config/missing.json"), "");
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
}

}  // namespace
}  // namespace services
