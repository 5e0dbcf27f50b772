#pragma once
// The navigation module: the current navigation mesh and the crowd of agents
// walking on it (Detour's crowd: path following, local steering and avoidance).
//
// Agents move in the Navigate phase of each frame (after Update, routines and
// the animators; before LateUpdate) by the frame's scaled time, so nothing
// moves while timeScale is 0. A long frame is cut into crowd steps of at most
// `maxStep` seconds, so agents keep their spacing however long the frame was.
#include "engine/core/EngineSystem.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavDebugDraw.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <memory>
#include <string>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;

namespace pea {

class NavMeshAgent;
class NavMeshSettings;
class Scene;

class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    /// The mesh follows the loaded scenes: whenever the set of loaded scenes changes while an
    /// agent or a NavMeshSettings of a loaded scene is enabled, it is baked (or taken from the cache) from
    /// the walkable static colliders of every loaded scene, at the next agent enabled or Navigate. Colliders
    /// switched on or off later in a scene's life do not rebake by themselves: call RebakeScenes. Bake,
    /// BakeOrLoad and SetNavMesh turn this off; RebakeScenes turns it on.
    bool bakeFromScenes = true;
    /// Gathers the loaded scenes' walkable geometry now and rebakes if it changed since the last bake.
    /// Returns whether the mesh has any walkable polygon.
    bool RebakeScenes();

    /// Bakes a mesh from world-space triangles (three corners each) and makes it current.
    /// With nothing walkable the mesh is empty, one error line says why, and agents stay off it.
    /// Returns whether the mesh has any walkable polygon.
    bool Bake(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& settings);
    /// Like Bake, but takes the mesh from the cache when this input was baked before, and
    /// stores bakes that took at least `cacheMinBakeSeconds`.
    bool BakeOrLoad(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& settings);
    /// Folder of cached bakes ("" turns the cache off); NavMeshCache::DefaultFolder() at first.
    std::string cacheFolder;
    /// Bakes quicker than this (seconds of real time) are not worth a file.
    float cacheMinBakeSeconds = 0.05f;
    /// Makes `mesh` current (null for none); agents are placed on it again from where they stand.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    /// The current mesh, or null before the first bake.
    const NavMesh* navMesh() const { return m_mesh.get(); }

    /// Longest crowd step in scaled seconds, and the most steps one frame runs (time beyond is dropped).
    float maxStep = 1.f / 30.f;
    int maxSubsteps = 10;

    /// Draws the mesh and the agents' paths through the renderer each frame (see NavDebugDraw).
    bool debugDraw = false;
    /// Toggles debugDraw when pressed (KeyCode::None: no key).
    KeyCode debugDrawKey = KeyCode::F8;

    void Input() override;
    void Navigate(float dt) override;

    /// The agents currently enabled, in the order they were enabled.
    const std::vector<NavMeshAgent*>& agents() const { return m_agents; }
    /// Detour's crowd (null while there is no usable mesh); for tools and benchmarks.
    dtCrowd* crowd() const { return m_crowd; }

    // Called by NavMeshAgent.
    void Register(NavMeshAgent* agent);
    void AddSettings(NavMeshSettings* settings);
    void RemoveSettings(NavMeshSettings* settings);
    void Unregister(NavMeshAgent* agent);
    bool SendDestination(NavMeshAgent& agent);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const Vector3& position);
    bool IsPending(const NavMeshAgent& agent) const;
    bool HasValidPath(const NavMeshAgent& agent) const;
    float RemainingDistance(const NavMeshAgent& agent) const;
    Vector3 PathEnd(const NavMeshAgent& agent) const;
    std::vector<Vector3> PathCorners(const NavMeshAgent& agent) const;

private:
    // The mesh cached for `key`, installed; false when there is none or it is unusable
    // (then deleted, with one line).
    bool AdoptCached(uint64_t key, const std::string& source);
    bool Adopt(const NavMeshData& data, std::string why, const std::string& source);
    bool BakeOrLoadFor(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& settings,
                       const std::string& source);
    void Install(std::shared_ptr<NavMesh> mesh);
    void FollowScenes();
    void Step(float dt);
    void RebuildCrowd();
    bool Place(NavMeshAgent& agent, const Vector3& feet);
    void Remove(NavMeshAgent& agent);
    void SyncParams(NavMeshAgent& agent);
    void CheckArrival(NavMeshAgent& agent);
    bool FollowTransform(NavMeshAgent& agent);
    void WriteBack(NavMeshAgent& agent, float dt);
    Vector3 PlacementExtents(const NavMeshAgent& agent) const;
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;

    std::shared_ptr<NavMesh> m_mesh;
    dtCrowd* m_crowd = nullptr;
    int m_capacity = 64;
    std::vector<NavMeshAgent*> m_agents;
    NavDebugDraw m_debug;
    std::vector<Ref<NavMeshSettings>> m_settings;
    bool m_settingsChanged = false;
    std::vector<int> m_bakedScenes;  // handles of the scenes the current mesh was baked from
    std::vector<Scene*> m_scenes;    // scratch of FollowScenes
    std::vector<int> m_sceneHandles; // scratch of FollowScenes
    uint64_t m_bakedKey = 0;         // input hash of the current scene bake (0: none)
};

} // namespace pea
