// Replies of the fishing account service and the native layer's messages to the fishing host:
// any bytes read without an exception; a reply with a code has a result, and only a JSON object
// is routed.
#include <string>

#include "FuzzSupport.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/sdk/AccountReply.h"
#include "fishing/foundation/sdk/SdkHost.h"

using fishing::AccountReply;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text(fuzz::Text(data, size));
    const AccountReply r = AccountReply::Read(text);
    FUZZ_EXPECT(!r.code || r.hasResult);
    FUZZ_EXPECT(!r.hasResult || r.json);
    FUZZ_EXPECT(r.json || !r.error.empty());
    (void)r.Nested();
    (void)r.OrderIosCode();
    if (r.json) (void)fishing::Utils::GetCmdAction(r.whole);
    fishing::SdkHost::Route(text);
    return 0;
}
