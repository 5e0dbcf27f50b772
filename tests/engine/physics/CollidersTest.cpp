/*
 * Checks colliders apart from how bodies move: the world triangles they give out, the mesh data
 * they refuse, which of them a scene lists and which body they belong to. It also checks how a
 * body's constraints are read from and written to JSON. Triangles, listings and attached bodies
 * are expected to be right before any physics step has run, straight from the transforms and the
 * hierarchy.
 */
#include "PhysicsFixture.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"

using namespace pea;
using namespace pea::test;

namespace {

// Starts inside out, lo above hi, so the first point added sets both corners.
struct Bounds {
    Vector3 lo{1e9f}, hi{-1e9f};
    void Add(const Vector3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

struct Reader : FieldReader {
    std::vector<std::string> errors;
    void Error(const std::string& message) override { errors.push_back(message); }
    void ResolveRef(const Json&, const TypeInfo*, std::function<void(Object*)>) override {}
};

} // namespace

TEST_F(PhysicsTest, WorldTrianglesCoverEachShapeWhereTheSimulationHasItAndFaceOutward) {
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 scale;
        std::function<Collider*(GameObject*)> add;
        // The sphere's 1.5 comes from its largest scale factor: a radius of 0.5 times 3, on each
        // axis, because a sphere stays round under uneven scale.
        Vector3 lo, hi; // expected world bounds, object at (10, 0, 0)
    } cases[] = {
        {"box, turned and stretched",
         Euler(0, 90, 0),
         {2, 1, 1},
         [](GameObject* go) {
             // Along local x the box runs from 0 to 2: size 1 and centre 0.5, both times scale 2.
             // The turn maps that onto z from -2 to 0, and the size of 3 along local z onto x from
             // 8.5 to 11.5.
             auto* b = go->AddComponent<BoxCollider>();
             b->size = {1, 2, 3};
             b->center = {0.5f, 0, 0};
             return b;
         },
         // Local x (2 m wide after scale, centred at +1) turns onto world -z.
         {10 - 1.5f, -1, -2},
         {10 + 1.5f, 1, 0}},
        {"sphere under uneven scale",
         IdentityRotation(),
         {1, 3, 1},
         [](GameObject* go) { return go->AddComponent<SphereCollider>(); },
         {10 - 1.5f, -1.5f, -1.5f},
         {10 + 1.5f, 1.5f, 1.5f}},
        {"capsule along x",
         IdentityRotation(),
         {1, 1, 1},
         [](GameObject* go) {
             // The height includes the round caps, so 3 reaches 1.5 either way and not 1.5 plus
             // the radius.
             auto* c = go->AddComponent<CapsuleCollider>();
             c->direction = 0;
             c->height = 3;
             return c;
         },
         {10 - 1.5f, -0.5f, -0.5f},
         {10 + 1.5f, 0.5f, 0.5f}},
        {"capsule along z, tipped over",
         Euler(90, 0, 0),
         {1, 1, 1},
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->direction = 2;
             c->height = 4;
             c->radius = 1;
             return c;
         },
         // Pitching +90 turns +z toward -y.
         {10 - 1, -2, -1},
         {10 + 1, 2, 1}},
    };
    for (auto& c : cases) {
        GameObject* go = Object(c.name, {10, 0, 0});
        go->transform()->rotation(c.rotation);
        go->transform()->localScale(c.scale);
        Collider* collider = c.add(go);
        std::vector<Vector3> tris;
        collider->AppendWorldTriangles(tris);
        ASSERT_FALSE(tris.empty()) << c.name;
        ASSERT_EQ(tris.size() % 3, 0u) << c.name;
        Bounds bounds;
        for (auto& v : tris) bounds.Add(v);
        ExpectNear(bounds.lo, c.lo, 1e-4f, std::string(c.name) + " low corner");
        ExpectNear(bounds.hi, c.hi, 1e-4f, std::string(c.name) + " high corner");
        Vector3 middle = (c.lo + c.hi) * 0.5f;
        for (size_t i = 0; i < tris.size(); i += 3) {
            // The corners run counterclockwise seen from outside, so this normal points away from
            // the middle; the shapes are convex, which makes the middle a fair reference. A
            // triangle without area gives 0 and fails too.
            Vector3 n = Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
            Vector3 centroid = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.f;
            ASSERT_GT(Dot(n, centroid - middle), 0) << c.name << ": triangle " << i / 3 << " faces inward";
        }
    }
}

TEST_F(PhysicsTest, MeshCollidersCheckTheirTrianglesAndCarryBodies) {
    GameObject* go = Object("ground", {0, 0, 0});
    auto* mesh = go->AddComponent<MeshCollider>();
    {
        LogCapture log;
        EXPECT_FALSE(mesh->SetTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
        EXPECT_TRUE(log.Contains("\"ground\"") && log.Contains("triangles[2]"))
            << "names the object and the index";
        EXPECT_FALSE(mesh->SetTriangles({{0, 0, 0}}, {0, 0}));
        EXPECT_TRUE(mesh->vertices.empty()) << "a refused mesh leaves the old one";
    }
    // A 10 m square with its two triangles facing up, mirrored in x by the scale.
    ASSERT_TRUE(mesh->SetTriangles({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}));
    // Mirroring turns the winding over: the first triangle's normal has y = 100 before and -100
    // after, unless AppendWorldTriangles reorders the corners to make up for it.
    go->transform()->localScale({-1, 1, 1});
    std::vector<Vector3> tris;
    mesh->AppendWorldTriangles(tris);
    ASSERT_EQ(tris.size(), 6u);
    for (size_t i = 0; i < 6; i += 3) EXPECT_GT(Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]).y, 0);

    Rigidbody* box = DynamicBox("box", {1, 2, 1});
    Steps(100);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);

    // Bad scene data: the collider logs once and collides with nothing.
    LogCapture log;
    auto* broken = Object("broken", {20, 0, 0})->AddComponent<MeshCollider>();
    // Writing the fields directly bypasses the check in SetTriangles, as loaded data can, so the
    // bad index 7 has to be caught later.
    broken->vertices = {{0, 0, 0}};
    broken->triangles = {0, 0, 7};
    Steps(1);
    EXPECT_EQ(log.Count("\"broken\""), 1);
}

TEST_F(PhysicsTest, SceneCollidersListsTheEnabledActiveOnesInHierarchyOrder) {
    Scene& scene = engine.ActiveScene();
    BoxCollider* a = Box("a", {0, 0, 0}, Vector3(1));
    a->navWalkable = true;
    GameObject* parent = Object("parent", {0, 0, 0});
    auto* rb = parent->AddComponent<Rigidbody>();
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* childBox = child->AddComponent<SphereCollider>();
    BoxCollider* off = Box("off", {0, 0, 0}, Vector3(1));
    off->enabled(false);
    BoxCollider* hidden = Box("hidden", {0, 0, 0}, Vector3(1));
    hidden->gameObject()->SetActive(false);
    // Neither the body above childBox nor its missing walkable mark keeps it out: callers that
    // want only some colliders have to filter the list.
    EXPECT_EQ(Collider::SceneColliders(scene), (std::vector<Collider*>{a, childBox}));
    EXPECT_FALSE(childBox->navWalkable);
    // Known before the first step too.
    EXPECT_EQ(childBox->attachedRigidbody(), rb);
    EXPECT_EQ(a->attachedRigidbody(), nullptr);
    Steps(1);
    EXPECT_EQ(childBox->attachedRigidbody(), rb);
    rb->enabled(false);
    EXPECT_EQ(childBox->attachedRigidbody(), nullptr) << "a disabled body leaves its colliders static";
}

TEST_F(PhysicsTest, ConstraintsReadFromANameANumberOrAListOfNames) {
    const FieldInfo* field = Rigidbody::StaticType().FindField("constraints");
    ASSERT_NE(field, nullptr);
    // Names in a list are or-ed together: 20 is 16 + 4, and 112 is 16 + 32 + 64. Plain numbers are
    // checked too: 16 passes, 1 does not.
    struct Case {
        const char* json;
        int expected; // -1: an error
    } cases[] = {
        {R"("FreezeRotation")", 112},
        {R"(["FreezeRotationX", "FreezePositionY"])", 20},
        {"16", 16},
        {R"("Sideways")", -1},
        {"1", -1},
        {R"(["FreezeRotationX", 3.5])", -1},
    };
    for (auto& c : cases) {
        Rigidbody rb;
        Reader reader;
        field->read(rb, Json::parse(c.json), reader);
        if (c.expected < 0) {
            EXPECT_EQ(reader.errors.size(), 1u) << c.json;
            // One bad entry discards the whole value: the list with 3.5 in it does not leave its
            // valid first name applied.
            EXPECT_EQ(rb.constraints, RigidbodyConstraints::None) << c.json;
        } else {
            EXPECT_TRUE(reader.errors.empty()) << c.json;
            EXPECT_EQ(static_cast<int>(rb.constraints), c.expected) << c.json;
        }
    }
    struct NoRefs : FieldWriter {
        Json RefToJson(const pea::Object*) override { return nullptr; }
    } writer;
    Rigidbody rb;
    rb.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezePositionY;
    // Whatever form the writer picks, the reader has to accept it and get both flags back.
    Json written = field->write(rb, writer);
    Rigidbody back;
    Reader reader;
    field->read(back, written, reader);
    EXPECT_EQ(back.constraints, rb.constraints) << written.dump();
}
