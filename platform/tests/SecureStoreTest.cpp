/*
 * Checks that the key-value store keeps its strings in a file of its own, readable by the owner
 * only, and how it behaves when that file is loose, damaged or cannot be written. The tests call
 * Close to drop the open state, so that the next access has to read the file again. Warnings are
 * observed through Debug::Capture, and PlayerPrefs is queried to show that nothing lands there
 * instead.
 */
#include "platform/security/SecureStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Debug.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"

namespace engine {
namespace {

class SecureStoreTest : public testing::EngineTest {
protected:
    // The store is static and outlives a test object, so it is closed here before the base fixture
    // tears down, and the next test starts with a fresh open.
    void TearDown() override {
        SecureStore::Close();
        EngineTest::TearDown();
    }
    // Masks off the file type bits and keeps the permission bits. If stat fails, the expectation
    // is recorded and the zeroed struct yields 0.
    static unsigned Mode(const std::string& path) {
        struct stat st{};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    }
};

TEST_F(SecureStoreTest, KeepsValuesAcrossReopenInAPrivateFile) {
    EXPECT_FALSE(SecureStore::HasKey("LoginToken"));
    EXPECT_EQ(SecureStore::GetString("LoginToken", "none"), "none");
    SecureStore::SetString("LoginToken", "tok-123");
    SecureStore::SetString("jwttoken", "a.b.c");
    SecureStore::Close();

    EXPECT_EQ(SecureStore::GetString("LoginToken"), "tok-123");
    EXPECT_EQ(SecureStore::GetString("jwttoken"), "a.b.c");
    EXPECT_EQ(Mode(SecureStore::FilePath()), 0600u);
    // The folder is checked too, since its mode decides who can reach the file by name.
    EXPECT_EQ(Mode(std::filesystem::path(SecureStore::FilePath()).parent_path().string()), 0700u);
    EXPECT_FALSE(PlayerPrefs::HasKey("LoginToken"));

    SecureStore::DeleteKey("LoginToken");
    // Reopening proves that the deletion reached the file and did not only change the values in
    // memory.
    SecureStore::Close();
    EXPECT_FALSE(SecureStore::HasKey("LoginToken"));
    EXPECT_TRUE(SecureStore::HasKey("jwttoken"));
    SecureStore::DeleteAll();
    EXPECT_FALSE(SecureStore::HasKey("jwttoken"));
}

TEST_F(SecureStoreTest, FollowsThePersistentFolder) {
    SecureStore::SetString("k", "first");
    // No Close here: changing the path alone must make the store leave the old file.
    Application::SetPersistentDataPath((root() / "other").string());
    EXPECT_FALSE(SecureStore::HasKey("k"));
}

TEST_F(SecureStoreTest, LooseFileModeIsRestricted) {
    SecureStore::SetString("k", "v");
    ::chmod(SecureStore::FilePath().c_str(), 0644);
    // The mode is corrected while opening, so the store has to be closed first, and the capture
    // has to exist before the read that logs the warning.
    SecureStore::Close();
    Debug::Capture capture;
    EXPECT_EQ(SecureStore::GetString("k"), "v");
    EXPECT_EQ(Mode(SecureStore::FilePath()), 0600u);
    EXPECT_TRUE(capture.Contains(LogType::Warning, "restricting"));
}

TEST_F(SecureStoreTest, DamagedFileReadsEmptyAndIsReplacedOnWrite) {
    // Nothing has been stored yet, so the folder is made by hand. The temporary stream closes at
    // the end of its statement, which puts the broken text on disk before the read.
    std::filesystem::create_directories(std::filesystem::path(SecureStore::FilePath()).parent_path());
    std::ofstream(SecureStore::FilePath()) << "{not json";
    Debug::Capture capture;
    EXPECT_EQ(SecureStore::GetString("k", "d"), "d");
    EXPECT_TRUE(capture.Contains(LogType::Warning, "damaged"));
    SecureStore::SetString("k", "v");
    SecureStore::Close();
    EXPECT_EQ(SecureStore::GetString("k"), "v");
}

TEST_F(SecureStoreTest, FailedWriteRaisesAndKeepsNothing) {
    // A file where the folder should be: the store cannot be written.
    std::ofstream((root() / "persistent" / "secure").string()) << "x";
    try {
        SecureStore::SetString("LoginToken", "secret-value");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message may end up in logs, so it must not carry the value.
        EXPECT_EQ(std::string(e.what()).find("secret-value"), std::string::npos);
    }
    // A failed write must not leave the value readable from memory, nor fall back to the plain
    // preferences.
    EXPECT_FALSE(SecureStore::HasKey("LoginToken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("LoginToken"));
}

}  // namespace
}  // namespace engine
