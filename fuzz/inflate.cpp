// Inflate in every form (bytes, stream, Base64 text, file): all forms agree on what the same
// bytes inflate to, a limit refuses exactly the results longer than it, and what the client
// deflates inflates back. The first byte also picks the limit for the bounded call.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/codec/Base64.h"
#include "services/codec/ZlibCompress.h"

namespace {

using services::ZlibCompress;
using Result = std::optional<std::vector<uint8_t>>;

std::filesystem::path g_dir;

std::vector<uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

Result FromStream(std::unique_ptr<std::stringstream> s) {
    if (!s) return std::nullopt;
    return ToBytes(s->str());
}

Result ViaFile(std::span<const uint8_t> bytes) {
    const auto source = g_dir / "in.z";
    const auto target = g_dir / "out";
    {
        std::ofstream f(source, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!ZlibCompress::DecompressFile(source.string(), target.string())) {
        FUZZ_EXPECT(!std::filesystem::exists(target));  // a failed inflate leaves no partial file
        return std::nullopt;
    }
    std::ifstream f(target, std::ios::binary);
    std::vector<uint8_t> out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(target);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    std::string dir = (std::filesystem::temp_directory_path() / "client-fuzz-inflate-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    g_dir = dir;
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    const Result plain = ZlibCompress::DecompressBytes(bytes);
    FUZZ_EXPECT(ZlibCompress::DecompressBytesSubOne(bytes) == plain);

    std::istringstream source(std::string(fuzz::Text(data, size)), std::ios::binary);
    FUZZ_EXPECT(FromStream(ZlibCompress::DecompressStream(source)) == plain);

    FUZZ_EXPECT(ViaFile(bytes) == plain);

    const auto text = ZlibCompress::DecompressString(engine::Base64::Encode(bytes));
    FUZZ_EXPECT(text.has_value() == plain.has_value());
    if (text) FUZZ_EXPECT(ToBytes(*text) == *plain);

    // The same bytes as Base64 text: anything but Base64 is refused with a format error.
    try {
        (void)ZlibCompress::DecompressString(fuzz::Text(data, size));
    } catch (const engine::Base64FormatError&) {
    }

    const size_t limit = size > 0 ? size_t{data[0]} * 64 : 0;
    const Result bounded = ZlibCompress::DecompressBytes(bytes, limit);
    if (plain && plain->size() <= limit) FUZZ_EXPECT(bounded == plain);
    else FUZZ_EXPECT(!bounded);

    const auto packed = ZlibCompress::CompressBytes(bytes);
    FUZZ_EXPECT(packed.has_value());
    FUZZ_EXPECT(ZlibCompress::DecompressBytes(*packed) == std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return 0;
}
