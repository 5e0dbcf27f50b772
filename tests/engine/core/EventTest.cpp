/*
 * Checks how Event treats its list of callbacks when it changes: during a call, by removal, by
 * copying, and when the owner is deleted halfway. The callbacks fill counters and strings that
 * show which of them ran.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pea;

TEST(EventTest, CallbacksRunInOrderAndMayChangeTheListWhileRunning) {
    Event<int> e;
    std::vector<std::string> log;
    // Captured by reference, so the first callback sees the id that is assigned after it was
    // added.
    Event<int>::Id second = 0;
    e.AddListener([&](int v) {
        log.push_back("a" + std::to_string(v));
        e.RemoveListener(second);                           // not run yet: skipped
        e.AddListener([&](int) { log.push_back("late"); }); // waits for the next call
    });
    second = e.AddListener([&](int) { log.push_back("b"); });
    e.AddListener([&](int) { log.push_back("c"); });
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c"}));
    log.clear();
    e.RemoveAllListeners();
    e.Invoke(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(e.Count(), 0);
}

TEST(EventTest, MemberCallbacksAreRemovedByTheSamePair) {
    struct Counter {
        int n = 0;
        void Hit() { ++n; }
    } c1, c2;
    Event<> e;
    e.AddListener(&c1, &Counter::Hit);
    e.AddListener(&c2, &Counter::Hit);
    e.RemoveListener(&c1, &Counter::Hit);
    e.Invoke();
    EXPECT_EQ(c1.n, 0);
    EXPECT_EQ(c2.n, 1);
}

TEST(EventTest, ACallbackMayDestroyTheEventsOwner) {
    struct Owner {
        Event<> clicked;
    };
    auto* owner = new Owner;
    bool after = false;
    owner->clicked.AddListener([&] { delete owner; });
    owner->clicked.AddListener([&] { after = true; }); // the list outlives its owner until the call ends
    owner->clicked.Invoke(); // the sanitizer build catches any touch of freed memory
    EXPECT_TRUE(after);
}

TEST(EventTest, ACopyHasItsOwnList) {
    Event<> a;
    int n = 0;
    a.AddListener([&] { ++n; });
    Event<> b = a;
    // Only a's callback may count. If the copy shared its list, this would empty both and n would
    // be 0; if clearing did nothing, n would be 2.
    b.RemoveAllListeners();
    a.Invoke();
    b.Invoke();
    EXPECT_EQ(n, 1);
}
