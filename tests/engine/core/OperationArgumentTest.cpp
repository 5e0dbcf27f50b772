/*
 * Sends text messages to components and checks how registered operations turn the text into
 * numbers. SendMessage finds an operation by its registered name, the component records what it
 * received, and a log capture shows whether the argument was refused. A last case destroys the
 * receiving object from inside an operation.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

class NumberTaker : public Component {
    PEA_COMPONENT(NumberTaker, Component)
    std::vector<std::string> got;
    void TakeInt(int v) { got.push_back("int " + std::to_string(v)); }
    void TakeFloat(float v) { got.push_back("float " + std::to_string(v)); }
    void Vanish() { DestroyImmediate(gameObject()); }
};
PEA_REGISTER(NumberTaker) {
    t.Operation("TakeInt", &NumberTaker::TakeInt);
    t.Operation("TakeFloat", &NumberTaker::TakeFloat);
    t.Operation("Vanish", &NumberTaker::Vanish);
}

} // namespace

TEST(OperationArgumentTest, NumberOperationsReadTheirTextArgumentOrRefuseIt) {
    Engine engine;
    struct Case {
        // An int operation refuses "2.5" outright and does not truncate it to 2.
        const char* op;
        const char* argument;
        const char* got; // "" when the call is refused
    };
    const Case cases[] = {
        {"TakeInt", "3", "int 3"},
        {"TakeInt", "-12", "int -12"},
        {"TakeInt", "", ""},
        {"TakeInt", "2.5", ""},
        {"TakeInt", "two", ""},
        {"TakeFloat", "0.25", "float 0.250000"},
        {"TakeFloat", "1e2", "float 100.000000"},
        {"TakeFloat", "x1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + "(" + c.argument + ")");
        // A new object for each case means got starts empty.
        auto* n = GameObject::Create("Taker")->AddComponent<NumberTaker>();
        LogCapture log;
        // The count is 1 even for a refused argument, so it cannot be used to tell whether the
        // method ran.
        EXPECT_EQ(n->gameObject()->SendMessage(c.op, c.argument), 1);
        if (*c.got) {
            EXPECT_EQ(n->got, std::vector<std::string>{c.got});
            EXPECT_EQ(log.ErrorCount(), 0);
        } else {
            EXPECT_TRUE(n->got.empty());
            EXPECT_TRUE(log.Contains("NumberTaker." + std::string(c.op) + " on \"Taker\": the argument \"" +
                                     c.argument + "\""));
        }
    }
}

TEST(OperationArgumentTest, SendMessageStopsWhenAnOperationDestroysItsObject) {
    Engine engine;
    GameObject* go = GameObject::Create("Doomed");
    go->AddComponent<NumberTaker>();
    go->AddComponent<NumberTaker>();
    Ref<GameObject> ref(go);
    // Both components offer Vanish, but the first call destroys the object, so the count stays at
    // 1 and the second is not called.
    EXPECT_EQ(go->SendMessage("Vanish"), 1);
    EXPECT_FALSE(ref);
}
