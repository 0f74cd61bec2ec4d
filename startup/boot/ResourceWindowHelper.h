#pragma once
// The boot panel's texts in three languages, read from the app's "BootLang" table: LF lines (CR
// removed), two header lines, blank lines skipped, then key, Simplified Chinese, Traditional
// Chinese and English, tab-separated. A line with fewer columns or a repeated key is logged and
// skipped, so one bad line costs only itself.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Value.h"

namespace startup {

struct LangeTable {
    LangeTable(std::string cn, std::string tw, std::string en) : CN(std::move(cn)), TW(std::move(tw)), EN(std::move(en)) {}
    std::string CN, TW, EN;
};

class ResourceWindowHelper {
public:
    static constexpr const char* kResource = "BootLang";
    static constexpr size_t kMaxBytes = 1 << 20;

    // Reads "BootLang.txt" from the app's streaming assets; a missing or oversized file is an
    // error line and no texts.
    static void InitLang();
    // Adds the lines of one table text.
    static void InitLangFrom(std::string_view text);
    // The text for Global::lang: "EN" and "TW" exactly pick those columns, anything else CN. A
    // missing key is an error line and "".
    static std::string GetLang(std::string_view key);
    // The text used as a composite format with arg0; a malformed format is an error line and the
    // unformatted text.
    static std::string GetLang(std::string_view key, const engine::Value& arg0);
    static void clear();
    static size_t size() { return tables().size(); }

    // Whole MiB, rounded up, for the download line.
    static int64_t SizeMiB(int64_t bytes) { return bytes <= 0 ? 0 : (bytes + 1048575) / 1048576; }

private:
    static std::unordered_map<std::string, LangeTable>& tables();
};

}  // namespace startup
