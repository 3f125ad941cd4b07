#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"

namespace recess {
namespace {

// Handlers run in subscription order; one that goes, before or during a raise, is not called
// again, and those that stay keep their order however many come and go.
TEST(Event, HandlersThatGoAreSkippedAndTheRestKeepTheirOrder) {
    Event<int> e;
    std::vector<std::string> heard;
    Subscription a, b, c;
    a = e.subscribe([&](int v) { heard.push_back("a" + std::to_string(v)); });
    b = e.subscribe([&](int v) {
        heard.push_back("b" + std::to_string(v));
        c.reset();  // one further on leaves during the raise
        b.reset();  // and so does this one
    });
    c = e.subscribe([&](int v) { heard.push_back("c" + std::to_string(v)); });
    e.raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
    for (int i = 0; i < 100; ++i) {  // menus opening and closing without a raise between
        Subscription passing = e.subscribe([&](int) { heard.push_back("x"); });
    }
    Subscription d = e.subscribe([&](int v) { heard.push_back("d" + std::to_string(v)); });
    heard.clear();
    e.raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "d2"}));
    EXPECT_EQ(e.subscriber_count(), 2u);
    a.reset();
    a.reset();  // twice is harmless
    heard.clear();
    e.raise(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"d3"}));
}

}  // namespace
}  // namespace recess
