/*
 * Tests two parsers the roads rely on, with plain strings and no connection: MessageCmd for
 * incoming JSON and ParseHostPort for an address argument. Both must answer bad input with a plain
 * result, an empty command or false.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"

namespace {

TEST(HallRoadTest, MessageCmdChecksTypes) {
    struct Case {
        std::string text;
        const char* cmd;
    };
    // A command counts only as a string member of a top-level object. The last text nests 30000
    // arrays, and such depth must also end in an empty result.
    const Case cases[] = {
        {R"({"cmd":"heart_beat","result":{"time":1}})", "heart_beat"},
        {R"({"cmd":5})", ""},
        {R"({"cmd":null})", ""},
        {R"({"cmd":["heart_beat"]})", ""},
        {R"({"result":{}})", ""},
        {R"(["heart_beat"])", ""},
        {"\"heart_beat\"", ""},
        {"not json", ""},
        {std::string(30000, '[') + std::string(30000, ']'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Differs from the empty string the bad inputs expect, so a call that throws cannot pass
        // for one that returned "".
        std::string cmd = "unset";
        EXPECT_NO_THROW(cmd = client::MessageCmd(c.text));
        EXPECT_EQ(cmd, c.cmd);
    }
}

// The --server value of the hall and table roads.
TEST(HallRoadTest, ParseHostPortTakesHostsAndBracketedV6AndRefusesBadPorts) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int32_t port;
    };
    // Ports run from 1 to 65535. The twenty-digit one overflows even 64 bits and must be refused,
    // not wrapped into range. Brackets around an IPv6 host are removed.
    const Case cases[] = {
        {"127.0.0.1:9000", true, "127.0.0.1", 9000},
        {"hall.example.com:1", true, "hall.example.com", 1},
        {"[::1]:65535", true, "::1", 65535},
        {"::1:80", true, "::1", 80},  // the last colon splits
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:-1", false, "", 0},
        {"host:80x", false, "", 0},
        {"host:99999999999999999999", false, "", 0},
        {"host:", false, "", 0},
        {":80", false, "", 0},
        {"host", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string host;
        int32_t port = 0;
        ASSERT_EQ(client::ParseHostPort(c.text, host, port), c.ok);
        // After a refusal host and port are left unchecked, so callers should not count on their
        // values.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

}  // namespace
