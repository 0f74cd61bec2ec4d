#pragma once
// A POST of a text body (sent as form-encoded content) or of a form; the answer is kept in memory.
#include <optional>
#include <string>

#include "services/web/WebRequestBase.h"

namespace engine {
class WWWForm;
}

namespace services {

class WebPostRequest : public WebRequestBase {
public:
    using WebRequestBase::WebRequestBase;

    // An empty body or a missing form throws std::invalid_argument
    // ("Web post content is null or empty : <url>"); otherwise sends once only.
    void SendRequest(const std::string& post, int timeout);
    void SendRequest(const engine::WWWForm* form, int timeout);
    // The answer's text once done, else null.
    std::optional<std::string> GetResponse() const;
};

}  // namespace services
