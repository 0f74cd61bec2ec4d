#pragma once
// File and folder operations on the device's file system (persistent storage above all), and
// reads from the app package. Paths use "/". Everything runs on the main thread except
// GetMD5HashFromFile, which the download threads also call (it keeps no shared state).
//
// Files are written whole through a temporary file and a rename, so a crash in the middle never
// leaves a half-written version or configuration file behind.
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace services {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

class FileUtils {
public:
    // True when the folder exists or was created; false, creating nothing, for "".
    static bool EnsurePath(const std::string& path);
    // File paths matching the pattern (fnmatch on the file name: "*", "?", "[...]"), sorted.
    // A missing folder has no files.
    static std::vector<std::string> GetFiles(const std::string& path, const std::string& searchPatten);
    static std::vector<std::string> GetTopDirFiles(const std::string& path, const std::string& searchPatten);
    // Direct sub-folders; a missing folder logs "Directory does not exist ({0})" and gives nothing.
    static std::optional<std::vector<std::string>> GetDirectories(const std::string& directory);
    static std::optional<std::vector<std::string>> GetDirectories(const std::string& rootPath,
                                                                  const std::string& searchpattern,
                                                                  SearchOption searchOption);
    static bool PathExists(const std::string& path);

    // The text of a file inside the app package's "assets/" folder (the host's "readFromResource");
    // "" with an error log when there is none.
    static std::string ReadFileFromAssets(const std::string& filePath);
    // The app package: the setting "app.package", or the engine's data path when it is empty.
    static std::string AppPackagePath();

    // Copies in chunks of 1024 bytes until a read gives nothing.
    static void CopyStream(std::istream& source, std::ostream& target);

    // The array as the whole content of the file; on an error logs
    // "Exception caught in process: [{0}]" and answers false.
    static bool ByteArrayToFile(const std::string& str, std::span<const uint8_t> array);
    // Creates the folder part of the path first. Raises std::runtime_error when it cannot write.
    static void WriteStringToFile(const std::string& filePath, const std::string& content);
    // Nothing, with an error log, when the file cannot be read.
    static std::optional<std::string> ReadStringFromFile(const std::string& filePath);
    // Each string and a "\n", as the whole file; raises like WriteStringToFile.
    static void WriteStringListToFile(const std::string& filePath, const std::vector<std::string>& sList);
    // Every non-empty line ("\r\n" endings too); on an error logs it and gives the lines read.
    static std::vector<std::string> ReadStringListFromFile(const std::string& filePath);
    // The first line that is not blank, trimmed; "" when there is none or no file.
    static std::string ReadVersionData(const std::string& filePath);
    static void WriteVersionData(const std::string& filePath, const std::string& verStr);

    // Nothing when the source is missing; otherwise every file (overwriting) and, recursively,
    // every sub-folder.
    static void CopyDir(const std::string& sourcePath, const std::string& targetPath);
    // 32 lower-case hex digits; raises std::runtime_error
    // "GetMD5HashFromFile() fail, error:" + the cause.
    static std::string GetMD5HashFromFile(const std::string& fileName);
    // Deletes the files directly in dir whose extension, with its dot (".ab"), equals extension.
    static void DelFiles(const std::string& dir, const std::string& extension);
};

}  // namespace services
