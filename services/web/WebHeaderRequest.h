#pragma once
// A HEAD request, for the response headers.
#include <optional>
#include <string>

#include "services/web/WebRequestBase.h"

namespace services {

class WebHeaderRequest : public WebRequestBase {
public:
    using WebRequestBase::WebRequestBase;

    // Once only; timeout in seconds.
    void SendRequest(int timeout);
    // The named header's value once done, else null.
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
};

}  // namespace services
