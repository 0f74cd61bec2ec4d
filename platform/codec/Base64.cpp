/*
 * Converts bytes to Base64 text and back. Encode sizes its result first and fills it by index,
 * three bytes to four characters. Both decoders run DecodeInto, which looks each character up in a
 * table built at compile time and reports failure as a reason; Decode turns that into an
 * exception, TryDecode into false.
 */
#include "platform/codec/Base64.h"

#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Markers for characters that are not digits. They lie above 63, the largest sextet, so one table
// lookup tells all the cases apart.
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kSpace = 0xFE;
constexpr uint8_t kPad = 0xFD;

constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (uint8_t i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = i;
    t[' '] = t['\t'] = t['\r'] = t['\n'] = kSpace;
    t['='] = kPad;
    return t;
}

constexpr auto kTable = MakeTable();

// Empty string on success, else the reason.
const char* DecodeInto(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    // Enough for any valid text; white space only makes it larger than needed.
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int have = 0;     // sextets in the current group
    int padding = 0;  // "=" seen so far
    for (unsigned char ch : text) {
        uint8_t v = kTable[ch];
        if (v == kSpace) continue;
        if (v == kInvalid) return "not a Base64 character";
        if (v == kPad) {
            // Padding may only close a group that has two or three sextets.
            if (have + padding < 2) return "misplaced padding";
            // padding counts the "=" of the open group. One sextet holds only 6 bits, less than a
            // byte, so "=" after it is refused, and so is a third "=".
            if (++padding > 2 || have + padding > 4) return "misplaced padding";
            if (have + padding == 4) {
                // Two sextets are 12 bits: one byte and 4 spare bits, which are dropped. "QQ=="
                // gives 1040, and 1040 >> 4 is 65, the letter A.
                if (have == 2) out.push_back(static_cast<uint8_t>(acc >> 4));
                else {
                    // Three sextets are 18 bits: two bytes and 2 spare bits, also dropped.
                    out.push_back(static_cast<uint8_t>(acc >> 10));
                    out.push_back(static_cast<uint8_t>(acc >> 2));
                }
                have = 0;
                acc = 0;
                padding = -1;  // marks "closed by padding": nothing but white space may follow
            }
            continue;
        }
        // Catches both a digit between two "=" and one after a group closed by padding, where
        // padding is -1.
        if (padding != 0) return "data after padding";
        acc = (acc << 6) | v;
        if (++have == 4) {
            out.push_back(static_cast<uint8_t>(acc >> 16));
            out.push_back(static_cast<uint8_t>(acc >> 8));
            out.push_back(static_cast<uint8_t>(acc));
            acc = 0;
            have = 0;
        }
    }
    // A closed group leaves have at 0 and padding at -1, which passes; an unfinished one, such as
    // "QQ" or "QQ=", does not.
    if (have != 0 || padding > 0) return "length is not a multiple of 4";
    return "";
}

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Groups of three rounded up, four characters each: 4 bytes need 8 characters.
    out.resize((bytes.size() + 2) / 3 * 4);
    size_t o = 0, i = 0;
    const size_t n = bytes.size();
    for (; i + 3 <= n; i += 3) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = kAlphabet[v & 63];
    }
    if (n - i == 1) {
        // One byte fills two characters, the second completed with zero bits: 0x41 becomes "QQ==".
        uint32_t v = uint32_t{bytes[i]} << 16;
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = '=';
        out[o++] = '=';
    } else if (n - i == 2) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = '=';
    }
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    // Viewed as unsigned bytes, so values from 0x80 up are not sign-extended when shifted.
    return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> Base64::Decode(std::string_view text) {
    std::vector<uint8_t> out;
    const char* reason = DecodeInto(text, out);
    if (*reason) throw Base64FormatError(std::string("Base64: ") + reason);
    return out;
}

// text must not point into out, which is cleared before text is read.
bool Base64::TryDecode(std::string_view text, std::vector<uint8_t>& out) {
    if (*DecodeInto(text, out) == '\0') return true;
    // A failure part way through leaves the bytes decoded so far, so they are removed here.
    out.clear();
    return false;
}

}  // namespace engine
