/*
 * Replaces the hall host's callbacks with recorders, so tests can check which calls were made and
 * in what order. Install points the shared HallHost at this object; most callbacks then append a
 * line to calls. Asset, shader and atlas loads are queued in loads instead, and the test decides
 * through CompleteOne, CompleteAll or FailOne when and how they end.
 */
#pragma once
// A hall host that records every call in order and holds every load until the test completes
// or fails it.
#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mahjong/hall/flow/HallHost.h"

namespace mahjong::testing {

struct FakeHallHost {
    // what is the kind and path joined by a colon, such as "asset:" followed by the path.
    struct Load {
        std::string what;
        HallHost::Done loaded;
        HallHost::Failed failed;
    };
    std::vector<std::string> calls;
    std::deque<Load> loads;
    std::map<std::string, std::string> texts;  // loadJsonText answers at once for these
    bool abMode = true;
    bool scriptsThrow = false;

    // The callbacks capture this, so the object must stay alive at the same address for as long as
    // the host may call them.
    void Install() {
        auto& h = HallHost::Get();
        h.receiveDate = [this](const std::string& t) {
            // Recorded before the throw, so a test can see that the script was reached even when
            // it fails.
            calls.push_back("lua:ReceiveDate " + t);
            if (scriptsThrow) throw std::runtime_error("script failed");
        };
        h.createTip = [this](const std::string& t, double s) { calls.push_back("lua:CreateTips " + t + " " + std::to_string(int(s))); };
        h.socketClose = [this] { calls.push_back("lua:SocketClose"); };
        h.dispatchEvent = [this](const std::string& e, const engine::Args& a) {
            // An event without arguments ends at its name, while a first argument with empty text
            // leaves a trailing space, which expected strings must include.
            calls.push_back("lua:DispatchEvent " + e + (a.empty() ? "" : " " + a.front().ToString()));
        };
        h.loginFail = [this](const std::string& t) { calls.push_back("lua:LoginFail " + t); };
        h.login = [this] { calls.push_back("Login"); };
        h.loginSuc = [this](const std::string& t) { calls.push_back("LoginSuc " + t); };
        h.enterHall = [this] { calls.push_back("EnterHall"); };
        h.sendTecLog = [this](const std::string& e, const std::optional<std::string>& t) {
            calls.push_back("tec:" + e + (t ? " " + *t : ""));
        };
        h.openUI = [this](const std::string& n, HallHost::Done opened) {
            calls.push_back("open:" + n);
            // Windows open at once, so nothing about them waits in loads.
            if (opened) opened();
        };
        h.closeUI = [this](const std::string& n) { calls.push_back("close:" + n); };
        h.destroyWindows = [this] { calls.push_back("destroyWindows"); };
        h.clearMainCanvas = [this] { calls.push_back("clearMainCanvas"); };
        h.loadScene = [this](const std::string& s) { calls.push_back("scene:" + s); };
        h.changeAudio = [this](int k) { calls.push_back("changeAudio " + std::to_string(k)); };
        h.stopBgAudio = [this] { calls.push_back("stopBgAudio"); };
        h.setSocketLock = [this](bool l) { calls.push_back(l ? "lock" : "unlock"); };
        h.pluginsInitRes = [this] { calls.push_back("pluginsInitRes"); };
        h.flushLog = [this] { calls.push_back("flushLog"); };
        h.localTime = [] { return std::string("now"); };
        h.isABMode = [this] { return abMode; };
        // Builds one queuing callback per kind; the kind is kept as a pointer, which is fine for
        // the string literals passed below.
        auto hold = [this](const char* kind) {
            return [this, kind](const std::string& p, HallHost::Done ok, HallHost::Failed bad) {
                loads.push_back({std::string(kind) + ":" + p, std::move(ok), std::move(bad)});
            };
        };
        h.preloadAsset = hold("asset");
        h.loadShaderVariant = hold("shader");
        h.preCacheAtlas = hold("atlas");
        h.loadJsonText = [this](const std::string& p, std::function<void(const std::string&)> onText, HallHost::Failed bad) {
            // Answers within the call, unlike the queued loads: a path missing from texts fails
            // immediately.
            calls.push_back("read:" + p);
            if (auto it = texts.find(p); it != texts.end()) onText(it->second);
            else if (bad) bad("no such text");
        };
    }

    // Completes the oldest pending load; false when none waits.
    bool CompleteOne() {
        if (loads.empty()) return false;
        auto l = std::move(loads.front());
        // Removed before its callback runs, because that callback may queue further loads or
        // complete others.
        loads.pop_front();
        l.loaded();
        return true;
    }
    // Continues until the queue is empty, so the count includes loads queued by earlier
    // completions.
    int CompleteAll() {
        int n = 0;
        while (CompleteOne()) ++n;
        return n;
    }
    // Needs a pending load; unlike CompleteOne it does not check for an empty queue.
    void FailOne(const std::string& reason = "missing") {
        auto l = std::move(loads.front());
        loads.pop_front();
        l.failed(reason);
    }
    size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
    // Position of the first call, or -1.
    int IndexOf(const std::string& call) const {
        auto it = std::find(calls.begin(), calls.end(), call);
        // -1 is less than every real position, so an order check should also prove that the
        // earlier call exists.
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
};

}  // namespace mahjong::testing
