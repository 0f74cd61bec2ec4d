// A downloaded zip archive unpacked into a folder: it unpacks or fails with a reason, and
// nothing it holds lands outside the folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "services/download/DownZip.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const fs::path root = fs::temp_directory_path() / ("fuzz-zip-unpack-" + std::to_string(::getpid()));
    const fs::path archive = root / "in.zip", out = root / "out" / "folder";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(out, ec);
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string why;
    const bool ok = services::DownZip::UnZipFile(archive.string(), out.string(), &why);
    FUZZ_EXPECT(ok || !why.empty());
    // Only the archive and the folder's parent chain sit beside the folder.
    for (const auto& e : fs::directory_iterator(root, ec)) FUZZ_EXPECT(e.path() == archive || e.path() == root / "out");
    for (const auto& e : fs::directory_iterator(root / "out", ec)) FUZZ_EXPECT(e.path() == out);
    fs::remove_all(root, ec);
    return 0;
}
