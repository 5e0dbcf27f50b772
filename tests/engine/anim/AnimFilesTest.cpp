// The controller and clip file formats: what they read, and how bad files are refused.
#include "AnimTestKit.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace pea;
using namespace pea::animtest;

namespace {

namespace fs = std::filesystem;

// Adds to AnimWorld a scratch folder for the files a test writes. The folder lasts from SetUp to
// TearDown, so a path returned by Write is useless after its test.
struct AnimFilesTest : AnimWorld {
    fs::path dir;
    void SetUp() override {
        // The base is set up first and torn down last. Both overrides have to call it themselves,
        // since gtest calls only the overriding version.
        AnimWorld::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process share the name, which is why TearDown removes the folder.
        dir = fs::temp_directory_path() / ("pea-anim-files-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        AnimWorld::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement. The text is therefore
        // flushed and the file closed before a loader opens the returned path. Writing the same
        // name again replaces the old content.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The content of one faulty file and a fragment of the error it has to produce.
    struct BadCase {
        const char* json;
        const char* message;
    };
    /// Each file is refused, with an error naming the file and containing the message.
    template <class Load, size_t N>
    void ExpectRefused(const char* fileName, Load load, const BadCase (&cases)[N]) {
        for (const BadCase& c : cases) {
            // The cases share one loop and one file name, so the trace adds the JSON text to a
            // failure to show which case it was.
            SCOPED_TRACE(c.json);
            // Made anew for each case and before the load, so an error from an earlier case cannot
            // satisfy the checks below.
            LogCapture log;
            std::string file = Write(fileName, c.json);
            EXPECT_FALSE(load(file));
            const std::string first = log.lines().empty() ? "no error" : log.lines()[0].text;
            // The colon ties the path to what follows it, which may be a key path or a line
            // number.
            EXPECT_TRUE(log.Contains(file + ":")) << first;
            EXPECT_TRUE(log.Contains(c.message)) << first;
        }
    }
};

} // namespace

// The counts, indices and names below mirror the Bean/Bean resource, so editing that controller
// means updating them here.
TEST_F(AnimFilesTest, ControllerReadsParametersStatesAndTransitions) {
    auto c = Resources::Load<AnimatorController>("Bean/Bean");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->parameters.size(), 3u);
    EXPECT_EQ(c->parameters[c->FindParameter("Jump")].type, AnimatorController::ParameterType::Trigger);
    EXPECT_TRUE(c->parameters[c->FindParameter("grounded")].defaultValue);
    EXPECT_EQ(c->states[c->defaultState].name, "Idle");
    // Clips named without a folder are found beside the controller.
    EXPECT_EQ(c->states[c->FindState("Move")].clip->resourcePath, "Bean/BeanRun");
    // A state may go without a clip; loading still succeeds and leaves the pointer empty.
    EXPECT_FALSE(c->states[c->FindState("Air")].clip);
    // A list of sources becomes one transition each, in file order.
    ASSERT_EQ(c->transitions.size(), 8u);
    EXPECT_EQ(c->transitions[2].from, c->FindState("Idle"));
    EXPECT_EQ(c->transitions[3].from, c->FindState("Move"));
    EXPECT_EQ(c->transitions[5].exitTime, 1.f);
    // A transition from any state carries this marker in place of a state index.
    EXPECT_EQ(c->transitions[6].from, AnimatorController::kAnyState);
    // A condition stores the value it waits for, so this one is met while its parameter is false.
    EXPECT_FALSE(c->transitions[6].conditions[0].value);
    EXPECT_EQ(c->transitions[7].blend, 0.5f);
}

TEST_F(AnimFilesTest, InlineClipsDefaultToTheStateNameAndTheFirstStateIsTheDefault) {
    auto c = AnimatorController::LoadFile(Write("inline.controller.json", R"({
        "states": {
            "Spin": {"clip": {"loop": true, "curves": [{"property": "euler.y", "keys": [[0, 0], [1, 360]]}]}},
            "Rest": {}
        }
    })"));
    ASSERT_TRUE(c);
    // No defaultState is given, so the first state in the file is taken. "Rest" would come first
    // alphabetically, so this also fails if the reader sorts the keys instead of keeping file
    // order.
    EXPECT_EQ(c->defaultState, 0);
    ASSERT_TRUE(c->states[0].clip);
    EXPECT_EQ(c->states[0].clip->name, "Spin");
    // No length is given either; it comes from the last key, at time 1.
    EXPECT_EQ(c->states[0].clip->length, 1.f);
    EXPECT_TRUE(c->states[0].clip->loop);
}

TEST_F(AnimFilesTest, BadControllersAreRefusedNamingFileAndKey) {
    const BadCase cases[] = {
        {R"({"states": {}})", "states: a controller needs at least one state"},
        {R"({"statse": {"A": {}}, "states": {"A": {}}})", "statse: unknown key"},
        {R"({"parameters": {"p": "float"}, "states": {"A": {}}})",
         "parameters.p: \"float\" is not bool or trigger"},
        {R"({"states": {"A": {"clip": "Nope"}}})", "states.A.clip: no clip \"Nope\""},
        {R"({"states": {"A": {"clip": "../Bean/BeanRun"}}})", "is not a path inside the resources folder"},
        {R"({"states": {"A": {"speed": -1}}})", "states.A.speed: the speed must not be negative"},
        {R"({"states": {"A": {}}, "defaultState": "B"})", "defaultState: no state \"B\""},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "Run"}]})",
         "transitions[0].to: no state \"Run\""},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "when": "toRun"}]})",
         "transitions[0].when: no parameter \"toRun\""},
        {R"({"parameters": {"t": "trigger"}, "states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "when": ["!t"]}]})",
         "transitions[0].when[0]: the trigger \"t\" cannot be negated"},
        {R"({"states": {"A": {}}, "transitions": [{"from": "any", "to": "A"}]})", "needs a condition"},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "blend": -0.1}]})",
         "transitions[0].blend: the blend time must not be negative"},
        {R"({"states": {"A": {"clip": {"curves": [{"property": "size", "keys": [[0, 1]]}]}}}})",
         "states.A.clip.curves[0].property: \"size\" is not position, euler or scale"},
        {"{\"states\": {\n  \"A\": {},\n}}", ":3: malformed JSON"},
    };
    // ExpectRefused tests the pointer the lambda returns; an empty one means the file was refused.
    ExpectRefused(
        "bad.controller.json", [](const std::string& f) { return AnimatorController::LoadFile(f); }, cases);
}

TEST_F(AnimFilesTest, ClipReadsCurvesEventsAndItsDefaults) {
    auto clip = Resources::Load<AnimationClip>("Bean/BeanJump");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "BeanJump"); // from the file name
    EXPECT_EQ(clip->length, 0.5f);     // the last key, as no length is given
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->tracks[1].path, "Hat");
    // The axes are indexed x, y, z, so 0 is x and 1 is y.
    EXPECT_TRUE(clip->tracks[0].axes[0].empty()); // position.y leaves x and z alone
    EXPECT_EQ(clip->tracks[0].axes[1].Evaluate(0.125f), 1.f);

    // The file overrides both defaults checked above: the name differs from "Wave", and the length
    // of 2 runs past the last key at 1, leaving room for the event at 1.5.
    auto c = AnimationClip::LoadFile(Write("Wave.anim.json", R"({
        "name": "Hello", "length": 2,
        "curves": [{"property": "scale.x", "interpolation": "step", "keys": [[0, 1], [1, 3]]},
                   {"property": "scale.y", "interpolation": "ease", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 1.5, "function": "Index", "argument": 3},
                   {"time": 0.5, "function": "Say", "argument": "hi"},
                   {"time": 0.5, "function": "Peak"}]
    })"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "Hello");
    EXPECT_EQ(c->length, 2.f);
    // A step curve holds a key's value until the next key is reached, so 0.99 still gives 1. After
    // the last key its value stays, so 1.5 gives 3.
    EXPECT_EQ(c->tracks[0].axes[0].Evaluate(0.99f), 1.f);
    EXPECT_EQ(c->tracks[0].axes[0].Evaluate(1.5f), 3.f);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625. Reading it from track 0 also shows
    // that the scale.x and scale.y curves share one track.
    EXPECT_FLOAT_EQ(c->tracks[0].axes[1].Evaluate(0.25f), 0.15625f); // smoothstep of 0.25
    // Sorted by time, equal times in file order; numbers become text.
    ASSERT_EQ(c->events.size(), 3u);
    // In the file Index comes first, at 1.5, followed by Say and Peak, both at 0.5. Sorted, the
    // order is Say, Peak, Index, so the sort has to be stable.
    EXPECT_EQ(c->events[0].function, "Say");
    EXPECT_EQ(c->events[0].argument, "hi");
    EXPECT_EQ(c->events[1].function, "Peak");
    EXPECT_EQ(c->events[2].argument, "3");
}

TEST_F(AnimFilesTest, BadClipsAreRefusedNamingFileAndKey) {
    // The property decides the shape of a key's value: a single axis such as position.y takes a
    // number, the whole position takes [x, y, z]. Two curves may not drive the same axis, so scale
    // followed by scale.y is refused, while scale.x beside scale.y loads in the test above. In the
    // first case the times run 0, 0.5, 0.25, and the error names the key that steps back, keys[2].
    const BadCase cases[] = {
        {R"({"curves": [{"property": "position.y", "keys": [[0, 0], [0.5, 1], [0.25, 2]]}]})",
         "curves[0].keys[2]: the times must not decrease"},
        {R"({"curves": [{"property": "position.y", "keys": [[0, [1, 2, 3]]]}]})",
         "curves[0].keys[0]: expected a number"},
        {R"({"curves": [{"property": "position", "keys": [[0, 1]]}]})",
         "curves[0].keys[0]: expected the value [x, y, z]"},
        {R"({"curves": [{"property": "position", "keys": []}]})",
         "curves[0].keys: expected a list of [time, value] pairs"},
        {R"({"curves": [{"property": "position.w", "keys": [[0, 1]]}]})", "\"position.w\" is not position"},
        {R"({"curves": [{"property": "scale.y", "interpolation": "cubic", "keys": [[0, 1]]}]})",
         "\"cubic\" is not linear, step or ease"},
        {R"({"curves": [{"property": "scale", "keys": [[0, [1, 1, 1]]]}, {"property": "scale.y", "keys": [[0, 1]]}]})",
         "curves[1]: scale.y of \"\" is animated by an earlier curve too"},
        {R"({"length": 0.5, "curves": [{"property": "scale.y", "keys": [[0, 1], [1, 2]]}]})",
         "length: a key or event at 1 s lies past the length of 0.5 s"},
        {R"({"events": [{"time": 0.5}]})", "events[0]: an event needs a \"time\" and a \"function\""},
        {R"({"events": [{"time": -1, "function": "Peak"}]})",
         "events[0].time: the time must not be negative"},
        {R"({"events": [{"time": 0, "function": "Peak", "argument": [1]}]})",
         "events[0].argument: expected a number"},
        {R"({"loop": "yes"})", "loop: expected true or false"},
        {R"([1, 2])", "expected a JSON object at the top"},
    };
    ExpectRefused(
        "bad.anim.json", [](const std::string& f) { return AnimationClip::LoadFile(f); }, cases);
}
