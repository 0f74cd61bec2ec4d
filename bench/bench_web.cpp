// Web requests at scale: what the client's own bookkeeping costs per request must stay flat as
// the number in flight grows (tens of thousands queued), and many requests to one local server
// complete at a steady cost per request.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/web/WebRequest.h"

namespace {

using engine::WebRequest;

// Queue N requests, then drop them all before any transfer ran: queueing and dropping only.
void BM_QueueAndDrop(benchmark::State& state) {
    engine::Engine::Reset();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<WebRequest>> all;
        all.reserve(n);
        for (int i = 0; i < n; ++i) {
            all.push_back(WebRequest::Get("http://127.0.0.1:9/x"));
            all.back()->Send();
        }
        all.clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueueAndDrop)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// N GETs to a local server, all in flight at once, driven by frames until every one is done.
void BM_CompleteMany(benchmark::State& state) {
    engine::Engine::Reset();
    engine::testing::TestHttpServer http;
    http.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    http.Start();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<WebRequest>> all;
        for (int i = 0; i < n; ++i) {
            all.push_back(WebRequest::Get(http.url("/x")));
            all.back()->Send();
        }
        engine::testing::FramesUntil([] { return WebRequest::InFlightCount() == 0; });
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CompleteMany)->RangeMultiplier(4)->Range(64, 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
