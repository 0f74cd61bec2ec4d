#include <gtest/gtest.h>

#include <string>

#include "apps/client/Roads.h"

namespace {

TEST(HallRoadTest, MessageCmdChecksTypes) {
    struct Case {
        std::string text;
        const char* cmd;
    };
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
        std::string cmd = "unset";
        EXPECT_NO_THROW(cmd = client::MessageCmd(c.text));
        EXPECT_EQ(cmd, c.cmd);
    }
}

}  // namespace
