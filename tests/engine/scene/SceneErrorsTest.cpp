/*
 * Feeds faulty scene texts to the loader and holds it to the wording, the place and the number of
 * its errors. A table drives one parameterised test, in which a text with a single fault must give
 * a single message and leave the scene empty. Separate tests cover several faults in one file, the
 * log as the default outlet, and extreme nesting. LoadText names its text "bad.json", so expected
 * messages start with that name and a line counted within the text, unless the fault lies in a
 * prefab's own file.
 */
#include "SceneFixture.h"

#include "engine/core/Log.h"

using namespace pea;
using namespace pea::test;

namespace {

// The members are pointers to string literals, which live as long as the program, so copying a
// case into the test framework is cheap and leaves nothing dangling.
struct BadCase {
    // It also becomes the test's name once other characters are turned into underscores, so two
    // cases must still differ after that change.
    const char* what;
    const char* text;
    const char* message; // the one error, in full after the file name
};

// Each file has exactly one fault, on the line the message names.
const BadCase kBadCases[] = {
    {"unknown component type",
     R"({"objects": [
  {"id": 1, "name": "A",
   "components": [{"$type": "Rigidbodyy"}]}
]})",
     "bad.json:3: object 1 \"A\": unknown component type \"Rigidbodyy\""},
    {"unknown field",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [
    {"$type": "ProbeLink",
     "valeu": 3}]}
]})",
     "bad.json:4: object 1 \"A\", component ProbeLink, field valeu: unknown field (ProbeLink has value, "
     "other, peer)"},
    {"wrong value kind",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeLink", "value": "three"}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeLink, field value: expected a number, found a string"},
    {"wrong kind in a list",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeKinds",
    "points": [[0, 0, 0], [1, "x", 1]]}]}
]})",
     "bad.json:3: object 1 \"A\", component ProbeKinds, field points: expected Vector3 of numbers, element 1 "
     "is a "
     "string"},
    {"unknown member of a struct field",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeFields",
    "entries": [{"label": "a"}, {"lable": "b"}]}]}
]})",
     "bad.json:3: object 1 \"A\", component ProbeFields, field entries: unknown field \"lable\" of "
     "ProbeEntry (known: "
     "label, amount, where)"},
    {"enumeration name that does not exist",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeKinds", "mood": "开心心"}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeKinds, field mood: \"开心心\" is not a value of ProbeMood"},
    {"enumeration name as a map key",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeKinds", "byMood": {"Glad": 1}}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeKinds, field byMood: map key \"Glad\" is not a value of "
     "ProbeMood"},
    {"dangling reference",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeLink",
    "other": 9}]}
]})",
     "bad.json:3: object 1 \"A\", component ProbeLink, field other: dangling reference 9: no object 9"},
    {"wrongly typed reference",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeLink", "peer": 2}]},
  {"id": 2, "name": "B"}
]})",
     "bad.json:2: object 1 \"A\", component ProbeLink, field peer: wrongly typed reference 2: \"B\" has no "
     "ProbeLink"},
    {"reference of the wrong shape",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeLink", "other": true}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeLink, field other: expected an object id, an id path like "
     "\"10/3\" "
     "into a prefab instance, {\"prefab\": path} or null, found true"},
    {"duplicate id",
     R"({"objects": [
  {"id": 1, "name": "A"},
  {"id": 1, "name": "B"}
]})",
     "bad.json:3: object 1 \"B\": duplicate id 1 (first used on line 2)"},
    {"reference cycle of parents",
     R"({"objects": [
  {"id": 1, "name": "A", "parent": 2},
  {"id": 2, "name": "B", "parent": 1}
]})",
     "bad.json:3: object 2 \"B\", field parent: parent 1 makes a cycle of parents"},
    {"object as its own parent",
     R"({"objects": [
  {"id": 1, "name": "A", "parent": 1}
]})",
     "bad.json:2: object 1 \"A\", field parent: parent 1 makes a cycle of parents"},
    {"malformed JSON",
     R"({"objects": [
  {"id": 1, "name": "A"},
  {"id": 2, "name": "B",}
]})",
     "bad.json:3: malformed JSON: syntax error while parsing object key - unexpected '}'; expected string "
     "literal"},
    {"unknown object key",
     R"({"objects": [
  {"id": 1, "name": "A", "positon": [0, 1, 0]}
]})",
     "bad.json:2: object 1 \"A\": unknown key \"positon\""},
    {"layer out of range",
     R"({"objects": [
  {"id": 1, "name": "A", "layer": 32}
]})",
     "bad.json:2: object 1 \"A\", field layer: expected a layer number 0..31, found 32"},
    {"layer that would wrap to a valid one",
     R"({"objects": [
  {"id": 1, "name": "A", "layer": 4294967297}
]})",
     "bad.json:2: object 1 \"A\", field layer: expected a layer number 0..31, found 4294967297"},
    {"layer beyond any whole number",
     R"({"objects": [
  {"id": 1, "name": "A", "layer": 1e20}
]})",
     "bad.json:2: object 1 \"A\", field layer: 1e+20 is outside the range of this whole-number field "
     "(-9223372036854775808..9223372036854775807)"},
    {"int field given a number beyond its range",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeKinds", "count": 3e9}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeKinds, field count: 3000000000.0 is outside the range of "
     "this "
     "whole-number field (-2147483648..2147483647)"},
    {"int field given a whole number beyond its range",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeKinds", "count": 4294967297}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeKinds, field count: 4294967297 is outside the range of this "
     "whole-number field (-2147483648..2147483647)"},
    {"float field given a number beyond its range",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeKinds", "speed": 1e300}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeKinds, field speed: 1e+300 is outside the range of a number "
     "field"},
    {"vector element beyond float range",
     R"({"objects": [
  {"id": 1, "name": "A", "position": [0, -1e39, 0]}
]})",
     "bad.json:2: object 1 \"A\", field position: -1e+39 is outside the range of a number field"},
    {"number beyond double range",
     R"({"objects": [
  {"id": 1, "name": "A",
   "components": [{"$type": "ProbeKinds", "speed": 1e400}]}
]})",
     "bad.json:3: malformed JSON: number overflow parsing '1e400'"},
    {"missing id",
     R"({"objects": [
  {"name": "A"}
]})",
     "bad.json:2: object \"A\": every object needs an \"id\" (a positive whole number)"},
    {"id zero",
     R"({"objects": [
  {"id": 0, "name": "A"}
]})",
     "bad.json:2: object 0 \"A\": expected the id as a positive whole number, found 0"},
    {"negative id",
     R"({"objects": [
  {"id": 1, "name": "A"},
  {"id": -3, "name": "B"}
]})",
     "bad.json:3: object -3 \"B\": expected the id as a positive whole number, found -3"},
    {"fractional id",
     R"({"objects": [
  {"id": 2.5, "name": "A"}
]})",
     "bad.json:2: object \"A\": expected the id as a positive whole number, found 2.5"},
    {"id as text",
     R"({"objects": [
  {"id": "4", "name": "A"}
]})",
     "bad.json:2: object \"A\": expected the id as a positive whole number, found \"4\""},
    {"reference to id zero",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeLink", "other": 0}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeLink, field other: dangling reference 0: no object 0"},
    {"id path with a zero",
     R"({"objects": [
  {"id": 1, "prefab": "Bean"},
  {"id": 2, "name": "P", "components": [{"$type": "ProbeLink", "other": "1/0"}]}
]})",
     "bad.json:3: object 2 \"P\", component ProbeLink, field other: expected an object id, an id path like "
     "\"10/3\" "
     "into a prefab instance, {\"prefab\": path} or null, found \"1/0\""},
    {"override keyed by a negative id",
     R"({"objects": [
  {"id": 1, "prefab": "Bean",
   "overrides": {"-2": {"name": "X"}}}
]})",
     "bad.json:3: object 1 (prefab Bean), override \"-2\": an override is keyed by an object id in the "
     "prefab, or an "
     "id path like \"5/2\""},
    {"abstract component",
     R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "ProbeAbstract"}]}
]})",
     "bad.json:2: object 1 \"A\", component ProbeAbstract: ProbeAbstract cannot be placed in a scene (it is "
     "abstract)"},
    {"missing prefab",
     R"({"objects": [
  {"id": 1, "prefab": "Nope"}
]})",
     "bad.json:2: object 1 (prefab Nope): prefab \"Nope\" not found (assets/prefabs/Nope.json)"},
    {"prefab path leaving the folder",
     R"({"objects": [
  {"id": 1, "prefab": "../scenes/Kinds"}
]})",
     "bad.json:2: object 1 (prefab ../scenes/Kinds): refused prefab path \"../scenes/Kinds\" (it must stay "
     "inside the "
     "prefabs folder)"},
    {"prefab that contains itself",
     R"({"objects": [
  {"id": 1, "prefab": "LoopA"}
]})",
     "assets/prefabs/LoopB.json:1: object 2 (prefab LoopA): prefab \"LoopA\" contains itself (LoopA > LoopB "
     "> LoopA)"},
    {"override of an object the prefab lacks",
     R"({"objects": [
  {"id": 1, "prefab": "Bean",
   "overrides": {"7": {"name": "X"}}}
]})",
     "bad.json:3: object 1 (prefab Bean), override \"7\": prefab Bean has no object 7"},
    {"bad field in an override",
     R"({"objects": [
  {"id": 1, "prefab": "Bean",
   "overrides": {"2": {"components": [{"$type": "ProbeLink", "value": 1.5}]}}}
]})",
     "bad.json:3: object 1 (prefab Bean), override \"2\", component ProbeLink, field value: expected a whole "
     "number, "
     "found 1.5"},
    {"reference into an instance that is not there",
     R"({"objects": [
  {"id": 1, "prefab": "Bean"},
  {"id": 2, "name": "P", "components": [{"$type": "ProbeLink", "other": "1/5"}]}
]})",
     "bad.json:3: object 2 \"P\", component ProbeLink, field other: dangling reference \"1/5\": no object 5 "
     "in prefab "
     "Bean"},
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base. The framework builds a new fixture for each
// row, so a case starts with its own engine and an emptied trace.
struct SceneErrorsTest : SceneFixture, ::testing::WithParamInterface<BadCase> {};
// The tests with no table row use this fixture, since there is no parameter for them to read.
struct SceneErrorReportTest : SceneFixture {};

} // namespace

TEST_P(SceneErrorsTest, OneClearMessageAndNothingLoads) {
    const BadCase& c = GetParam();
    Scene& s = engine.CreateScene("Bad");
    // LoadText passes a handler that does nothing, so the errors are read from the result and the
    // log stays quiet. ActivateLoaded is not called, so the trace check at the end is about
    // loading alone.
    LoadResult r = LoadText(c.text, s);
    EXPECT_FALSE(r.ok);
    // This has to end the test on a mismatch, because the next line reads the first element and
    // the list could be empty. Asking for exactly one also catches a fault that sets off follow-up
    // errors, and the printed list shows which they were.
    ASSERT_EQ(r.errors.size(), 1u) << c.what << ":\n" << ::testing::PrintToString(r.errors);
    // The left side is a std::string, so this compares characters and not pointers. The whole
    // message is compared, so changing a word in the loader's texts means changing the matching
    // rows.
    EXPECT_EQ(r.errors[0], c.message) << c.what;
    EXPECT_TRUE(r.roots.empty());
    // The empty roots above speak for the result, this count for the scene itself. Some faults
    // show up late, such as the cycle of parents reported at object 2, when object 1 has already
    // been read without complaint, and even then no object may remain.
    EXPECT_EQ(s.objectCount(), 0u) << "a failed load leaves nothing behind";
    // The fixture's constructor cleared the trace, so an entry here could not be left over from an
    // earlier test.
    EXPECT_TRUE(ProbeLink::Trace().empty()) << "nothing woke";
}

// ValuesIn makes one test per row of the table, so a new fault needs a new row and no new code.
// The function below supplies the readable part of each test's name.
INSTANTIATE_TEST_SUITE_P(BadInput, SceneErrorsTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& param) {
                             std::string n = param.param.what;
                             // Test names may hold letters, digits and underscores, so "layer out
                             // of range" becomes "layer_out_of_range". The cast matters because
                             // isalnum is undefined for negative values, which a plain char can
                             // hold for bytes outside ASCII.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(SceneErrorReportTest, EveryErrorOfAFileIsReported) {
    Scene& s = engine.CreateScene("Bad");
    // The four errors are the unknown type Nope, the text "x" where value needs a number, the
    // reference to object 4 that does not exist, and the second use of id 1. Reading must thus go
    // on after a bad component, a bad field and a bad object. The count is checked, not the
    // wording or the order.
    LoadResult r = LoadText(R"({"objects": [
  {"id": 1, "name": "A", "components": [{"$type": "Nope"}, {"$type": "ProbeLink", "value": "x", "other": 4}]},
  {"id": 1, "name": "B"}
]})",
                            s);
    EXPECT_EQ(r.errors.size(), 4u) << ::testing::PrintToString(r.errors);
}

TEST_F(SceneErrorReportTest, ErrorsGoToTheLogByDefault) {
    LogCapture log;
    Scene& s = engine.CreateScene("Bad");
    // The layer lies below the range, where the table's cases lie above it. The object has no
    // name, so the message says "object 1" with nothing quoted after it.
    auto src = SceneSource::FromText(R"({"objects": [{"id": 1, "layer": -1}]})", "bad.json");
    PrefabSources prefabs;
    // No LoadOptions are passed here, unlike in LoadText, and that is what sends the error to the
    // log.
    EXPECT_FALSE(SceneLoader::Build(*src, s, prefabs).ok);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("bad.json:1: object 1, field layer: expected a layer number 0..31, found -1"));
}

TEST_F(SceneErrorReportTest, NestingDeeperThanAnyAssetIsRefusedWhereItGoesTooDeep) {
    // Later readers (error messages that quote a value) walk values recursively, so a
    // file nested beyond any real asset is refused as a whole, at the line where it does.
    const int depth = 100000;
    // One run of 100000 opening brackets and as many closing ones, far past the limit of 256, so a
    // reader that recursed once per level could run out of stack.
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    Scene& s = engine.CreateScene("Bad");
    LoadResult r = LoadText(
        "{\"objects\": [\n  {\"id\": 1, \"name\": \"A\", \"components\": [{\"$type\": \"ProbeLink\",\n"
        "   \"value\": " +
            deep + ", \"other\": " + deep + "}]}\n]}",
        s);
    // The whole list is compared: the equally deep value under "other" must add no second error,
    // and neither may the field kinds, though value wants a number and not a list.
    EXPECT_EQ(r.errors,
              std::vector<std::string>{"bad.json:3: malformed JSON: nested deeper than 256 levels"});
    EXPECT_TRUE(s.GetRootGameObjects().empty());
}
