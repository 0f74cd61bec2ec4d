/*
 * Drives AppPackage against two packages with similar entries, a zip written with libzip and a
 * plain folder, and checks reads, missing entries, paths that leave the package, and the URL
 * forms. SetUp rebuilds both under the test's temporary root; config.json holds v 1 in the zip and
 * v 2 in the folder, so the text read back shows which source answered. The URL tests use the
 * static functions: JarUrl joins a package, a folder and a file name, ParseUrl splits a URL into
 * package and entry, and ReadUrl returns the bytes.
 */
#include "platform/storage/AppPackage.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/EngineTest.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class AppPackageTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // The base runs first because it creates the directory that root() names; both packages
        // are written under it.
        EngineTest::SetUp();
        zipPath_ = (root() / "app.apk").string();
        int err = 0;
        zip_t* z = zip_open(zipPath_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        Add(z, "assets/Android/hall.ab", std::string(100000, 'h'));
        Add(z, "assets/config.json", "{\"v\":1}");
        Add(z, "assets/empty.txt", "");
        // libzip writes the archive and reads the added buffers here, so a failed close means
        // there is no package to test.
        ASSERT_EQ(zip_close(z), 0);

        folder_ = (root() / "dev-package").string();
        fs::create_directories(folder_ + "/assets/Android");
        std::ofstream(folder_ + "/assets/config.json") << "{\"v\":2}";
        std::ofstream(folder_ + "/assets/Android/hall.ab") << "bundle";
        std::ofstream((root() / "outside.txt").string()) << "private";
    }

    static void Add(zip_t* z, const char* name, const std::string& content) {
        // libzip copies the buffer when freep is 0 only until close; keep it alive in a static pool.
        static std::vector<std::unique_ptr<std::string>> keep;
        // Each string gets its own heap object because a short one keeps its characters inside
        // itself; growing a vector of plain strings would move them and leave libzip with a
        // dangling pointer.
        keep.push_back(std::make_unique<std::string>(content));
        zip_source_t* src = zip_source_buffer(z, keep.back()->data(), keep.back()->size(), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    }

    std::string zipPath_, folder_;
};

TEST_F(AppPackageTest, ReadsEntriesOfAZip) {
    AppPackage pkg(zipPath_);
    EXPECT_TRUE(pkg.IsZip());
    EXPECT_TRUE(pkg.Exists("assets/config.json"));
    EXPECT_EQ(pkg.ReadText("assets/config.json"), "{\"v\":1}");
    EXPECT_EQ(pkg.ReadFile("assets/Android/hall.ab")->size(), 100000u);
    // An empty entry is a present value with no bytes, while a missing one is nullopt.
    EXPECT_EQ(pkg.ReadFile("assets/empty.txt"), Bytes{});
    EXPECT_FALSE(pkg.Exists("assets/missing.json"));
    EXPECT_EQ(pkg.ReadFile("assets/missing.json"), std::nullopt);
}

TEST_F(AppPackageTest, ReadsEntriesOfAFolder) {
    AppPackage pkg(folder_);
    EXPECT_FALSE(pkg.IsZip());
    EXPECT_EQ(pkg.ReadText("assets/config.json"), "{\"v\":2}");
    EXPECT_TRUE(pkg.Exists("assets/Android/hall.ab"));
    EXPECT_FALSE(pkg.Exists("assets/Android"));  // a folder is not an entry
    EXPECT_EQ(pkg.ReadFile("assets/Android"), std::nullopt);
    EXPECT_EQ(pkg.ReadFile("assets/missing.json"), std::nullopt);
}

TEST_F(AppPackageTest, RefusesEntriesOutsideAFolderPackage) {
    AppPackage pkg(folder_);
    // From dev-package, assets/../../outside.txt resolves to the outside.txt that SetUp wrote, so
    // nullopt means the path was refused and not that the file was absent.
    for (const char* entry : {"../outside.txt", "assets/../../outside.txt", "/etc/passwd", "", "assets\\..\\x"}) {
        EXPECT_EQ(pkg.ReadFile(entry), std::nullopt) << entry;
        EXPECT_FALSE(pkg.Exists(entry)) << entry;
    }
}

TEST_F(AppPackageTest, MissingOrDamagedPackagesReadNothing) {
    AppPackage missing((root() / "none.apk").string());
    EXPECT_FALSE(missing.IsZip());
    EXPECT_EQ(missing.ReadFile("assets/config.json"), std::nullopt);

    const std::string damaged = (root() / "damaged.apk").string();
    // Starts with the zip signature but has no archive directory behind it, so a look at the first
    // four bytes would not be enough.
    std::ofstream(damaged) << "PK\x03\x04 this is not a zip";
    AppPackage bad(damaged);
    EXPECT_FALSE(bad.IsZip());
    EXPECT_EQ(bad.ReadFile("assets/config.json"), std::nullopt);
}

TEST_F(AppPackageTest, JarUrls) {
    EXPECT_EQ(AppPackage::JarUrl("/data/app/base.apk", "Android", "hall.ab"),
              "jar:file:///data/app/base.apk!/assets/Android/hall.ab");

    struct Case {
        const char* url;
        bool ok;
        const char* package;
        const char* entry;
    };
    // An empty entry in an accepted case means the package path is itself the file. A jar URL
    // without the !/ separator, an http URL and an empty path give no location.
    const Case cases[] = {
        {"jar:file:///data/app/base.apk!/assets/Android/hall.ab", true, "/data/app/base.apk", "assets/Android/hall.ab"},
        {"file:///tmp/x.json", true, "/tmp/x.json", ""},
        {"/tmp/x.json", true, "/tmp/x.json", ""},
        {"jar:file:///data/app/base.apk", false, "", ""},
        {"http://example.com/x.json", false, "", ""},
        {"file://", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        auto loc = AppPackage::ParseUrl(c.url);
        ASSERT_EQ(loc.has_value(), c.ok) << c.url;
        if (!loc) continue;
        EXPECT_EQ(loc->package, c.package);
        EXPECT_EQ(loc->entry, c.entry);
    }
}

TEST_F(AppPackageTest, ReadUrlOpensZipFolderOrFile) {
    auto text = [](std::optional<Bytes> b) { return b ? std::string(b->begin(), b->end()) : std::string("<none>"); };
    EXPECT_EQ(text(AppPackage::ReadUrl(AppPackage::JarUrl(zipPath_, "Android", "hall.ab"))), std::string(100000, 'h'));
    EXPECT_EQ(text(AppPackage::ReadUrl(AppPackage::JarUrl(folder_, "Android", "hall.ab"))), "bundle");
    EXPECT_EQ(text(AppPackage::ReadUrl("file://" + folder_ + "/assets/config.json")), "{\"v\":2}");
    EXPECT_EQ(text(AppPackage::ReadUrl(AppPackage::JarUrl(zipPath_, "Android", "missing.ab"))), "<none>");
    EXPECT_EQ(text(AppPackage::ReadUrl("file://" + folder_ + "/missing")), "<none>");
    EXPECT_EQ(text(AppPackage::ReadUrl("http://127.0.0.1/x")), "<none>");
}

}  // namespace
}  // namespace engine
