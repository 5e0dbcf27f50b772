#pragma once
// The navigation module: the current navigation mesh and the crowd of agents
// walking on it (Detour's crowd: path following, local steering and avoidance).
//
// Agents move in the Navigate phase of each frame (after Update, routines and
// the animators; before LateUpdate) by the frame's scaled time, so nothing
// moves while timeScale is 0. A long frame is cut into crowd steps of at most
// `maxStep` seconds, so agents keep their spacing however long the frame was.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <memory>
#include <string>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;

namespace pea {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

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

    void Navigate(float dt) override;

    /// The agents currently enabled, in the order they were enabled.
    const std::vector<NavMeshAgent*>& agents() const { return m_agents; }
    /// Detour's crowd (null while there is no usable mesh); for tools and benchmarks.
    dtCrowd* crowd() const { return m_crowd; }

    // Called by NavMeshAgent.
    void Register(NavMeshAgent* agent);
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
    bool Adopt(const NavMeshData& data, std::string why);
    void RebuildCrowd();
    bool Place(NavMeshAgent& agent, const Vector3& feet);
    void Remove(NavMeshAgent& agent);
    void SyncParams(NavMeshAgent& agent);
    void CheckArrival(NavMeshAgent& agent);
    void WriteBack(NavMeshAgent& agent, float dt);
    Vector3 PlacementExtents(const NavMeshAgent& agent) const;
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;

    std::shared_ptr<NavMesh> m_mesh;
    dtCrowd* m_crowd = nullptr;
    int m_capacity = 64;
    std::vector<NavMeshAgent*> m_agents;
};

} // namespace pea
