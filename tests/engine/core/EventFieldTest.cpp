/*
 * Binds calls to an event field from JSON and checks what runs when the event is invoked. A test
 * makes named objects, Read feeds the JSON to the field's reader and then resolves the target
 * names, and Invoke performs the calls. Menu's operations append to the shared g_calls, which
 * SetUp empties, so order and arguments are compared as strings. A bad call may show up in
 * io.errors while reading or in the log when invoked.
 */
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <map>

using namespace pea;

namespace {

std::vector<std::string> g_calls;

class Clicker : public Component {
    PEA_COMPONENT(Clicker, Component)
    Event<> onClick;
};
PEA_REGISTER(Clicker) { t.Field("onClick", &Clicker::onClick); }

class Menu : public Component {
    PEA_COMPONENT(Menu, Component)
    void Open(const std::string& arg) { g_calls.push_back(name() + ".Open(" + arg + ")"); }
    void Close() { g_calls.push_back(name() + ".Close"); }
    void Lock(bool on) { g_calls.push_back(name() + ".Lock(" + (on ? "true" : "false") + ")"); }
};
PEA_REGISTER(Menu) {
    t.Operation("Open", &Menu::Open);
    t.Operation("Close", &Menu::Close);
    t.Operation("Lock", &Menu::Lock);
}

// Resolves references by object name after reading, as the scene loader does by id.
struct NameReader : FieldReader, FieldWriter {
    std::map<std::string, GameObject*> objects;
    std::vector<std::string> errors;
    // Each entry pairs the reference as written in the JSON with the callback that stores the
    // object found for it.
    std::vector<std::pair<Json, std::function<void(Object*)>>> pending;
    void Error(const std::string& m) override { errors.push_back(m); }
    void ResolveRef(const Json& v, const TypeInfo*, std::function<void(Object*)> assign) override {
        pending.emplace_back(v, std::move(assign));
    }
    void Resolve() {
        // A null reference assigns nullptr. A name that was never registered through Make throws
        // from at(), so a typo in a test stops it instead of leaving an empty target.
        for (auto& [v, assign] : pending) assign(v.is_null() ? nullptr : objects.at(v.get<std::string>()));
        pending.clear();
    }
    Json RefToJson(const Object* o) override {
        // The cast is unchecked, so references written through this class must point to
        // GameObjects. The name is also what Resolve looks up, which lets written JSON equal what
        // was read.
        return o ? Json(static_cast<const GameObject*>(o)->name()) : Json();
    }
};

struct EventFieldTest : ::testing::Test {
    Engine engine;
    NameReader io;
    void SetUp() override { g_calls.clear(); }
    GameObject* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        // Names must be unique within a test: making a second object with the same name replaces
        // the first in the lookup.
        io.objects[name] = go;
        return go;
    }
    void Read(Component& c, const Json& j) {
        c.GetType().FindField("onClick")->read(c, j, io);
        // Targets are empty until this runs, so it has to come before any Invoke.
        io.Resolve();
    }
};

} // namespace

TEST_F(EventFieldTest, BoundCallsRunBeforeCodeCallbacksAndSurviveWriting) {
    Make("Menu")->AddComponent<Menu>();
    auto* clicker = Make("Button")->AddComponent<Clicker>();
    Json calls = Json::parse(R"([{"target": "Menu", "operation": "Open", "argument": "settings"},
                                 {"target": "Menu", "operation": "Close"}])");
    Read(*clicker, calls);
    EXPECT_TRUE(io.errors.empty());
    clicker->onClick.AddListener([] { g_calls.push_back("code"); });
    clicker->onClick.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Menu.Open(settings)", "Menu.Close", "code"}));
    // The second call was read without an argument and must be written without one, or the JSON
    // would differ.
    EXPECT_EQ(clicker->GetType().FindField("onClick")->write(*clicker, io), calls);
}

TEST_F(EventFieldTest, BoundCallsSwitchObjectsOnAndOffAndCarryBools) {
    GameObject* hint = Make("Hint");
    // Hint starts off and Door starts on, so each SetActive call has a visible effect.
    hint->SetActive(false);
    GameObject* door = Make("Door");
    Make("Menu")->AddComponent<Menu>();
    auto* clicker = Make("Button")->AddComponent<Clicker>();
    // A bool may be written as JSON true/false or as its text.
    Read(*clicker, Json::parse(R"([{"target": "Hint", "operation": "SetActive", "argument": true},
                                   {"target": "Door", "operation": "SetActive", "argument": "false"},
                                   {"target": "Menu", "operation": "Lock", "argument": true},
                                   {"target": "Menu", "operation": "Lock", "argument": "0"}])"));
    EXPECT_TRUE(io.errors.empty()) << io.errors[0];
    clicker->onClick.Invoke();
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_FALSE(door->activeSelf());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Menu.Lock(true)", "Menu.Lock(false)"}));

    struct Case {
        const char* json;
        const char* error; // at load, or when called
    } cases[] = {
        {R"([{"target": "Hint", "operation": "SetActive"}])", "SetActive takes true or false, found \"\""},
        {R"([{"target": "Hint", "operation": "SetActive", "argument": "yes"}])",
         "SetActive takes true or false"},
        {R"([{"target": "Menu", "operation": "Lock", "argument": 2}])",
         "the argument \"2\" is not true or false"},
    };
    for (const Case& c : cases) {
        io.errors.clear();
        g_calls.clear();
        // A fresh capture for each case, so a message logged by an earlier case cannot satisfy
        // this one.
        LogCapture log;
        Read(*clicker, Json::parse(c.json));
        clicker->onClick.Invoke();
        // The empty test comes first because errors[0] may be read only when there is an error.
        bool reported = !io.errors.empty() && io.errors[0].find(c.error) != std::string::npos;
        EXPECT_TRUE(reported || log.Contains(c.error)) << c.json;
        // The calls bound by earlier reads included Lock, so an empty list also shows that they no
        // longer run.
        EXPECT_TRUE(g_calls.empty()) << c.json;
        // Hint was switched on above, so a bad argument mistaken for false would turn it off here.
        EXPECT_TRUE(hint->activeSelf()) << c.json << ": a bad argument changes nothing";
    }
}

TEST_F(EventFieldTest, BadCallsAreReportedWithTheirPlace) {
    Make("Menu")->AddComponent<Menu>();
    auto* clicker = Make("Button")->AddComponent<Clicker>();
    struct Case {
        const char* json;
        const char* error;
    };
    // Calls are counted from 0: in the third case the first call is valid and the fault is
    // reported as call 1.
    const Case cases[] = {
        {R"({"target": "Menu"})", "expected a list of calls"},
        {R"([{"target": "Menu"}])", "call 0: expected {\"target\""},
        {R"([{"target": "Menu", "operation": "Close"}, {"target": "Menu", "operation": 3}])",
         "call 1: expected"},
        {R"([{"target": "Menu", "operation": "Close", "args": "x"}])", "call 0: unknown key \"args\""},
        {R"([{"target": "Menu", "operation": "Fly"}])",
         "call 0: no component of \"Menu\" has the operation \"Fly\""},
    };
    for (const Case& c : cases) {
        io.errors.clear();
        Read(*clicker, Json::parse(c.json));
        // A bad list gives exactly one error. ASSERT stops here otherwise, before errors[0] is
        // read.
        ASSERT_EQ(io.errors.size(), 1u) << c.json;
        EXPECT_NE(io.errors[0].find(c.error), std::string::npos) << io.errors[0];
    }

    // A target destroyed after loading: invoking logs the loss and carries on.
    Read(*clicker, Json::parse(R"([{"target": "Menu", "operation": "Close"}])"));
    DestroyImmediate(io.objects["Menu"]);
    LogCapture log;
    int after = 0;
    clicker->onClick.AddListener([&] { ++after; });
    clicker->onClick.Invoke();
    EXPECT_TRUE(log.Contains("bound call Close: its target object is gone"));
    EXPECT_EQ(after, 1);
}

TEST_F(EventFieldTest, ClonesCallIntoTheirOwnCopyAndOutsideTargetsStay) {
    GameObject* panel = Make("Panel");
    Make("Dialog", panel->transform())->AddComponent<Menu>();
    auto* clicker = Make("Button", panel->transform())->AddComponent<Clicker>();
    Make("Outside")->AddComponent<Menu>();
    Read(*clicker, Json::parse(R"([{"target": "Dialog", "operation": "Close"},
                                   {"target": "Outside", "operation": "Close"}])"));

    GameObject* copy = Instantiate(panel);
    // Menu records its object's name at the time of the call, so the copy is renamed before
    // Invoke. With both called Dialog, the trace could not tell the copy from the original.
    copy->transform()->Find("Dialog")->gameObject()->name("DialogCopy");
    copy->transform()->Find("Button")->GetComponent<Clicker>()->onClick.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"DialogCopy.Close", "Outside.Close"}));
}
