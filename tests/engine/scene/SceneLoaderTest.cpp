/*
 * Loads fixture scenes and short texts, then checks the objects they become, field by field and
 * reference by reference. Three paths are compared with each other: loading from text, dumping an
 * object back to text, and cloning it with Instantiate. Equal dumps stand for equal objects, so a
 * clone and a reloaded dump are both held against the original's dump. The prefab tests follow
 * overrides, references in and out of instances, and templates that sleep until cloned.
 * LoadAndWake also activates what it loads, while LoadText leaves that to the test.
 */
#include "SceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/scene/ObjectDump.h"

using namespace pea;
using namespace pea::test;

namespace {
struct SceneLoaderTest : SceneFixture {};

// Rotations are given as angles and read back through a conversion, so exact equality would be too
// strict. The checks are not fatal, and a failure is reported at these lines, not at the caller's.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST_F(SceneLoaderTest, EveryFieldKindLoads) {
    LoadResult r = LoadAndWake("Kinds");
    ASSERT_EQ(r.roots.size(), 1u);
    GameObject* holder = r.roots[0];
    GameObject* child = holder->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(holder->layer(), 5);
    EXPECT_EQ(holder->tag, "Probe");
    ExpectNear(holder->transform()->localPosition(), {1, 2, 3});
    ExpectNear(holder->transform()->localEulerAngles(), {0, 90, 0});
    ExpectNear(holder->transform()->localScale(), {2, 2, 2});
    EXPECT_FALSE(child->activeSelf());

    auto* k = holder->GetComponent<ProbeKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->count, 42);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->label, "豆子 beans");
    EXPECT_EQ(k->type, "racer") << "a field called type loads like any other";
    EXPECT_EQ(k->mood, ProbeMood::开心);
    EXPECT_EQ(k->v2, Vector2(1, 2));
    EXPECT_EQ(k->v4, Vector4(1, 2, 3, 4));
    // The colour channels are bytes scaled to 0..1: 128 / 255 is about 0.502, and the tolerance is
    // tight enough to tell that from 0.5.
    EXPECT_NEAR(k->tint.g, 128 / 255.f, 1e-6f);
    EXPECT_NEAR(k->tint.a, 64 / 255.f, 1e-6f);
    ExpectNear(eulerAngles(k->turn), {0, 45, 0});
    EXPECT_EQ(k->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(k->points.size(), 2u);
    EXPECT_EQ(k->points[1], Vector3(1));
    EXPECT_EQ(k->byMood, (std::map<ProbeMood, int>{{ProbeMood::开心, 1}, {ProbeMood::Sad, 7}}));
    EXPECT_FLOAT_EQ(k->byName.at("b"), 1.5f);
    ASSERT_TRUE(k->text);
    EXPECT_EQ(k->text->text, "hello beans\n");
    EXPECT_EQ(k->target.get(), child);
    EXPECT_EQ(k->link.get(), child->GetComponent<ProbeLink>());
    ASSERT_EQ(k->targets.size(), 3u);
    EXPECT_EQ(k->targets[0].get(), holder);
    EXPECT_EQ(k->targets[1].get(), child);
    // A null reference keeps its place in the list, which is why the size above is 3 and not 2.
    EXPECT_FALSE(k->targets[2]);
    EXPECT_EQ(k->linksByName.at("child").get(), child->GetComponent<ProbeLink>());
    EXPECT_FALSE(k->linksByName.at("none"));

    auto* link = child->GetComponent<ProbeLink>();
    EXPECT_FALSE(link->enabled());
    EXPECT_EQ(link->peer.get(), link);
    EXPECT_TRUE(ProbeLink::Trace().empty()) << "the inactive child must not wake";
}

TEST_F(SceneLoaderTest, DumpOfACopyMatchesAndLoadsBack) {
    LoadResult r = LoadAndWake("Kinds");
    GameObject* holder = r.roots.at(0);
    std::string dump = DumpObject(holder);
    EXPECT_NE(dump.find("\"mood\": \"开心\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"text\": \"Texts/hello\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"speed\": 2.5,"), std::string::npos) << dump;

    GameObject* copy = Instantiate(holder);
    // The copy is a different set of objects, yet its text is the same, so the ids in a dump are
    // numbered within the dumped hierarchy and do not identify live objects.
    EXPECT_EQ(DumpObject(copy), dump);
    auto* k = copy->GetComponent<ProbeKinds>();
    GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(k->target.get(), copyChild) << "references inside the copy point at the copies";

    Scene& again = engine.CreateScene("Again");
    auto src = SceneSource::FromText(dump, "dump.json");
    PrefabSources prefabs;
    LoadResult back = SceneLoader::Build(*src, again, prefabs);
    ASSERT_TRUE(back.ok) << dump;
    ASSERT_EQ(back.roots.size(), 1u);
    // These objects were built but not activated, so the dump may not depend on whether an object
    // has woken.
    EXPECT_EQ(DumpObject(back.roots[0]), dump);
}

// A field exists once, in the type's registration: loading, dumping and cloning all
// follow from it, base fields and struct members included, and nothing else is copied.
TEST_F(SceneLoaderTest, ARegisteredFieldLoadsDumpsAndClonesAndStateStartsFresh) {
    Scene& s = engine.CreateScene("Fields");
    // The first entry refers to object 2, which comes later in the text, so references have to be
    // resolved after the objects exist. That entry also leaves out amount, to show the default of
    // 1.
    LoadResult r = LoadText(R"({"objects": [
  {"id": 1, "name": "Holder", "components": [{"$type": "ProbeFields", "enabled": false, "baseValue": 4, "tuned": 1.5,
    "entries": [{"label": "near", "where": 2}, {"label": "far", "amount": 3, "where": 1}]}]},
  {"id": 2, "name": "Spot", "parent": 1}
]})",
                            s);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    engine.ActivateLoaded(r.roots);
    GameObject* holder = r.roots.at(0);
    GameObject* spot = holder->transform()->GetChild(0)->gameObject();
    auto* f = holder->GetComponent<ProbeFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->baseValue, 4);
    EXPECT_FLOAT_EQ(f->tuned, 1.5f);
    ASSERT_EQ(f->entries.size(), 2u);
    EXPECT_EQ(f->entries[0].amount, 1) << "a member left out keeps its default";
    EXPECT_EQ(f->entries[1].amount, 3);
    EXPECT_EQ(f->entries[0].where.get(), spot);
    // Neither field is registered. Setting both to 9 lets the checks on the copy tell a copied
    // value from a fresh 0.
    f->runtime = 9;
    f->baseRuntime = 9;

    std::string dump = DumpObject(holder);
    EXPECT_NE(dump.find("\"baseValue\": 4"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"label\": \"far\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("runtime"), std::string::npos) << dump;

    GameObject* copy = Instantiate(holder);
    auto* c = copy->GetComponent<ProbeFields>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(DumpObject(copy), dump);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->baseValue, 4);
    EXPECT_FLOAT_EQ(c->tuned, 1.5f);
    EXPECT_EQ(c->runtime, 0);
    EXPECT_EQ(c->baseRuntime, 0);
    EXPECT_TRUE(c->cloned);
    // The flag is true on the copy and false here, so it was not carried over from the original.
    EXPECT_FALSE(f->cloned);
    ASSERT_EQ(c->entries.size(), 2u);
    EXPECT_EQ(c->entries[0].where.get(), copy->transform()->GetChild(0)->gameObject())
        << "a reference inside a struct points at the copy";
    // This entry referred to object 1, the holder itself, so in the copy it must lead to the
    // copy's root.
    EXPECT_EQ(c->entries[1].where.get(), copy);
    EXPECT_EQ(f->entries[0].where.get(), spot) << "the original keeps its own";
}

TEST_F(SceneLoaderTest, DumpNamesReferencesLeavingTheHierarchy) {
    LoadResult r = LoadAndWake("Kinds");
    GameObject* child = r.roots.at(0)->transform()->GetChild(0)->gameObject();
    // Dumping starts at the child, so the child is number 1 and its peer can be written as an id.
    // The holder lies outside the dump and is written as scene and object name instead.
    std::string dump = DumpObject(child);
    EXPECT_NE(dump.find("\"other\": {\"external\": \"Kinds:Holder\"}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"peer\": 1"), std::string::npos) << dump;
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
    LoadResult r = LoadAndWake("Prefabs");
    ASSERT_TRUE(r.ok);
    Scene& s = *r.roots.at(0)->scene();
    GameObject* world = FindPath(s, "World");
    GameObject* beanA = FindPath(s, "World/Bean A");
    GameObject* glowA = FindPath(s, "World/Bean A/Glow A");
    GameObject* beanB = FindPath(s, "World/Bean");
    GameObject* glowB = FindPath(s, "World/Bean/Glow");
    // FindPath gives null for a path that does not exist, so a renamed object stops the test here,
    // before the pointers are used.
    ASSERT_TRUE(world && beanA && glowA && beanB && glowB);

    // Instance entry and override win over the prefab, field by field.
    auto* a = beanA->GetComponent<ProbeLink>();
    EXPECT_EQ(a->value, 5);
    ExpectNear(beanA->transform()->localPosition(), {5, 0, 0});
    ExpectNear(glowA->transform()->localPosition(), {0, 0.5f, 0});
    EXPECT_EQ(glowA->GetComponent<ProbeLink>()->value, 2);
    // References inside a prefab point into the same instance; an override reaches out of it.
    EXPECT_EQ(a->other.get(), glowA);
    EXPECT_EQ(a->peer.get(), glowA->GetComponent<ProbeLink>());
    // The prefab's own reference would lead to the bean, as it does for the second instance below.
    // Here the override sends it to an object of the scene.
    EXPECT_EQ(glowA->GetComponent<ProbeLink>()->other.get(), world);
    EXPECT_EQ(beanB->GetComponent<ProbeLink>()->other.get(), glowB);
    EXPECT_EQ(glowB->GetComponent<ProbeLink>()->other.get(), beanB);

    // Nested prefab: the scene's override beats the crate's own override of its bean.
    GameObject* crate = FindPath(s, "Crate");
    GameObject* crateBean = FindPath(s, "Crate/Crate Bean");
    GameObject* crateGlow = FindPath(s, "Crate/Crate Bean/Glow");
    ASSERT_TRUE(crate && crateBean && crateGlow);
    EXPECT_EQ(crateGlow->GetComponent<ProbeLink>()->value, 99);
    EXPECT_EQ(crate->GetComponent<ProbeLink>()->other.get(), crateGlow);
    ASSERT_NE(crateBean->GetComponent<ProbeKinds>(), nullptr) << "an override may add a component";
    EXPECT_EQ(crateBean->GetComponent<ProbeKinds>()->count, 3);

    // References into instances by id path.
    auto* pointer = FindPath(s, "Pointer")->GetComponent<ProbeLink>();
    EXPECT_EQ(pointer->other.get(), glowA);
    EXPECT_EQ(pointer->peer.get(), crateGlow->GetComponent<ProbeLink>());
}

TEST_F(SceneLoaderTest, PrefabTemplatesStayAsleepAndCloneAwake) {
    LoadResult r = LoadAndWake("Prefabs");
    Scene& s = *r.roots.at(0)->scene();
    auto* spawner = FindPath(s, "Spawner")->GetComponent<ProbeLink>();
    GameObject* tmpl = spawner->other.get();
    ASSERT_NE(tmpl, nullptr);
    // The template is kept in a scene of its own, so walking the loaded scene does not come across
    // it.
    EXPECT_NE(tmpl->scene(), &s);
    EXPECT_FALSE(tmpl->awoken());
    auto& trace = ProbeLink::Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Bean.Awake"), 1)
        << "instance 11 wakes, the template does not";
    auto before = FindObjectsOfType<ProbeLink>().size();

    // Clearing drops the entries made while loading, so the list below holds just what the clone
    // adds, parent before child.
    ProbeLink::Trace().clear();
    GameObject* bean = Instantiate(tmpl);
    // The clone goes to the active scene, not to the one its template lives in.
    EXPECT_EQ(bean->scene(), &engine.ActiveScene());
    EXPECT_EQ(ProbeLink::Trace(), (std::vector<std::string>{"Bean.Awake", "Glow.Awake"}));
    EXPECT_EQ(bean->GetComponent<ProbeLink>()->other.get(), bean->transform()->GetChild(0)->gameObject());
    // The two extra links are those of the cloned bean and of its Glow child.
    EXPECT_EQ(FindObjectsOfType<ProbeLink>().size(), before + 2)
        << "only the clone is found, not the template";
}
