/*
 * Exercises ObjectPool through its public calls: Get lends an element, Release takes it back, and
 * three counters expose the bookkeeping in between. One test hands Release pointers that it must
 * refuse and compares the state before and after; the other lends a thousand elements and checks
 * the order in which they return.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "framework/logging/MJDebug.h"
#include "framework/pool/ObjectPool.h"
#include "platform/core/Debug.h"

namespace {

using framework::ObjectPool;
using engine::Debug;
using engine::LogType;

struct Item {
    std::string text;
    int releases = 0;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override { framework::MJDebug::ResetToConsoleOnly(); }
    void TearDown() override { framework::MJDebug::Reset(); }
};

TEST_F(ObjectPoolTest, ReleasingWhatIsNotLentOutIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        // Prepares the pool (two elements a and b lent out) and returns the bad element.
        std::function<Item*(ObjectPool<Item>&, Item* a, Item* b, Item& local, ObjectPool<Item>& other)> bad;
        const char* error;
    };
    const char* foreign = "Trying to release an object that does not come from this pool.";
    const char* twice = "Trying to destroy object that is already released to pool.";
    const Case cases[] = {
        {"an object the pool never made", [](auto&, Item*, Item*, Item& local, auto&) { return &local; }, foreign},
        {"another pool's object", [](auto&, Item*, Item*, Item&, auto& other) { return other.Get(); }, foreign},
        {"a null pointer", [](auto&, Item*, Item*, Item&, auto&) -> Item* { return nullptr; }, foreign},
        {"A then A", [](auto& p, Item* a, Item*, Item&, auto&) { p.Release(a); return a; }, twice},
        {"A, B then A", [](auto& p, Item* a, Item* b, Item&, auto&) { p.Release(a); p.Release(b); return a; }, twice},
    };
    for (const auto& c : cases) {
        // The second callback runs on release and counts its runs, which is how a refused release
        // is shown not to have touched the element.
        ObjectPool<Item> pool(nullptr, [](Item& i) { ++i.releases; });
        ObjectPool<Item> other;
        Item local;
        Item* a = pool.Get();
        Item* b = pool.Get();
        // This has to run before the counters are read, because two cases release elements
        // themselves. "A, B then A" leaves 0 active and 2 inactive, so a wrongly accepted third
        // release would bring the active count to -1.
        Item* bad = c.bad(pool, a, b, local, other);
        const int all = pool.countAll(), active = pool.countActive(), inactive = pool.countInactive();
        const int releasesBefore = bad ? bad->releases : 0;
        Debug::Capture cap;
        EXPECT_FALSE(pool.Release(bad)) << c.what;
        EXPECT_TRUE(cap.Contains(LogType::Error, c.error)) << c.what;
        EXPECT_EQ(pool.countAll(), all) << c.what;
        EXPECT_EQ(pool.countActive(), active) << c.what;
        EXPECT_EQ(pool.countInactive(), inactive) << c.what;
        EXPECT_GE(pool.countActive(), 0) << c.what;
        if (bad) {
            EXPECT_EQ(bad->releases, releasesBefore) << c.what;  // no release action either
        }
        // What the pool lends from now on is never the refused element twice.
        std::set<Item*> lent;
        // At most two elements are free here, so four calls use up the returned ones and then make
        // new ones. An element entered twice in the free list would come out twice and make insert
        // return false.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(lent.insert(pool.Get()).second) << c.what;
        EXPECT_EQ(lent.count(&local), 0u) << c.what;
    }
}

TEST_F(ObjectPoolTest, ElementsAreReusedLastReleasedFirstAcrossBlocks) {
    ObjectPool<Item> pool([](Item& i) { i.text = "lent"; }, [](Item& i) { i.text.clear(); });
    std::vector<Item*> items;
    for (int i = 0; i < 1000; ++i) items.push_back(pool.Get());
    EXPECT_EQ(std::set<Item*>(items.begin(), items.end()).size(), 1000u);
    EXPECT_EQ(pool.countAll(), 1000);
    for (auto* i : items) EXPECT_TRUE(pool.Release(i));
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1000);
    EXPECT_TRUE(items.back()->text.empty());
    // Release ran from index 0 to 999, so 999 went in last and comes out first, followed by 998.
    // The total stays at 1000 because both calls reuse.
    EXPECT_EQ(pool.Get(), items.back());
    EXPECT_EQ(pool.Get(), items[998]);
    EXPECT_EQ(pool.countAll(), 1000);
    EXPECT_EQ(items[998]->text, "lent");
}

}  // namespace
