#include "engine/nav/NavigationSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavSceneGeometry.h"
#include "engine/render/RenderSystem.h"

#include "DetourCrowd.h"
#include "DetourNavMesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace pea {

namespace {

// Detour's crowd slows an agent in proportion to the distance left, so it only
// creeps the last centimetres; an agent this close counts as arrived.
constexpr float kArriveEpsilon = 0.05f;
// Outside moves of an agent's object up to this far (metres) slide it instead of re-placing it.
constexpr float kSlideLimit = 1.f;

Vector3 V(const float* p) { return Vector3(p[0], p[1], p[2]); }

bool Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Length of the crowd's look-ahead corners from the agent; `toEnd` tells whether they reach the path's end.
float CornerDistance(const dtCrowdAgent& ag, bool& toEnd) {
    Vector3 at = V(ag.npos);
    if (ag.ncorners == 0) {
        toEnd = true;
        return Distance(at, V(ag.corridor.getTarget()));
    }
    float d = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
        Vector3 c = V(&ag.cornerVerts[i * 3]);
        d += Distance(at, c);
        at = c;
    }
    toEnd = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return d;
}

float PolylineLength(const std::vector<Vector3>& pts) {
    float d = 0;
    for (size_t i = 1; i < pts.size(); ++i) d += Distance(pts[i - 1], pts[i]);
    return d;
}

float Usable(float v, float fallback) { return std::isfinite(v) && v >= 0 ? v : fallback; }

} // namespace

NavigationSystem::NavigationSystem() : cacheFolder(NavMeshCache::DefaultFolder()) {}

NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* a : m_agents) {
        a->m_system = nullptr;
        a->m_crowdIndex = -1;
    }
    dtFreeCrowd(m_crowd);
}

bool NavigationSystem::Bake(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& settings) {
    bakeFromScenes = false;
    m_bakedKey = 0;
    std::string why;
    NavMeshData data = NavMeshBuilder::Build(triangles, settings, &why);
    return Adopt(data, why, {});
}

bool NavigationSystem::BakeOrLoad(const std::vector<Vector3>& triangles,
                                  const NavMeshBuildSettings& settings) {
    bakeFromScenes = false;
    m_bakedKey = 0;
    return BakeOrLoadFor(triangles, settings, {});
}

bool NavigationSystem::BakeOrLoadFor(const std::vector<Vector3>& triangles,
                                     const NavMeshBuildSettings& settings, const std::string& source) {
    const uint64_t key = NavMeshBuilder::InputHash(triangles, settings);
    if (AdoptCached(key, source)) return true;
    auto started = std::chrono::steady_clock::now();
    std::string why;
    NavMeshData data = NavMeshBuilder::Build(triangles, settings, &why);
    std::chrono::duration<float> took = std::chrono::steady_clock::now() - started;
    std::string saveError;
    if (!data.empty() && !cacheFolder.empty() && took.count() >= cacheMinBakeSeconds &&
        !NavMeshCache::Save(cacheFolder, key, data, &saveError))
        Log::Info("navmesh cache: {}", saveError);
    return Adopt(data, why, source);
}

bool NavigationSystem::AdoptCached(uint64_t key, const std::string& source) {
    std::string why;
    if (auto cached = NavMeshCache::Load(cacheFolder, key, why)) {
        auto mesh = std::make_shared<NavMesh>(*cached, &why);
        if (why.empty() && !mesh->empty()) {
            Install(mesh);
            return true;
        }
        if (why.empty()) why = "no walkable polygon";
    }
    if (why.empty()) return false; // no file: bake
    // A file that fails once fails every time: it goes, and the bake replaces it.
    const std::string file = NavMeshCache::FileFor(cacheFolder, key);
    ::unlink(file.c_str());
    Log::Error("navmesh cache {}: {}; deleted, baking the mesh again", Printable(file), why);
    return false;
}

bool NavigationSystem::Adopt(const NavMeshData& data, std::string why, const std::string& source) {
    std::string loadError;
    auto mesh = std::make_shared<NavMesh>(data, &loadError);
    if (!loadError.empty()) why = why.empty() ? loadError : why + "; " + loadError;
    const std::string what = source.empty() ? "navmesh bake" : "navmesh bake of " + source;
    if (mesh->empty()) Log::Error("{}: {}; agents stay off the navmesh", what, why);
    else if (!why.empty()) Log::Error("{}: {}", what, why);
    Install(mesh);
    return !mesh->empty();
}

void NavigationSystem::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    bakeFromScenes = false;
    m_bakedKey = 0;
    Install(std::move(mesh));
}

void NavigationSystem::Install(std::shared_ptr<NavMesh> mesh) {
    // Where each agent stands now, read before the old crowd goes.
    std::vector<Vector3> feet;
    feet.reserve(m_agents.size());
    for (NavMeshAgent* a : m_agents) {
        const dtCrowdAgent* ag = CrowdAgent(*a);
        feet.push_back(ag ? V(ag->npos) : a->transform()->position() - Vec3::up * a->baseOffset);
        a->m_crowdIndex = -1;
        a->m_velocity = Vec3::zero;
    }
    dtFreeCrowd(m_crowd);
    m_crowd = nullptr;
    m_mesh = std::move(mesh);
    RebuildCrowd();
    for (size_t i = 0; i < m_agents.size(); ++i) Place(*m_agents[i], feet[i]);
}

void NavigationSystem::AddSettings(NavMeshSettings* settings) {
    m_settings.emplace_back(settings);
    m_settingsChanged = true;
}

void NavigationSystem::RemoveSettings(NavMeshSettings* settings) {
    std::erase_if(m_settings,
                  [settings](const Ref<NavMeshSettings>& r) { return !r || r.get() == settings; });
    m_settingsChanged = true;
}

void NavigationSystem::FollowScenes() {
    if (!bakeFromScenes) return;
    std::erase_if(m_settings, [](const Ref<NavMeshSettings>& r) { return !r; });
    // A scene being unloaded is no longer among the loaded ones, but its agents and settings
    // stay enabled until the frame's end destroys them: they ask for no mesh of what is left
    // (the menu scene a race returns to has nothing walkable, and would be reported as such).
    auto live = [](const Component& c) {
        const Scene* s = c.gameObject()->scene();
        return !s || s->isLoaded;
    };
    const bool walks =
        std::any_of(m_agents.begin(), m_agents.end(), [&](NavMeshAgent* a) { return live(*a); }) ||
        std::any_of(m_settings.begin(), m_settings.end(),
                    [&](const Ref<NavMeshSettings>& r) { return live(*r); });
    if (!walks) {
        // Nothing on the loaded scenes walks: let the mesh go until something does.
        if (m_mesh) Install(nullptr);
        m_bakedScenes.clear();
        m_bakedKey = 0;
        return;
    }
    // Asked every frame: the lists are kept, so the usual answer (nothing changed) allocates nothing.
    Engine::Current().Scenes(m_scenes);
    m_sceneHandles.clear();
    for (Scene* s : m_scenes)
        if (s->isLoaded) m_sceneHandles.push_back(s->handle());
    if (m_sceneHandles == m_bakedScenes && !m_settingsChanged && m_mesh) return;
    m_bakedScenes = m_sceneHandles;
    RebakeScenes();
}

bool NavigationSystem::RebakeScenes() {
    bakeFromScenes = true;
    m_settingsChanged = false;
    NavMeshBuildSettings settings;
    std::erase_if(m_settings, [](const Ref<NavMeshSettings>& r) { return !r; });
    if (!m_settings.empty()) settings = m_settings.back()->buildSettings();
    std::vector<Vector3> triangles;
    std::string names;
    Engine& engine = Engine::Current();
    std::vector<Scene*> scenes = engine.Scenes();
    scenes.push_back(&engine.PersistentScene());
    for (Scene* s : scenes) {
        if (!s->isLoaded) continue;
        NavSceneGeometry::AppendWalkable(*s, triangles);
        if (s != &engine.PersistentScene()) names += (names.empty() ? "scene \"" : ", \"") + s->name() + "\"";
    }
    const uint64_t key = NavMeshBuilder::InputHash(triangles, settings);
    if (m_mesh && key == m_bakedKey) return !m_mesh->empty();
    m_bakedKey = key;
    return BakeOrLoadFor(triangles, settings, names);
}

void NavigationSystem::RebuildCrowd() {
    if (!m_mesh || m_mesh->empty()) return;
    while (m_capacity < static_cast<int>(m_agents.size())) m_capacity *= 2;
    float maxRadius = std::max(0.1f, m_mesh->agentRadius());
    for (NavMeshAgent* a : m_agents) maxRadius = std::max(maxRadius, Usable(a->radius, 0));
    m_crowd = dtAllocCrowd();
    if (!m_crowd || !m_crowd->init(m_capacity, maxRadius, m_mesh->detour())) {
        Log::Error("navmesh: Detour could not create a crowd of {} agents", m_capacity);
        dtFreeCrowd(m_crowd);
        m_crowd = nullptr;
        return;
    }
    dtObstacleAvoidanceParams avoid;
    std::memcpy(&avoid, m_crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
    // Seven directions on two rings, refined twice: 30 velocity samples an agent, enough
    // for racers to pass each other cleanly. A third refinement and a wider neighbour
    // range (see SyncParams) made a pack of racers cost more per agent the bigger it got;
    // with these, bench-nav's cost per agent stays flat from 16 to 128 agents.
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    m_crowd->setObstacleAvoidanceParams(0, &avoid);
}

void NavigationSystem::Register(NavMeshAgent* agent) {
    agent->m_system = this;
    m_agents.push_back(agent);
    if (static_cast<int>(m_agents.size()) > m_capacity && m_crowd) {
        // Detour's crowd has a fixed size: start a larger one and put everyone back.
        m_capacity *= 2;
        Install(m_mesh);
        return;
    }
    FollowScenes();
    Place(*agent, agent->transform()->position() - Vec3::up * agent->baseOffset);
}

void NavigationSystem::Unregister(NavMeshAgent* agent) {
    Remove(*agent);
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), agent), m_agents.end());
    agent->m_system = nullptr;
}

const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavMeshAgent& agent) const {
    if (!m_crowd || agent.m_crowdIndex < 0) return nullptr;
    return m_crowd->getAgent(agent.m_crowdIndex);
}

Vector3 NavigationSystem::PlacementExtents(const NavMeshAgent& agent) const {
    float r = std::max(Usable(agent.radius, 0), m_mesh ? m_mesh->agentRadius() : 0.f);
    float h = std::max(Usable(agent.height, 0), m_mesh ? m_mesh->agentHeight() : 0.f);
    return Vector3(std::max(2.f * r, 1.f), std::max(h, 1.f), std::max(2.f * r, 1.f));
}

void NavigationSystem::SyncParams(NavMeshAgent& a) {
    if (a.m_crowdIndex < 0) return;
    const float values[] = {a.speed, a.acceleration, a.radius, a.height, a.angularSpeed, a.stoppingDistance};
    static const char* names[] = {"speed",  "acceleration", "radius",
                                  "height", "angularSpeed", "stoppingDistance"};
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(values[i]) || values[i] < 0) {
            if (!a.m_warnedParams)
                Log::Error("NavMeshAgent on \"{}\": {} must be a number of 0 or more, found {}; using 0",
                           a.name(), names[i], values[i]);
            a.m_warnedParams = true;
        }
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.01f, Usable(a.radius, 0));
    p.height = std::max(0.01f, Usable(a.height, 0));
    p.maxAcceleration = Usable(a.acceleration, 0);
    p.maxSpeed = a.isStopped ? 0.f : Usable(a.speed, 0);
    p.collisionQueryRange = p.radius * 8.f; // neighbours within 4 m at the usual 0.5 m radius
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance keeps an agent a radius away from the mesh's edges, so on the final approach
    // to a destination by a wall (every destination off the mesh ends at one) it would stall
    // short; the crowd's collision pass still keeps agents apart meanwhile.
    const dtCrowdAgent* ag = m_crowd->getAgent(a.m_crowdIndex);
    bool toEnd = false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == ag->targetRef &&
        CornerDistance(*ag, toEnd) < p.radius * 2 && toEnd)
        p.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &a;
    m_crowd->updateAgentParameters(a.m_crowdIndex, &p);
}

bool NavigationSystem::Place(NavMeshAgent& agent, const Vector3& feet) {
    if (!m_crowd || agent.m_crowdIndex >= 0) return agent.m_crowdIndex >= 0;
    NavMeshHit hit;
    if (!m_mesh->FindNearest(feet, PlacementExtents(agent), hit)) return false;
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = p.height = 0.5f; // SyncParams sets the real values at once
    int idx = m_crowd->addAgent(&hit.position.x, &p);
    if (idx < 0) return false;
    agent.m_crowdIndex = idx;
    agent.m_targetSent = false;
    agent.m_velocity = Vec3::zero;
    SyncParams(agent);
    Transform* t = agent.transform();
    t->position(hit.position + Vec3::up * agent.baseOffset);
    agent.m_transformVersion = t->version();
    if (agent.m_hasDestination && !agent.m_arrived) SendDestination(agent);
    return true;
}

void NavigationSystem::Remove(NavMeshAgent& agent) {
    if (m_crowd && agent.m_crowdIndex >= 0) m_crowd->removeAgent(agent.m_crowdIndex);
    agent.m_crowdIndex = -1;
    agent.m_targetSent = false;
    agent.m_velocity = Vec3::zero;
}

bool NavigationSystem::SendDestination(NavMeshAgent& agent) {
    agent.m_arrived = false;
    agent.m_targetSent = false;
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return false;
    // A destination off the mesh, or on a part of it the agent cannot walk to, becomes
    // the point nearest to it that the agent can reach.
    NavMeshHit hit;
    if (!m_mesh->FindNearestReachable(agent.m_destination, ag->corridor.getFirstPoly(), hit)) return false;
    agent.m_targetSent = m_crowd->requestMoveTarget(agent.m_crowdIndex, hit.polygon, &hit.position.x);
    return agent.m_targetSent;
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
    agent.m_hasDestination = false;
    agent.m_arrived = false;
    agent.m_targetSent = false;
    if (CrowdAgent(agent)) m_crowd->resetMoveTarget(agent.m_crowdIndex);
}

bool NavigationSystem::Warp(NavMeshAgent& agent, const Vector3& position) {
    NavMeshHit hit;
    if (!m_crowd || !m_mesh->FindNearest(position, PlacementExtents(agent), hit)) return false;
    Remove(agent);
    return Place(agent, hit.position);
}

bool NavigationSystem::FollowTransform(NavMeshAgent& agent) {
    // Someone else moved the object. A small move (a push, a body settling on the ground)
    // slides the agent over the mesh and keeps its path; a jump puts it down afresh there,
    // or takes it off the mesh when no mesh is near.
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    const Vector3 feet = agent.transform()->position() - Vec3::up * agent.baseOffset;
    const float moved = Distance(feet, V(ag->npos));
    agent.m_transformVersion = agent.transform()->version();
    if (moved < 1e-4f) return true;
    if (moved <= kSlideLimit && ag->corridor.movePosition(&feet.x, m_mesh->query(), m_crowd->getFilter(0))) {
        std::copy(ag->corridor.getPos(), ag->corridor.getPos() + 3, ag->npos);
        return true;
    }
    Remove(agent);
    return Place(agent, feet);
}

bool NavigationSystem::IsPending(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag || !agent.m_hasDestination || agent.m_arrived) return false;
    return !agent.m_targetSent || Pending(*ag);
}

bool NavigationSystem::HasValidPath(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    return ag && agent.m_hasDestination && !agent.m_arrived && agent.m_targetSent &&
           ag->targetState != DT_CROWDAGENT_TARGET_FAILED && ag->targetState != DT_CROWDAGENT_TARGET_NONE;
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& agent) const {
    if (!agent.m_hasDestination) return 0;
    if (agent.m_arrived) return agent.m_arrivedRemaining;
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag)
        return Distance(agent.transform()->position() - Vec3::up * agent.baseOffset, agent.m_destination);
    if (!agent.m_targetSent || Pending(*ag)) return Distance(V(ag->npos), V(ag->targetPos));
    return PolylineLength(PathCorners(agent));
}

Vector3 NavigationSystem::PathEnd(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag || !agent.m_targetSent || Pending(*ag)) return agent.m_destination;
    return V(ag->corridor.getTarget());
}

std::vector<Vector3> NavigationSystem::PathCorners(const NavMeshAgent& agent) const {
    std::vector<Vector3> corners;
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return corners;
    if (!HasValidPath(agent)) {
        corners.push_back(V(ag->npos));
        return corners;
    }
    const dtPathCorridor& c = ag->corridor;
    if (!m_mesh->StraightPath(V(ag->npos), V(c.getTarget()), c.getPath(), c.getPathCount(), corners))
        corners.assign({V(ag->npos), V(c.getTarget())});
    return corners;
}

void NavigationSystem::CheckArrival(NavMeshAgent& agent) {
    if (!agent.m_hasDestination || agent.m_arrived || !agent.m_targetSent) return;
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    // A corridor cut short (Detour keeps at most a few hundred polygons) ends before the
    // destination; the crowd extends it as the agent nears that end.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getLastPoly() != ag->targetRef) return;
    const float radius = std::max(Usable(agent.stoppingDistance, 0), kArriveEpsilon);
    bool toEnd = false;
    float left = CornerDistance(*ag, toEnd);
    // The corners only look a few turns ahead; when they fall short, measure the whole path.
    if (!toEnd && left <= radius) left = PolylineLength(PathCorners(agent));
    if (left > radius) return;
    m_crowd->resetMoveTarget(agent.m_crowdIndex);
    for (float* v : {ag->vel, ag->dvel, ag->nvel}) std::fill(v, v + 3, 0.f);
    agent.m_arrived = true;
    agent.m_arrivedRemaining = left;
}

void NavigationSystem::WriteBack(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return;
    agent.m_velocity = V(ag->vel);
    Transform* t = agent.transform();
    Vector3 pos = V(ag->npos) + Vec3::up * agent.baseOffset;
    if (t->position() != pos) t->position(pos);
    Vector3 flat(agent.m_velocity.x, 0, agent.m_velocity.z);
    if (agent.updateRotation && Magnitude(flat) > 0.1f) {
        Quaternion now = t->rotation();
        Quaternion next = RotateTowards(now, LookRotation(flat), Usable(agent.angularSpeed, 0) * dt);
        if (QuaternionAngle(now, next) > 0) t->rotation(next);
    }
    agent.m_transformVersion = t->version();
}

void NavigationSystem::Input() {
    if (debugDrawKey != KeyCode::None && Engine::Current().keyboard.GetKeyDown(debugDrawKey))
        debugDraw = !debugDraw;
}

void NavigationSystem::Navigate(float dt) {
    FollowScenes();
    Step(dt);
    if (debugDraw)
        if (auto* render = Engine::Current().FindSystem<RenderSystem>())
            m_debug.Draw(m_mesh, m_agents, *render);
}

void NavigationSystem::Step(float dt) {
    if (!m_crowd) return;
    for (NavMeshAgent* a : m_agents) {
        if (a->m_crowdIndex < 0) {
            Place(*a, a->transform()->position() - Vec3::up * a->baseOffset);
            continue;
        }
        if (a->transform()->version() != a->m_transformVersion && !FollowTransform(*a)) continue;
        SyncParams(*a);
    }
    if (!(dt > 0)) return;
    const float step = std::max(maxStep, 1e-4f);
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / step)), 1, std::max(1, maxSubsteps));
    const float h = std::min(dt / static_cast<float>(steps), step);
    for (int s = 0; s < steps; ++s) {
        m_crowd->update(h, nullptr);
        for (NavMeshAgent* a : m_agents)
            if (a->m_crowdIndex >= 0) CheckArrival(*a);
    }
    for (NavMeshAgent* a : m_agents) WriteBack(*a, h * static_cast<float>(steps));
}

} // namespace pea
