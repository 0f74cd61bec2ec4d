// The Lua binding layer: classes and functions published in a few lines, values both ways,
// references that die with their state, protected calls, routines and the text-only sandbox.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaRoutine.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"

using namespace engine;

namespace {

// A plain C++ class for the scripts to use. Its static members live as long as the test program,
// unlike the fixture's Lua state, so a test that changes one either restores it, resets it first
// or compares with an earlier reading.
struct Counter {
    Counter() = default;
    explicit Counter(int start) : count(start) {}
    // The product makes it visible which overload ran: Counter(3, 4) starts at 12, a value neither
    // argument would give alone.
    Counter(int a, int b) : count(a * b) {}
    // Counting destructions lets a test see when the Lua side has let go of an instance, and that
    // it was destroyed once rather than twice.
    ~Counter() { ++deleted; }
    static inline int deleted = 0;
    int count = 0;
    std::string label = "c";
    static inline int created = 0;
    static inline std::string mode = "normal";

    void Add() { ++count; }
    void Add(int n) { count += n; }
    int Get() const { return count; }
    std::string Describe(const std::string& prefix, double scale) const {
        // The cast drops the fraction. With count 4 and scale 1.5 the product is 6.0, so the
        // prefix 'n=' gives "n=6".
        return prefix + std::to_string(static_cast<int>(count * scale));
    }
    // Not a LuaError on purpose of the test: an ordinary C++ exception has to cross the binding
    // and come out as a Lua error that carries both the method's name and this text.
    void Fail() { throw std::runtime_error("counter broke"); }
    static int Twice(int x) { return 2 * x; }
};

class Probe : public MonoBehaviour {
    ENGINE_COMPONENT(Probe, "Probe")
public:
    int hits = 0;
    void Hit() { ++hits; }
};

// Publishes Counter into one state only, so each test that uses the class calls this first. The
// casts on Add are needed because the bare name of an overloaded method does not tell the compiler
// which one is meant.
void BindCounter(LuaState& lua) {
    LuaClass<Counter>(lua, "Counter")
        .Constructor<>()
        .Constructor<int>()
        .Constructor<int, int>()
        .Method("Add", static_cast<void (Counter::*)()>(&Counter::Add), static_cast<void (Counter::*)(int)>(&Counter::Add))
        .Method("Get", &Counter::Get)
        .Method("Describe", &Counter::Describe)
        .Method("Fail", &Counter::Fail)
        .Method("AddTwice", [](Counter& c, int n) { c.count += 2 * n; })
        .Field("count", &Counter::count)
        .Field("label", &Counter::label)
        .Static("Twice", &Counter::Twice)
        .StaticField("mode", &Counter::mode)
        .StaticProperty("created", [] { return Counter::created; });
}

// GoogleTest builds a new fixture object for each test, so globals and bindings made in one test
// are gone in the next.
class LuaBindingTest : public engine::testing::EngineTest {
protected:
    LuaState lua;
    // Runs a chunk and keeps only its first result; a chunk that returns nothing gives an empty
    // Value. A call such as pcall, which returns false and then a message, therefore reads here as
    // plain false. A script error is not caught and leaves as LuaError.
    Value Eval(const std::string& code) {
        Args r = lua.DoString(code);
        return r.empty() ? Value() : r[0];
    }
};

TEST_F(LuaBindingTest, ClassesConstructorsOverloadsFieldsAndStatics) {
    BindCounter(lua);
    // The expected Value is built from an int, a text or a null pointer, the last standing for
    // nil. The counts can be followed by hand: New(1), Add() and Add(10) make 1 + 1 + 10 = 12, and
    // AddTwice(3) on 1 makes 1 + 2 * 3 = 7.
    struct Case {
        const char* code;
        Value expected;
    } cases[] = {
        {"return Counter.New():Get()", 0},
        {"return Counter.New(5):Get()", 5},
        {"return Counter(3, 4):Get()", 12},
        {"local c = Counter.New(1); c:Add(); c:Add(10); return c.count", 12},
        {"local c = Counter.New(2); c.count = 7; return c:Get()", 7},
        {"local c = Counter.New(2); c.label = 'x'; return c.label", "x"},
        {"return Counter.New(4):Describe('n=', 1.5)", "n=6"},
        {"local c = Counter.New(1); c:AddTwice(3); return c.count", 7},
        {"return Counter.Twice(21)", 42},
        {"Counter.mode = 'fast'; return Counter.mode", "fast"},
        {"return Counter.created", 0},
        {"return Counter.New().missing", nullptr},
        {"return Counter.New()[1]", nullptr},
        {"Counter.extra = 5; return Counter.extra", 5},  // a class table keeps fields scripts add
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
    // The assignment made by the script must have reached the C++ static itself, not just an entry
    // in the class table.
    EXPECT_EQ(Counter::mode, "fast");
    // The static outlives this test, so the default is put back for whatever runs next in the same
    // process.
    Counter::mode = "normal";
}

TEST_F(LuaBindingTest, WrongCallsAreLuaErrorsNamingTheFunction) {
    BindCounter(lua);
    // Two cases turn on Lua's dot and colon: c.Get() passes no object at all, so the call has 0
    // arguments, while c.Get(1) passes the number where the object belongs and the message has to
    // speak of self.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"Counter.New(1, 2, 3)", "no overload takes 3 arguments"},
        {"Counter.New('x')", "integer expected, got string"},
        {"local c = Counter.New(); c.Get()", "Get: no overload takes 0 arguments"},
        {"local c = Counter.New(); c.Get(1)", "self"},
        {"Counter.New():Fail()", "Fail: counter broke"},
        {"Counter.New().nothing = 1", "no writable field 'nothing'"},
        {"Counter.New():Describe(1, 'y')", "number expected"},
    };
    for (const auto& c : cases) {
        try {
            lua.DoString(c.code);
            // Reached only when the call did not throw. ADD_FAILURE records the miss and lets the
            // loop go on to the other cases.
            ADD_FAILURE() << "no error from " << c.code;
        } catch (const LuaError& e) {
            // Only a part of the message is compared, so the chunk name, position or traceback
            // around it may vary.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.code << ": " << e.what();
        }
    }
    // The state is still usable after every error.
    EXPECT_EQ(Eval("return Counter.Twice(2)"), 4);
}

TEST_F(LuaBindingTest, ScriptErrorsReachCppWithTheirTraceback) {
    // Two nested named functions, so that the traceback has both names to show. This chunk only
    // defines them; the error comes from the call below.
    lua.DoString("function inner() error('deep trouble') end\nfunction outer() inner() end");
    try {
        lua.Global("outer").Call();
        // FAIL returns from the test at once, so a missing error does not go on to the second
        // half.
        FAIL();
    } catch (const LuaError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("deep trouble"), std::string::npos) << what;
        EXPECT_NE(what.find("stack traceback"), std::string::npos) << what;
        EXPECT_NE(what.find("inner"), std::string::npos) << what;
        EXPECT_NE(what.find("outer"), std::string::npos) << what;
    }
    // Through C++ and back: Lua calls C++ that calls Lua that fails.
    LuaFunction(lua, "CallBack", [](LuaRef fn) { fn.Call(); });
    // The error crosses the border twice: the inner fn.Call() throws a LuaError inside the C++
    // function, which must turn into a Lua error again for the outer chunk and then leave DoString
    // as a C++ exception with the first text still in it.
    try {
        lua.DoString("CallBack(function() error('from the callback') end)");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("from the callback"), std::string::npos) << e.what();
    }
}

TEST_F(LuaBindingTest, ValuesBothWays) {
    LuaFunction(lua, "Echo", [](const Value& v) { return v; });
    // Returns the kind as a number, which shows how a script's value looks once it has arrived in
    // C++, before any conversion back.
    LuaFunction(lua, "Kind", [](const Value& v) { return static_cast<int>(v.kind()); });
    auto echo = lua.Global("Echo");
    nlohmann::json j = {{"a", 1}, {"b", {true, "x", 2.5}}, {"c", nullptr}};
    // The last text is given its length of 8, four letters, a zero byte and three letters; without
    // it the string would end at the zero and the test would prove nothing about embedded zeros.
    const Value values[] = {Value(), Value(true), Value(int64_t{-7}), Value(2.5), Value("text"),
                            Value(std::string("with\0nul", 8))};
    for (const auto& v : values) EXPECT_EQ(echo.Call({v})[0], v) << v.ToString();
    // 1.5 has an exact binary form, so widening the float to a double changes nothing and the
    // comparison can be exact.
    EXPECT_EQ(echo.Call({Value(1.5f)})[0], Value(1.5));
    // Lua has no byte array type, so bytes come back as a string of the same length, with the zero
    // in the middle kept.
    EXPECT_EQ(echo.Call({Value(Bytes{1, 2, 0, 3})})[0], Value(std::string("\x01\x02\x00\x03", 4)));
    // 2^63 is one more than the largest signed 64-bit integer, so it must arrive as a floating
    // number instead of wrapping to a negative one. A double holds this power of two exactly.
    EXPECT_EQ(echo.Call({Value(uint64_t{1} << 63)})[0].AsDouble(), 9223372036854775808.0);

    lua.SetGlobal("doc", Value::FromJson(j));
    // a is 1 and b has three items, so the sum is 4.
    EXPECT_EQ(Eval("return doc.a + #doc.b"), 4);
    // Lua counts from 1, so b[2] is "x" and b[1] is true. A JSON null reads as nil, as a missing
    // field would.
    EXPECT_EQ(Eval("return doc.b[2] .. tostring(doc.b[1]) .. tostring(doc.c)"), "xtruenil");

    // A C++ callable reaches Lua as a function.
    lua.SetGlobal("add", Value(Function([](const Args& a) { return Value(a[0].AsInt() + a[1].AsInt()); })));
    EXPECT_EQ(Eval("return add(2, 3)"), 5);

    // Tables and functions come back as script references, the same table as the same identity.
    Value t1 = Eval("T = {} return T");
    Value t2 = Eval("return T");
    // ASSERT rather than EXPECT, because the next lines go through AsScript() and make sense only
    // for a script reference.
    ASSERT_EQ(t1.kind(), Value::Kind::Script);
    EXPECT_TRUE(t1.AsScript()->isTable());
    // The two evaluations made two separate references, so equality here rests on the table and
    // not on the Value that holds it.
    EXPECT_EQ(t1.AsScript()->identity(), t2.AsScript()->identity());
    EXPECT_FALSE(Eval("return print").AsScript()->isTable());
    EXPECT_EQ(Eval("return Kind(T)"), static_cast<int>(Value::Kind::Script));
    EXPECT_EQ(Eval("return Kind(1)"), static_cast<int>(Value::Kind::Int));
    EXPECT_EQ(Eval("return Kind(1.5)"), static_cast<int>(Value::Kind::Double));
}

TEST_F(LuaBindingTest, TypedArgumentsResultsAndCallbacks) {
    BindCounter(lua);
    // An empty optional stands for anything that is not a string: the number 5 is not turned into
    // "5", although Lua itself would often do so.
    LuaFunction(lua, "Opt", [](std::optional<std::string> s) { return s ? "text:" + *s : std::string("none"); });
    LuaFunction(lua, "MaybeText", [](bool on) { return on ? std::optional<std::string>("on") : std::nullopt; });
    // A nil argument arrives as an empty vector, so Sum(nil) is 0, whereas an item of the wrong
    // type is an error rather than being skipped.
    LuaFunction(lua, "Sum", [](std::vector<int> v) {
        int sum = 0;
        for (int x : v) sum += x;
        return sum;
    });
    // The callback's arguments go by their own conversions: a shared instance as its bound class.
    LuaFunction(lua, "WithCounter", [](std::function<int(const std::shared_ptr<Counter>&, int)> f) {
        // nil arrives as an empty std::function, which must be tested before the call. Otherwise
        // the script gets a counter at 4 and the number 3, and its c:Get() * n gives 12.
        return f ? f(std::make_shared<Counter>(4), 3) : -1;
    });
    LuaFunction(lua, "WithText", [](std::function<std::string(const std::string&, double)> f) { return f("n", 2.5); });
    struct Case {
        const char* code;
        Value expected;
    } cases[] = {
        {"return Opt('a')", "text:a"},
        {"return Opt(nil)", "none"},
        {"return Opt(5)", "none"},  // only a string is a text
        {"return Opt({})", "none"},
        {"return MaybeText(true)", "on"},
        {"return MaybeText(false)", nullptr},
        {"return Sum({1, 2, 3})", 6},
        {"return Sum(nil)", 0},
        {"return WithCounter(function(c, n) return c:Get() * n end)", 12},
        {"return WithCounter(nil)", -1},
        {"return WithText(function(s, x) return s .. '=' .. x end)", "n=2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
    // Failures of three sorts: an item inside a table, an argument of the wrong type, and an error
    // raised by the script while C++ is calling it back.
    struct Wrong {
        const char* code;
        const char* message;
    } wrongs[] = {
        {"Sum({1, 'x'})", "integer expected, got string"},
        {"WithCounter(5)", "function expected, got number"},
        {"WithCounter(function() error('inside') end)", "inside"},
    };
    for (const auto& c : wrongs) {
        try {
            lua.DoString(c.code);
            ADD_FAILURE() << "no error from " << c.code;
        } catch (const LuaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.code << ": " << e.what();
        }
    }
    // Successful and failed calls alike must leave the Lua stack as they found it; a slot left
    // behind by each error would add up over a long run.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(LuaBindingTest, ReferencesReadWalkAndBuildTablesAsScriptsDo) {
    lua_State* L = lua.L();
    // inst finds its function through __index as an instance of a script class does, broken raises
    // an error on each missing key, and mixed has both text and integer keys.
    lua.DoString(R"(
        inst = setmetatable({}, {__index = {hello = function() return 'hi' end}})
        broken = setmetatable({}, {__index = function() error('no such field') end})
        mixed = {a = 1, b = 'x', [1] = true}
    )");
    LuaRef inst = lua.Global("inst");
    EXPECT_FALSE(inst.Get("hello"));  // a raw read misses the class's functions
    // Index follows __index where Get does not, so this is the one to use for a method that a
    // class supplies.
    EXPECT_TRUE(inst.Index("hello").isFunction());
    EXPECT_FALSE(inst.Index("missing"));
    // The lookup runs script code, which may fail, so the error has to come back as an exception
    // rather than reach Lua's panic handler.
    EXPECT_THROW(lua.Global("broken").Index("x"), LuaError);
    EXPECT_EQ(lua_gettop(L), 0);

    // The key's kind is made part of the map key, so the integer 1 cannot pass for the text "1".
    // Collecting into a sorted map also matters, since Lua promises no order for a walk over a
    // table.
    std::map<std::string, Value> seen;
    lua.Global("mixed").ForEach([&](const Value& k, const Value& v) { seen[k.ToString() + ":" + std::to_string(int(k.kind()))] = v; });
    const std::map<std::string, Value> expected{{"a:" + std::to_string(int(Value::Kind::String)), 1},
                                                {"b:" + std::to_string(int(Value::Kind::String)), "x"},
                                                {"1:" + std::to_string(int(Value::Kind::Int)), true}};
    EXPECT_EQ(seen, expected);
    // An exception thrown by the visitor ends the walk and reaches the caller.
    EXPECT_THROW(lua.Global("mixed").ForEach([](const Value&, const Value&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_THROW(lua.Global("print").ForEach([](const Value&, const Value&) {}), LuaError);
    // Also holds after the walk that was broken off, whose key and value must not stay behind on
    // the stack.
    EXPECT_EQ(lua_gettop(L), 0);

    auto* go = GameObject::Create("item");
    // The items keep their own types, including an engine object. Positions count from 1, so the
    // third is the object and the fourth reads nil.
    LuaRef array = lua.NewArray({1, "two", Value(go)});
    EXPECT_EQ(array.ItemValue(2), "two");
    EXPECT_EQ(array.ItemValue(3).As<GameObject>(), go);
    EXPECT_TRUE(array.ItemValue(4).isNil());
    lua.SetGlobal("arr", array.ToValue());
    EXPECT_EQ(Eval("return #arr"), 3);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaBindingTest, CallbacksThatMayOutliveTheScriptsAreSkippedOnceTheStateCloses) {
    // Declared outside the block so that they outlive the state whose functions they call.
    std::function<void(int)> quiet, strict, notFunction;
    {
        LuaState other;
        other.DoString("got = 0; function add(n) got = got + n end; t = {}");
        quiet = LuaCallbackIfAlive<int>(other.Global("add"));
        // Made from a table, not a function. Calling it later must do nothing, which the sum below
        // confirms.
        notFunction = LuaCallbackIfAlive<int>(other.Global("t"));
        // The plain conversion of an argument to std::function, for contrast with
        // LuaCallbackIfAlive. The script hands over the function, and it is moved out to the
        // longer-lived variable.
        LuaFunction(other, "Keep", [&strict](std::function<void(int)> f) { strict = std::move(f); });
        other.DoString("Keep(add)");
        quiet(2);
        strict(3);
        notFunction(4);
        // 0 + 2 + 3 = 5: both working callbacks ran, and the call with 4 left no trace.
        EXPECT_EQ(other.GlobalValue("got"), 5);
    }
    EXPECT_NO_THROW(quiet(1));
    EXPECT_THROW(strict(1), LuaError);  // a callback C++ relies on reports the closed state
}

TEST_F(LuaBindingTest, EngineObjectsAreObservedAndReadNilOnceDestroyed) {
    auto* go = GameObject::Create("probe");
    auto* probe = go->AddComponent<Probe>();
    // EngineType ties the binding to the component's registered name, so a Probe handed over as a
    // plain Value gets these methods and fields.
    LuaClass<Probe>(lua, "Probe").EngineType("Probe").Method("Hit", &Probe::Hit).Field("hits", &Probe::hits);
    lua.SetGlobal("p", Value(probe));
    lua.DoString("p:Hit(); p:Hit()");
    EXPECT_EQ(probe->hits, 2);
    EXPECT_NE(Eval("return tostring(p)").ToString().find("(Probe)"), std::string::npos);
    Value back = Eval("return p");
    // The same pointer comes back, so the script held the component itself and no copy.
    EXPECT_EQ(back.As<Probe>(), probe);
    // Destroying the game object takes its component along.
    engine::DestroyImmediate(go);
    // The global p was never assigned again; the value reads nil because the object behind it is
    // gone.
    EXPECT_TRUE(Eval("return p").isNil());
    EXPECT_THROW(lua.DoString("p:Hit()"), LuaError);
}

TEST_F(LuaBindingTest, ReferencesDieWithTheirState) {
    LuaRef fn, table;
    Value asValue;
    {
        LuaState other;
        other.DoString("function f(x) return x * 2 end; t = { k = 1 }");
        fn = other.Global("f");
        table = other.Global("t");
        // A Value made from the reference, kept to see what can still be asked of it after the
        // state has closed.
        asValue = table.ToValue();
        EXPECT_EQ(fn.Call({21})[0], 42);
        EXPECT_EQ(table.GetValue("k"), 1);
    }
    EXPECT_FALSE(fn.alive());
    // The unary plus turns each lambda without captures into a plain function pointer. Both then
    // have the same type, which the braced list needs for auto to be deduced.
    for (auto* call : {+[](const LuaRef& r) { r.Call(); }, +[](const LuaRef& r) { r.Get("k"); }}) {
        try {
            // Whichever one is picked belongs to the closed state, so both calls must give the
            // same error.
            call(fn.valid() ? table : fn);
            FAIL();
        } catch (const LuaError& e) {
            EXPECT_NE(std::string(e.what()).find("state is closed"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(fn.Call(), LuaError);
    EXPECT_TRUE(asValue.AsScript()->isTable());  // identity and kind outlive the state
}

// C++ calling a script's function with bound instances: a shared one stays alive while the
// script keeps it, an observed engine object reads nil once destroyed, a closed state throws.
TEST_F(LuaBindingTest, CallLuaHandsBoundInstancesToScripts) {
    BindCounter(lua);
    // Stores the arguments in globals, so they stay referenced after the call and later chunks can
    // look at them.
    lua.DoString("function keep(c, o, n) kept, obj, num = c, o, n end");
    // Earlier tests may have destroyed counters already, so only the difference from this reading
    // means anything.
    const int deletedBefore = Counter::deleted;
    auto shared = std::make_shared<Counter>(41);
    auto* go = GameObject::Create("g");
    CallLua(lua.Global("keep"), shared, static_cast<Object*>(go), 3);
    // Gives up the C++ share. From here on the instance lives only through the one the script
    // holds.
    shared.reset();
    EXPECT_EQ(Counter::deleted, deletedBefore) << "the script holds it";
    // 41 + 1 = 42, so the method still works on a live instance.
    EXPECT_EQ(Eval("kept:Add(); return kept.count"), 42);
    EXPECT_EQ(Eval("return num"), 3);
    DestroyImmediate(go);
    EXPECT_TRUE(Eval("return obj").isNil());
    // Both steps are needed: clearing the global only makes the box unreachable, and the collector
    // then runs the finaliser that gives up the last share.
    lua.DoString("kept = nil; collectgarbage()");
    EXPECT_EQ(Counter::deleted, deletedBefore + 1);

    LuaRef fn;
    {
        LuaState other;
        other.DoString("function f(x) end");
        fn = other.Global("f");
    }
    EXPECT_THROW(CallLua(fn, 1), LuaError);
}

TEST_F(LuaBindingTest, ReferencesDroppedOnAnotherThreadAreReleasedByTheStatesThread) {
    // A table with weak values does not keep its entries alive, so it shows whether anything else
    // still holds the value.
    lua.DoString("t = setmetatable({}, {__mode = 'v'})");
    // The first run only checks that a script value comes back; the reference is made from the
    // table that the second run creates.
    LuaRef r = lua.Load("return {}", "=x").Call()[0].AsScript() ? LuaRef::FromValue(lua.Load("return {}", "=x").Call()[0]) : LuaRef();
    lua.Global("t").Set("held", r.ToValue());
    // The lambda owns the moved reference and is mutable so that it can reset it. Joining at once
    // makes sure the drop has happened before the collection below.
    std::thread([moved = std::move(r)]() mutable { moved.reset(); }).join();
    lua.Collect();  // the queued release runs here; the weak table then loses the value
    lua.Collect();
    // Had the drop on the other thread been lost, the reference would still hold the table and
    // this would not be nil.
    EXPECT_TRUE(lua.Global("t").GetValue("held").isNil());
}

TEST_F(LuaBindingTest, ChunksAreTextOnlyAndTheWayOutIsClosed) {
    // A refused load returns nil and then a message, as Lua's load does, so select(2, ...) is used
    // to reach the text.
    struct Case {
        const char* code;
        Value expected;
    } cases[] = {
        {"return load(string.dump(function() return 1 end)) == nil", true},
        {"return select(2, load(string.dump(function() return 1 end), 'x', 'b')):find('binary') ~= nil", true},
        {"return load('return 5')()", 5},
        {"return os.execute == nil and io.popen == nil and package.loadlib == nil", true},
        {"return #package.searchers", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
    // string.dump itself still works; the refusal comes when the result is loaded. That lets the
    // script make the binary chunk that is then given to the C++ side.
    const std::string dumped = std::get<0>(std::tuple{Eval("return string.dump(function() return 1 end)").AsString()});
    // Load called from C++ follows the same rule as the script's own load, but reports it by
    // throwing.
    EXPECT_THROW(lua.Load(dumped, "=bin"), LuaError);
}

TEST_F(LuaBindingTest, BoundMetatablesAreOutOfScriptsReach) {
    BindCounter(lua);
    // getmetatable gives a script the text "locked" instead of the table. In the fourth case .__gc
    // is therefore looked up on a string, gives nil, and calling nil fails, so ok is false.
    struct Case {
        const char* code;
        Value expected;
    } cases[] = {
        {"return getmetatable(Counter.New(1))", "locked"},
        {"return getmetatable(Counter)", "locked"},
        {"return pcall(setmetatable, Counter, {})", false},
        {"local c = Counter.New(2); local ok = pcall(function() getmetatable(c).__gc(c) end); return ok", false},
        {"return debug.getupvalue == nil and debug.setmetatable == nil and debug.getregistry == nil", true},
        {"return debug.getinfo == nil and require('debug').sethook == nil", true},
        {"return type(debug.traceback('x'))", "string"},
        {"return os.exit == nil and os.tmpname == nil", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

TEST_F(LuaBindingTest, TheFinaliserOfABoxRunsOnceAndOnlyOnOurBoxes) {
    BindCounter(lua);
    lua_State* L = lua.L();
    // The counts below are absolute, so the total left by other tests is cleared first.
    Counter::deleted = 0;
    lua.DoString("owned = Counter.New(5)");
    lua_getglobal(L, "owned");
    // The C API returns the real metatable, past the lock that scripts meet, which is how this
    // test can get at the metamethods.
    ASSERT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, -1, "__gc");
    // The stack now holds, from the bottom, the box, its metatable, __gc and __tostring. The
    // negative positions used below depend on this order.
    lua_getfield(L, -2, "__tostring");
    // Called by hand twice, then by the collector: the instance is deleted once.
    for (int i = 0; i < 2; ++i) {
        lua_pushvalue(L, -2);
        // With the copy of __gc just pushed there are five slots, so -5 is the box at the bottom.
        lua_pushvalue(L, -5);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK);
    }
    EXPECT_EQ(Counter::deleted, 1);
    // A finalised box is refused by the methods, and a foreign userdata by the metamethods,
    // also one whose metatable looks like ours.
    lua_pushvalue(L, -1);
    // Again five slots, this time with a copy of __tostring on top, so -5 is still the box.
    lua_pushvalue(L, -5);
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK);
    EXPECT_STREQ(lua_tostring(L, -1), "(finalised object)");
    lua_pop(L, 1);
    EXPECT_THROW(lua.DoString("owned:Get()"), LuaError);
    // A userdata as large as a real box and filled with zeros, so the metamethods read defined
    // memory if they look inside.
    std::memset(lua_newuserdatauv(L, sizeof(lua_detail::Box), 0), 0, sizeof(lua_detail::Box));
    lua_newtable(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "__box");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "fake");
    // Runs __gc and then __tostring on the fake. The protected call takes off the function and its
    // argument and asks for no result, so the positions still hold on the second pass.
    for (int fn : {-2, -1}) {
        lua_pushvalue(L, fn);
        lua_getglobal(L, "fake");
        EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK);
    }
    lua_settop(L, 0);
    EXPECT_THROW(lua.DoString("Counter.Get(fake)"), LuaError);
    // io.stdout is a genuine userdata of another library, with a metatable of its own. owned
    // serves only to find the method.
    EXPECT_THROW(lua.DoString("owned.AddTwice(io.stdout, 1)"), LuaError);
    lua.DoString("owned = nil; fake = nil");
    // Now the collector finalises a box that was already emptied by hand; the count must stay at
    // 1.
    lua.Collect();
    EXPECT_EQ(Counter::deleted, 1);
}

TEST_F(LuaBindingTest, ScriptFilesStayInsideTheAppsFolders) {
    namespace fs = std::filesystem;
    const fs::path inside = fs::path(Application::persistentDataPath());
    // Next to the app's folders but in neither of them, and still under the test's root.
    const fs::path outside = root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(Application::dataPath());
    std::ofstream(outside / "secret.txt") << "x";
    std::ofstream(outside / "code.lua") << "return 1";
    // dofile and a call of loadfile's result give 42 each, and the file read back has one line, so
    // the sum expected below is 1 + 42 + 42 = 85.
    std::ofstream(fs::path(Application::dataPath()) / "shipped.lua") << "return 42";
    std::error_code ec;
    // The form with an error code does not throw, so the test goes on even where the system
    // refuses to make the link.
    fs::create_directory_symlink(outside, inside / "link", ec);
    lua.SetGlobal("IN", Value(inside.string()));
    lua.SetGlobal("OUT", Value(outside.string()));
    lua.SetGlobal("DATA", Value(Application::dataPath()));

    // Allowed: read and write in persistent data, its temporary folder and the data folder.
    EXPECT_EQ(Eval(R"(
        local f = assert(io.open(IN .. '/a.txt', 'w')); f:write('hi'); f:close()
        assert(os.rename(IN .. '/a.txt', IN .. '/b.txt'))
        local n = 0; for _ in io.lines(IN .. '/b.txt') do n = n + 1 end
        assert(os.remove(IN .. '/b.txt'))
        return n + dofile(DATA .. '/shipped.lua') + loadfile(DATA .. '/shipped.lua')())"),
              85);

    const std::string secret = (outside / "secret.txt").string();
    // The paths are only known at run time, hence std::string here instead of the plain texts of
    // the other tables.
    struct Case {
        std::string code;
        std::string path;  // the path the error must name
    } cases[] = {
        {"io.open(OUT .. '/secret.txt')", secret},
        {"io.open(OUT .. '/new.txt', 'w')", (outside / "new.txt").string()},
        {"io.open(IN .. '/../outside/secret.txt')", inside.string() + "/../outside/secret.txt"},
        {"io.open(IN .. '/link/secret.txt')", inside.string() + "/link/secret.txt"},
        {"io.open('relative.txt', 'w')", "relative.txt"},
        {"io.lines(OUT .. '/secret.txt')", secret},
        {"io.input(OUT .. '/secret.txt')", secret},
        {"io.output(OUT .. '/new.txt')", (outside / "new.txt").string()},
        {"os.remove(OUT .. '/secret.txt')", secret},
        {"os.rename(OUT .. '/secret.txt', IN .. '/stolen.txt')", secret},
        {"os.rename(IN .. '/x', OUT .. '/secret.txt')", secret},
        {"loadfile(OUT .. '/code.lua')", (outside / "code.lua").string()},
        {"dofile(OUT .. '/code.lua')", (outside / "code.lua").string()},
        {"loadfile()", "a file name is required"},
    };
    for (const auto& c : cases) {
        try {
            lua.DoString(c.code);
            ADD_FAILURE() << "no error from " << c.code;
        } catch (const LuaError& e) {
            // The error names the path as the script wrote it, with its '..' or link still in
            // place, not the place it leads to.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << c.code << ": " << e.what();
        }
    }
    // An error alone would not be enough: the refused remove and renames must not have touched the
    // file, and the refused opens for writing must not have created one.
    EXPECT_TRUE(fs::exists(outside / "secret.txt"));
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
}

Routine Never() {
    co_return;
}

TEST_F(LuaBindingTest, LuaRoutinesRunOnTheHostFrameByFrame) {
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<Probe>();
    // The routines run on this component's frames, so the test moves them on by advancing the
    // engine.
    lua.SetRoutineHost(host);
    OpenLuaRoutines(lua);
    // A bare yield waits for the next frame, a yield with a number waits that many seconds. What
    // follows the function in StartCoroutine is passed to it, so a is 'start'.
    lua.DoString(R"(
        log = {}
        id = StartCoroutine(function(a)
            log[#log + 1] = a
            coroutine.yield()
            log[#log + 1] = 'frame'
            coroutine.yield(0.5)
            log[#log + 1] = 'later'
        end, 'start'))");
    // No frame has passed yet: the part up to the first yield runs within StartCoroutine itself.
    EXPECT_EQ(Eval("return table.concat(log, ',')"), "start");
    Frames(1);
    EXPECT_EQ(Eval("return table.concat(log, ',')"), "start,frame");
    Frames(10);
    // Ten frames are still short of the half second, and the thirty that follow go past it.
    EXPECT_EQ(Eval("return table.concat(log, ',')"), "start,frame");
    Frames(30);
    EXPECT_EQ(Eval("return table.concat(log, ',')"), "start,frame,later");
    // Stopped before its time, a routine does nothing more.
    lua.DoString("id = StartCoroutine(function() coroutine.yield(); done = true end); StopCoroutine(id)");
    Frames(2);
    // Without the stop, the first of the two frames would have resumed the routine and set done.
    EXPECT_TRUE(Eval("return done").isNil());
    (void)Never;
    engine::DestroyImmediate(go);
}

}  // namespace
