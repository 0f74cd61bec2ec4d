#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "apps/client/EmbeddedContent.h"
#include "apps/client/FishTableRoad.h"
#include "apps/client/tests/RunnerProcess.h"
#include "apps/devserver/TableServer.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/TableText.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/battle/tests/BattleFixture.h"

namespace {

using fishing::JObject;

TEST(FishTableRoadTest, GroupRecordsAreReadOnlyWhole) {
    struct Case {
        const char* name;
        std::string json;
        bool read;
    };
    // The dead list may be absent, but once present it must be an array of numbers, and one bad
    // element refuses the whole record. Numbers are not converted: 12.5 is not cut to 12, nor "12"
    // parsed. 4294967296 is 2^32, one more than even an unsigned 32-bit id can hold, so it must be
    // refused rather than wrap to 0.
    const Case cases[] = {
        {"whole", R"({"grpId":"fish_line_01","enT":12,"fishesStartId":500,"died":[501,503]})", true},
        {"no dead list", R"({"grpId":"fish_line_01","enT":12,"fishesStartId":500})", true},
        {"no track", R"({"enT":12,"fishesStartId":500})", false},
        {"empty track", R"({"grpId":"","enT":12,"fishesStartId":500})", false},
        {"track not a string", R"({"grpId":7,"enT":12,"fishesStartId":500})", false},
        {"track name too long", R"({"grpId":")" + std::string(200, 'a') + R"(","enT":12,"fishesStartId":500})", false},
        {"entry time a fraction", R"({"grpId":"a","enT":12.5,"fishesStartId":500})", false},
        {"entry time a string", R"({"grpId":"a","enT":"12","fishesStartId":500})", false},
        {"first fish beyond 32 bits", R"({"grpId":"a","enT":12,"fishesStartId":4294967296})", false},
        {"dead not a list", R"({"grpId":"a","enT":12,"fishesStartId":1,"died":5})", false},
        {"a dead id not a number", R"({"grpId":"a","enT":12,"fishesStartId":1,"died":[2,"3"]})", false},
        {"not an object", R"(["a",12,1])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = client::ReadFishGroup(JObject::parse(c.json));
        EXPECT_EQ(g.has_value(), c.read);
    }
    // Reads the first case again for its values, so the whole record has to stay at the head of
    // the table.
    const auto g = client::ReadFishGroup(JObject::parse(cases[0].json));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->grpId, "fish_line_01");
    EXPECT_EQ(g->enT, 12);
    EXPECT_EQ(g->fishesStartId, 500);
    EXPECT_EQ(g->died, (std::vector<int32_t>{501, 503}));
}

TEST(FishTableRoadTest, ADeadListOverTheBoundIsRefused) {
    JObject j = JObject::parse(R"({"grpId":"a","enT":1,"fishesStartId":1})");
    j["died"] = JObject::array();
    // The loop runs to kMaxGroupDead inclusive and so adds one id too many. Taking one away leaves
    // exactly the bound, which is accepted.
    for (size_t i = 0; i <= client::kMaxGroupDead; ++i) j["died"].push_back(static_cast<int>(i));
    EXPECT_FALSE(client::ReadFishGroup(j));
    j["died"].erase(j["died"].size() - 1);
    EXPECT_TRUE(client::ReadFishGroup(j));
}

// A file that cannot be opened reads as an empty string, so a missing sample shows up in the
// checks on the parsed content, not here.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stand-in's groups name track files of the sample content, with their fish counts, and it
// lets every fish be caught until the last one has swum its route.
class SampleTracksTest : public fishing::testing::BattleFixture {};

TEST_F(SampleTracksTest, TheStandInsTracksAreTheSampleTrackFiles) {
    const auto config = std::filesystem::path(client::EmbeddedContent::SamplePackagesDir()) / "BasePackage/Assets/GameRes/Config";
    // Fills the store that Path::Get reads below, so the routes must be loaded before any wave is
    // looked up.
    const auto routes = fishing::Path::LoadFromText(ReadFile(config / "path"));
    EXPECT_EQ(routes.skipped, 0u);
    std::string storage;
    std::vector<std::string> listed;
    for (auto line : fishing::tabletext::Lines(ReadFile(config / "tracks" / "0"), storage))
        listed.emplace_back(fishing::tabletext::Trim(line));
    const auto tracks = devserver::TableServer::SampleTracks();
    // With no tracks the loop below would check nothing and pass.
    ASSERT_FALSE(tracks.empty());
    // Equal sizes, together with the search for each name below, make the index file and the
    // server's list agree both ways, as long as no name repeats.
    EXPECT_EQ(listed.size(), tracks.size());
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.name);
        EXPECT_NE(std::find(listed.begin(), listed.end(), t.name), listed.end());
        // GetWaves finds a track by its name, so the load has to come first.
        EXPECT_EQ(fishing::Track::LoadTrack(t.name, ReadFile(config / "tracks" / t.name)), 0u);
        const auto* waves = fishing::Track::GetWaves(t.name);
        ASSERT_TRUE(waves);
        EXPECT_EQ(static_cast<int>(waves->size()), t.count);
        for (const auto& w : *waves) {
            const auto route = fishing::Path::Get(w.pathId);
            ASSERT_TRUE(route) << "route " << w.pathId;
            // The wave leaves once its route is swum, and the stand-in still takes its catch until then.
            EXPECT_GE(w.exitTime, w.enterTime + route->totalTime());
            // Together with the check above this gives enterTime + route time <= exitTime <=
            // lifeSeconds. A fish entering at 3 on a 10-second route needs an exitTime of 13 or
            // later, and the track's life must reach at least that far.
            EXPECT_LE(w.exitTime, static_cast<float>(t.lifeSeconds));
        }
    }
}

// What a person reads when the table goes wrong: the road's exit code and its failure said once.
TEST(FishTableRoadTest, EachFailureOfTheTableIsSaidOnce) {
    using devserver::TableServer;
    // The process id keeps test runs going on at the same time out of each other's data.
    const auto data = std::filesystem::temp_directory_path() / ("gamehall-fishtable-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TableServer>()> server;  // null: a port nobody listens on
        std::vector<std::string> args;
        int code;
        std::string line;  // on stderr, exactly once
        const char* signalAfter = nullptr;
    };
    // Returns a factory, so a case's server is built when its turn comes and not while the table
    // is filled. The short intervals are set before the case's own changes, which can therefore
    // override them.
    auto with = [](std::function<void(TableServer::Options&)> set) {
        return [set] {
            TableServer::Options o;
            o.heartbeatMs = 200;
            o.fishGroupMs = 300;
            set(o);
            return std::make_unique<TableServer>(o);
        };
    };
    // 143 is 128 + 15, the shell's convention for an end by SIGTERM. An unknown track ends like a
    // table without fish: the client keeps running until its time is up and then reports that none
    // swam.
    const Case cases[] = {
        {"nobody listens", nullptr, {}, 1, "client: the fish-table road failed: event SOCKET_CONNECT_FAILED"},
        {"the server closes once seated", with([](auto& o) { o.fault = TableServer::Fault::Close; }), {"--seconds", "30"}, 1,
         "client: the fish-table road failed: the server closed the connection"},
        {"no fish ever comes", with([](auto& o) { o.tracks.clear(); }), {"--seconds", "4"}, 1,
         "client: the fish-table road failed: no fish swam in 4"},
        {"a track the client lacks", with([](auto& o) { o.tracks = {{"not_in_the_samples", 3, 20}}; }), {"--seconds", "4"}, 1,
         "client: the fish-table road failed: no fish swam in 4"},
        {"stopped while playing", with([](auto&) {}), {"--seconds", "600"}, 143, "client: stopped by SIGTERM", "fish spawned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TableServer> server;
        int port = 0;
        if (c.server) {
            server = c.server();
            port = server->Start();
        } else {
            // Starting and stopping a server yields a port number that was free a moment ago and
            // that nobody listens on now.
            TableServer closed;
            port = closed.Start();
            closed.Stop();
        }
        std::vector<std::string> args{"fish-table", "--server", "127.0.0.1:" + std::to_string(port), "--data",
                                      (data / c.name).string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        client_test::RunnerProcess p(args);
        ASSERT_TRUE(p.started());
        if (c.signalAfter) {
            // Waits for the first sign of play, since a signal sent right after the start could
            // arrive before the client has a table to leave.
            ASSERT_TRUE(p.WaitForLine(c.signalAfter)) << p.AllText();
            p.Signal(SIGTERM);
        }
        // Waiting for the exit first makes the count below cover the whole run, so a failure
        // repeated during shutdown would be noticed.
        EXPECT_EQ(p.Wait(), c.code) << p.AllText();
        EXPECT_EQ(p.CountErr(c.line), 1u) << p.AllText();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace
