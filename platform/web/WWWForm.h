#pragma once
// Named text fields of a web form, sent as application/x-www-form-urlencoded UTF-8 in the order
// they were added. A field may repeat.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WWWForm {
public:
    void AddField(std::string name, std::string value);
    void AddField(std::string name, long long value);

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

    // "a=1&b=x+y": every byte outside A-Z a-z 0-9 - . _ * is percent-encoded, a space as "+".
    std::string Encode() const;
    // Letters and digits and the bytes of keep stay as they are, a space becomes "+", every other
    // byte "%XX" (upper-case hex).
    static std::string EscapeField(std::string_view text, std::string_view keep = "-._*");

    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
