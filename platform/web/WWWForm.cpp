/*
 * Collects form fields as name and value pairs and joins them, escaped, into one request body.
 */
#include "platform/web/WWWForm.h"

namespace engine {

void WWWForm::AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void WWWForm::AddField(std::string name, long long value) { AddField(std::move(name), std::to_string(value)); }

std::string WWWForm::EscapeField(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes per input byte is the worst case, so the string doesn't grow again in the loop.
    out.reserve(text.size() * 3);
    // Unsigned, so that bytes from 0x80 up give a kHex index of 0 to 15: the UTF-8 bytes C3 A9
    // become "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string WWWForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Even a field with an empty name and value writes "=", so an empty out means the first
        // field.
        if (!out.empty()) out.push_back('&');
        out += EscapeField(name);
        out.push_back('=');
        out += EscapeField(value);
    }
    return out;
}

}  // namespace engine
