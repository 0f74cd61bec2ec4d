// The depth check in front of every JSON from outside. JsonNestingDepth of text the parser
// accepts is its real nesting (measured here by the parser's own events, without recursion), or
// more after a NUL byte; the scan stops just past its bound; ParseJson refuses what is invalid
// or deeper than the bound and otherwise parses as the parser does.
#include <fuzzer/FuzzedDataProvider.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "platform/codec/JsonLimits.h"

namespace {

// Counts the deepest nesting while the parser reads; keeps nothing.
struct DepthCounter : nlohmann::json_sax<nlohmann::json> {
    size_t depth = 0, deepest = 0;
    bool open() {
        deepest = std::max(deepest, ++depth);
        return true;
    }
    bool close() {
        --depth;
        return true;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t bound = in.ConsumeBool() ? engine::kMaxJsonDepth : in.ConsumeIntegralInRange<size_t>(0, 64);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const size_t depth = engine::JsonNestingDepth(text, bound);
    FUZZ_EXPECT(depth <= bound + 1);

    DepthCounter counter;
    const bool valid = nlohmann::json::sax_parse(text, &counter);
    if (valid) {
        // The parser stops at a NUL byte, while the scan counts brackets after it too: there
        // the scan may only say more, which refuses more.
        const size_t real = std::min(counter.deepest, bound + 1);
        if (text.find('\0') == std::string::npos) FUZZ_EXPECT(depth == real);
        else FUZZ_EXPECT(depth >= real);
    }

    std::string error;
    const auto j = engine::ParseJson(text, &error, bound);
    if (valid && depth <= bound) {
        FUZZ_EXPECT(!j.is_discarded() && error.empty());
        FUZZ_EXPECT(j == nlohmann::json::parse(text));
    } else {
        FUZZ_EXPECT(j.is_discarded() && !error.empty());
    }
    return 0;
}
