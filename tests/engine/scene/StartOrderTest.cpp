/*
 * Feeds StartOrder::Parse sound and faulty JSON and checks that faults are logged under the given
 * file name.
 */
#include "engine/scene/StartOrder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace pea;

TEST(StartOrderTest, BadEntriesAreReportedWithTheFileAndKeyAndLeftOut) {
    Engine engine;
    LogCapture log;
    auto table = StartOrder::Parse(R"({"Rigidbody": -5, "NoSuchType": 1, "Camera": 1.5, "Light": "first"})",
                                   "settings/StartOrder.json");
    // Entries are judged one by one: the unknown type, the fraction and the string are dropped,
    // and Rigidbody stays.
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table["Rigidbody"], -5);
    EXPECT_TRUE(log.Contains("settings/StartOrder.json: \"NoSuchType\" is not a component type"));
    EXPECT_TRUE(log.Contains("settings/StartOrder.json: \"Camera\": expected a whole number, got 1.5"));
    EXPECT_TRUE(log.Contains("\"Light\": expected a whole number"));
    // When the text as a whole is not a JSON object, the table comes back empty.
    EXPECT_TRUE(StartOrder::Parse("[1, 2]", "a.json").empty());
    EXPECT_TRUE(log.Contains("a.json: expected an object"));
    EXPECT_TRUE(StartOrder::Parse("{oops", "b.json").empty());
    EXPECT_TRUE(log.Contains("b.json:1: malformed JSON"));
}
