#include "game/bot/AutoPilot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/levels/PeaLevel.h"
#include "game/levels/TPDoor.h"
#include "game/player/Joystick.h"
#include "game/player/LookJoystick.h"
#include "game/player/Player.h"
#include "game/props/MagicCube.h"
#include "game/props/Pea.h"
#include "game/props/SplitPea.h"
#include "game/race/RaceLevel.h"
#include "game/race/TargetPos.h"
#include "game/traps/AutoMoveFloor.h"
#include "game/traps/HideFloor.h"
#include "game/traps/LaserTrap.h"
#include "game/traps/Rocket.h"
#include "game/traps/Shell.h"
#include "game/traps/Switch.h"
#include "game/ui/ControllerPanel.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace pea {

namespace {

// Finger ids the bot presses with: far from the mouse (-1) and from real fingers.
constexpr int kLookFinger = 901;

/// Ground probes see what the feet can stand on: no triggers, no player, no racers' paths.
int SolidMask() {
    int mask = Physics::DefaultRaycastLayers;
    for (const char* name : {"UI", "Player", "PlayerSensor", "Trigger", "RacerPath"}) {
        int layer = LayerMask::NameToLayer(name);
        if (layer >= 0) mask &= ~(1 << layer);
    }
    return mask;
}

/// Straight down from `from` for at most `reach` metres onto what the feet can stand on.
bool Below(const Vector3& from, float reach, RaycastHit& hit) {
    return Physics::Raycast(from, Vec3::down, hit, reach, SolidMask(), QueryTriggerInteraction::Ignore);
}

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
float FlatDistance(const Vector3& a, const Vector3& b) { return glm::length(Flat(b - a)); }
float Yaw(const Vector3& v) { return std::atan2(v.x, v.z); }
float Wrap(float a) {
    while (a > glm::pi<float>()) a -= 2 * glm::pi<float>();
    while (a < -glm::pi<float>()) a += 2 * glm::pi<float>();
    return a;
}

const NavMesh* Mesh() {
    Engine* e = Engine::TryCurrent();
    return e ? e->System<NavigationSystem>().navMesh() : nullptr;
}

// The thresholds below come from game/player/PlayerMetrics.md: 6 m/s, a jump
// rises 1.6 m and carries 4.8 m, steps up to 0.39 m are walked.
constexpr float kWalkableStep = 0.35f;
constexpr float kJumpableStep = 1.85f;
constexpr float kProbeAhead = 1.1f;
// How near an edge the button goes down for a gap (the push comes 0.2 m on), so a
// running jump carries close to its 5 m.
constexpr float kEdgeProbe = 0.55f;
// With nothing within a jump from there, it edges on to this near the edge (at a
// creep, a fifth of its speed) before it waits or jumps.
constexpr float kEdgeCreep = 0.3f;
constexpr float kCreepStick = 0.2f;
// A goal this far above the feet while they fall (down a shaft, not a jump's way down) is passed.
constexpr float kFallenPast = 2.5f;
constexpr float kReached = 0.7f;
// Metres before a beam at which the button goes down: the feet are above it from
// about 1.1 m to 3.7 m past the push, which comes 0.2 m past the button.
constexpr float kHopFrom = 2.6f;
// Farthest landing, from the feet at the press, a jump is sure to reach (4.8 m carry
// from the push, some margin).
constexpr float kLandingReach = 4.65f;
// How far past the near edge of a landing the jump aims.
constexpr float kLandingPast = 1.2f;
constexpr float kLongestEdgeWait = 15.f;
// Coming down, the stick lets go when the floor below ends this close ahead.
constexpr float kStopShort = 0.8f;
// A shell touching the bean leaves a shock wave: its trigger (0.45 m) and the body
// (0.44 m) must not meet, so its path is kept this far off, this far ahead in time.
constexpr float kShellClear = 1.4f;
constexpr float kShellLookAhead = 1.2f;
// How far a rocket's blast throws the bean (about 7 m): an edge nearer than this the
// way it would throw is backed away from while the rocket comes.
constexpr float kRocketThrow = 9.f;
constexpr float kRocketNear = 14.f;
constexpr float kFinishRadius = 0.8f; // the finish line lies 0.5-1.5 m before the point
constexpr float kGiveUpAfter = 8.f;   // seconds without getting nearer to the goal
constexpr float kRetryBeanAfter = 30.f;
constexpr float kNearbyBean = 45.f;
constexpr float kFartherBean = 130.f;
// A bean that comes back after it is taken is not farmed: the bot leaves it this long.
constexpr float kRetakeBeanAfter = 60.f;
constexpr float kRetryDoorAfter = 120.f;
constexpr float kNearbyDoor = 100.f;
// The novice: how late it notices a hazard, how long it remembers one it saw,
// how far its presses scatter either way, and its steering's wander (a fresh
// angle every half second of game time, so frame rate changes nothing).
constexpr float kNoticeDelay = 0.25f;
constexpr float kRememberHazard = 2.f;
constexpr float kPressScatter = 0.1f;
constexpr float kWanderDegrees = 10.f;
constexpr float kWanderPeriod = 0.5f;

} // namespace

AutoPilot::AutoPilot(int seed, BotSkill skill, std::function<void(const std::string&)> trace)
    : m_skill(skill), m_rng(static_cast<uint32_t>(seed)),
      m_handRng(static_cast<uint32_t>(seed) ^ 0x9e3779b9u), m_trace(std::move(trace)) {
    m_lane = std::uniform_real_distribution<float>(-3.f, 3.f)(m_rng);
}

void AutoPilot::Reset() {
    m_hasGoal = false;
    m_path.clear();
    m_skip.clear();
    m_pressed.clear();
    m_seenMaps.clear();
    m_atFinish = false;
    m_slowTime = 0;
    m_jumpCooldown = 0;
    m_seen.clear();
    m_pressing = false;
}

bool AutoPilot::Noticed(const void* hazard) const {
    if (m_skill == BotSkill::expert) return true;
    auto [it, fresh] = m_seen.try_emplace(hazard, m_clock, m_clock);
    if (!fresh && it->second.second < m_clock - kRememberHazard) it->second.first = m_clock; // seen anew
    it->second.second = m_clock;
    return m_clock - it->second.first >= kNoticeDelay;
}

bool AutoPilot::NoviceTiming(bool wanted, const Player& player) {
    if (!m_pressing) {
        if (!wanted) return false;
        m_pressing = true;
        // Decided a tenth of a second ahead of the moment (see Step), pressed up to
        // two tenths later: up to 0.1 s early or late.
        m_pressIn = std::uniform_real_distribution<float>(0.f, 2 * kPressScatter)(m_handRng);
    }
    if (m_pressIn > 0) return false;
    m_pressing = false;
    return player.IsOnGround || player.infiJumpTime > 0; // too late: the edge is behind
}

void AutoPilot::Wander(float dt) {
    if (m_skill != BotSkill::novice) return;
    for (m_wanderClock -= dt; m_wanderClock <= 0; m_wanderClock += kWanderPeriod)
        m_wander =
            glm::radians(std::uniform_real_distribution<float>(-kWanderDegrees, kWanderDegrees)(m_handRng));
}

void AutoPilot::Trace(const std::string& line) const {
    if (m_trace) m_trace(line);
}

void AutoPilot::GiveUp(const std::string& why) {
    Trace(fmt::format("autoplay: gave up on {} ({})", m_goal.what, why));
    ++m_givenUp;
    if (m_goal.object) m_skip[m_goal.object] = m_clock + kRetryBeanAfter;
    m_hasGoal = false;
}

bool AutoPilot::ChooseGoal(Player& player) {
    LevelBase* level = GameManager::instance ? GameManager::instance->nowLevel.get() : nullptr;
    if (!level) return false;
    Vector3 feet = player.transform()->position();
    Goal best;
    bool found = false;
    if (auto* race = dynamic_cast<RaceLevel*>(level)) {
        if (auto* last = race->StageList(5); last && !last->empty() && (*last)[0]) {
            // Each seed runs its own lane, so seeds meet the belts and cannons differently.
            best.point = (*last)[0]->transform()->position() + Vector3(m_lane, 0, 0);
            best.what = fmt::format("the finish (lane {:+.1f} m)", m_lane);
            found = true;
        }
    } else {
        float bestScore = std::numeric_limits<float>::max();
        // Falling (a drop down a shaft): what is above is out of reach for now.
        const bool falling = !player.IsOnGround && feet.y < m_lastFeet.y - 0.01f;
        float reach = kNearbyBean;
        auto consider = [&](const GameObject* go, const char* kind, float extra) {
            if (!go->activeInHierarchy()) return;
            if (auto it = m_skip.find(go); it != m_skip.end() && it->second > m_clock) return;
            Vector3 at = go->transform()->position();
            // Height costs extra: things on the same floor come first.
            // Things of another of the hub's maps lie far off: out of reach from here.
            if (FlatDistance(feet, at) > reach || std::abs(at.y - feet.y) > 8) return;
            if (falling && at.y > feet.y + kFallenPast) return;
            float score = FlatDistance(feet, at) + 3 * std::abs(at.y - feet.y) + extra;
            if (score < bestScore) {
                bestScore = score;
                best.point = at;
                best.object = go;
                best.onObject = true;
                best.what =
                    fmt::format("{} {} at ({:.1f}, {:.1f}, {:.1f})", kind, go->name(), at.x, at.y, at.z);
                found = true;
            }
        };
        for (Pea* pea : FindObjectsOfType<Pea>()) consider(pea->gameObject(), "bean", 0);
        // A split bean scores nothing itself but lets out the beans around it.
        for (SplitPea* split : FindObjectsOfType<SplitPea>())
            if (!split->isInvoke) consider(split->gameObject(), "bean", 0);
        // A magic cube opens a map: worth a few metres' detour.
        for (MagicCube* cube : FindObjectsOfType<MagicCube>()) consider(cube->gameObject(), "cube", -6);
        // A floor switch not yet down may start a machine that gives beans; each is tried once.
        for (Switch* sw : FindObjectsOfType<Switch>())
            if (!sw->switchState && !m_pressed.count(sw->gameObject()))
                consider(sw->gameObject(), "switch", 6);
        // Nothing near (a revive far back): beans farther along the same map, those that stay taken.
        if (!found && !dynamic_cast<PeaLevel*>(level)) {
            reach = kFartherBean;
            for (Pea* pea : FindObjectsOfType<Pea>())
                if (pea->thisType != PropType::RevivePea && pea->thisType != PropType::InfinityJumpPea)
                    consider(pea->gameObject(), "bean", 0);
        }
    }
    // Nothing left here: a door to another map, the nearest not tried lately. In the hub a
    // sub-map's door leads back to the plaza, and the plaza's doors lead to open maps not
    // seen yet (a lock shows on the door; seen maps again only when nothing else is open).
    auto* hub = dynamic_cast<PeaLevel*>(level);
    if (!found && !dynamic_cast<RaceLevel*>(level)) {
        float bestDistance = std::numeric_limits<float>::max();
        const bool onPlaza = hub && hub->nowMap() == MapType::MainMap;
        bool unseenOpen = false;
        if (hub && onPlaza)
            for (auto& [map, open] : hub->mapLockedDic)
                if (open && map != MapType::RewardMap && !m_seenMaps.count(map)) unseenOpen = true;
        for (TPDoor* door : FindObjectsOfType<TPDoor>()) {
            const GameObject* go = door->gameObject();
            if (auto it = m_skip.find(go); it != m_skip.end() && it->second > m_clock) continue;
            Vector3 at = door->transform()->position();
            if (FlatDistance(feet, at) > kNearbyDoor) continue; // another map's door
            if (hub && !onPlaza && door->targetMap != MapType::MainMap) continue;
            if (hub && onPlaza) {
                auto open = hub->mapLockedDic.find(door->targetMap);
                if (open == hub->mapLockedDic.end() || !open->second) continue;
                if (door->targetMap == MapType::RewardMap) continue; // the level's end takes care of it
                if (unseenOpen && m_seenMaps.count(door->targetMap)) continue;
            }
            float d = FlatDistance(feet, at) + 3 * std::abs(at.y - feet.y);
            if (d < bestDistance) {
                bestDistance = d;
                best.point = at;
                best.object = go;
                best.onObject = true;
                best.what = fmt::format("door {} to {}", go->name(), EnumName(door->targetMap));
                found = true;
            }
        }
    }
    if (!found) {
        if (!m_idle) Trace("autoplay: nothing left to aim for");
        m_idle = true;
        return false;
    }
    m_idle = false;
    m_goal = best;
    m_hasGoal = true;
    m_goalTime = 0;
    m_bestDistance = FlatDistance(feet, best.point);
    m_sinceBetter = 0;
    m_replanIn = 0;
    Trace(fmt::format("autoplay: aiming for {}, {:.1f} m away from ({:.1f}, {:.1f}, {:.1f})", best.what,
                      m_bestDistance, feet.x, feet.y, feet.z));
    return true;
}

Vector3 AutoPilot::NextWaypoint(const Vector3& feet) {
    if (m_replanIn <= 0) {
        m_replanIn = 0.5f;
        // In the air or off the mesh the old path still holds; a search from far
        // off the mesh is slow and lands anywhere.
        NavMeshHit here;
        const NavMesh* mesh = Mesh();
        if (mesh && !mesh->empty() && mesh->FindNearest(feet, {1.5f, 2.f, 1.5f}, here)) {
            bool partial = false;
            m_corner = 0;
            if (!mesh->CalculatePath(here.position, m_goal.point, m_path, &partial)) m_path.clear();
        }
    }
    while (m_corner < m_path.size() && FlatDistance(feet, m_path[m_corner]) < kReached) ++m_corner;
    // Past the path's end (or with no mesh) the goal itself is the aim.
    return m_corner < m_path.size() ? m_path[m_corner] : m_goal.point;
}

bool AutoPilot::HazardAhead(const Vector3& feet, const Vector3& dir, float reach) const {
    // The novice sees a beam from a little farther off than it acts on, so one met
    // at a run is known in time; one that shows close by is known late.
    const float sight = m_skill == BotSkill::novice ? reach + m_speed * kNoticeDelay + 0.5f : reach;
    // A laser's beam stands 1 m above its posts' feet; the race's sunken ones lower.
    for (float h = 0.2f; h < 1.15f; h += 0.1f) // a beam is 0.12 m thick
        for (const RaycastHit& hit :
             Physics::RaycastAll(feet + Vector3(0, h, 0), dir, sight, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide))
            if (const LaserTrap* laser = hit.collider ? hit.collider->GetComponent<LaserTrap>() : nullptr)
                if (Noticed(laser) && hit.distance <= reach) return true;
    return false;
}

namespace {
// A vanishing tile that has begun to go (yellow, red): it will not be there to stand on.
// A gone one has no collider and is not hit at all.
const HideFloor* Going(const RaycastHit& hit) {
    auto* tile = hit.collider ? hit.collider->GetComponent<HideFloor>() : nullptr;
    return tile && tile->ischanging ? tile : nullptr;
}

// A ferry is boarded when it stands at the edge, never leapt for on its way.
bool MovingFloor(const RaycastHit& hit) {
    if (!hit.collider) return false;
    auto* floor = hit.collider->GetComponentInParent<AutoMoveFloor>();
    return floor && glm::length(floor->moveFollowSpeed) > 0.01f;
}
} // namespace

bool AutoPilot::Floor(const RaycastHit& hit) const {
    const HideFloor* going = Going(hit);
    return !going || going == m_underTile || !Noticed(going);
}

bool AutoPilot::LandingAhead(const Vector3& feet, const Vector3& dir) {
    RaycastHit hit;
    for (float d = 1.f; d <= kLandingReach + m_lead; d += 0.25f)
        if (Below(feet + dir * d + Vector3(0, 1.2f, 0), 3.f, hit) && hit.point.y > feet.y - 1.5f &&
            !MovingFloor(hit) && Floor(hit)) {
            // A ferry at rest with the goal beyond it: aim the jump a little past the near
            // edge, and no farther than the middle of the ferry along the way, so a jump that
            // carries 4.8 m does not overshoot it. Elsewhere the goal is the aim.
            const float toGoal = m_hasGoal ? FlatDistance(feet, m_goal.point) : 0.f;
            m_landingSet = toGoal > d + 2 * kLandingPast && hit.collider &&
                           hit.collider->GetComponentInParent<AutoMoveFloor>();
            if (m_landingSet) {
                float far = d;
                RaycastHit on;
                while (far < d + 2 * kLandingPast &&
                       Below(feet + dir * (far + 0.25f) + Vector3(0, 1.2f, 0), 3.f, on) &&
                       std::abs(on.point.y - hit.point.y) < 0.5f)
                    far += 0.25f;
                m_landing = feet + dir * std::min(d + kLandingPast, (d + far) / 2);
            }
            return true;
        }
    return false;
}

bool AutoPilot::FirmFloorNear(const Vector3& feet, const Vector3& dir) const {
    RaycastHit hit;
    for (float d : {1.1f, 1.8f, 2.5f})
        if (Below(feet + dir * d + Vector3(0, 0.6f, 0), 2.f, hit) && hit.collider &&
            !hit.collider->GetComponentInParent<AutoMoveFloor>() && Floor(hit))
            return true;
    return false;
}

bool AutoPilot::SafeDrop(const Vector3& feet, const Vector3& dir) const {
    // Worth stepping off only toward a goal well below, onto a floor above the death
    // height, with no laser in the fall's column.
    if (!m_hasGoal || m_goal.point.y > feet.y - 2) return false;
    Vector3 from = feet + dir * kProbeAhead + Vector3(0, 0.6f, 0);
    RaycastHit hit;
    if (!Below(from, 60.f, hit) || hit.point.y < -0.4f || MovingFloor(hit) || !Floor(hit)) return false;
    for (const RaycastHit& h :
         Physics::RaycastAll(from, Vec3::down, from.y - hit.point.y, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Collide))
        if (h.collider && h.collider->GetComponent<LaserTrap>()) return false;
    return true;
}

float AutoPilot::ShellClearance(const Vector3& feet, const Vector3& move) const {
    float nearest = std::numeric_limits<float>::max();
    for (const auto& [at, velocity] : m_shells)
        for (float t = 0; t <= kShellLookAhead; t += 1.f / 30)
            nearest = std::min(nearest, FlatDistance(feet + move * t, at + velocity * t));
    return nearest;
}

bool AutoPilot::DodgeShells(Player& player, const Vector3& feet, Vector3& dir) {
    m_shells.clear();
    for (Shell* shell : FindObjectsOfType<Shell>()) {
        const Rigidbody* body = shell->thisRigd.get();
        if (!body) continue;
        Vector3 at = shell->transform()->position(), v = Flat(body->velocity());
        // Shells that have stopped, fly over or roll below the bean's reach are no matter.
        if (glm::length(v) < 2 || at.y > feet.y + 1.8f || at.y < feet.y - 1) continue;
        if (FlatDistance(feet, at) > glm::length(v) * kShellLookAhead + 8) continue;
        if (!Noticed(shell)) continue;
        m_shells.push_back({at, v});
    }
    const float speed = player.moveSpeed * player.moveSpeedRatio;
    if (m_shells.empty() || ShellClearance(feet, dir * speed) >= kShellClear) return false;
    // The way nearest the one wanted that keeps clear and stays on floor; standing still
    // is one; failing all, the one that keeps farthest off.
    const Vector3 across(dir.z, 0, -dir.x);
    const Vector3 ways[] = {
        glm::normalize(dir + across),  glm::normalize(dir - across),  Vector3(0), across, -across,
        glm::normalize(-dir + across), glm::normalize(-dir - across), -dir};
    Vector3 best = dir;
    float bestClear = ShellClearance(feet, dir * speed);
    bool bestSafe = false;
    for (const Vector3& way : ways) {
        bool still = glm::length(way) < 0.5f;
        if (!still) {
            RaycastHit hit;
            bool floor = true;
            for (float d : {0.7f, 1.4f})
                floor = floor && Below(feet + way * d + Vector3(0, 0.6f, 0), 1.5f, hit) && Floor(hit) &&
                        !MovingFloor(hit);
            if (!floor) continue;
        }
        const float clear = ShellClearance(feet, way * speed);
        if (clear >= kShellClear) {
            best = way;
            bestSafe = true;
            break;
        }
        if (clear > bestClear) {
            best = way;
            bestClear = clear;
        }
    }
    if (!m_dodging)
        Trace(fmt::format("autoplay: a shell is coming: {}",
                          !bestSafe                  ? "no clear way, keeping as far off as can be"
                          : glm::length(best) < 0.5f ? "standing still"
                                                     : "stepping aside"));
    dir = best;
    return true;
}

bool AutoPilot::EdgeAlong(const Vector3& feet, const Vector3& way, float reach) const {
    RaycastHit hit;
    for (float d = 1; d <= reach; d += 1)
        if (!Below(feet + way * d + Vector3(0, 0.6f, 0), 2.5f, hit) || !Floor(hit)) return true;
    return false;
}

bool AutoPilot::BraceForRocket(const Vector3& feet, Vector3& dir) {
    for (Rocket* rocket : FindObjectsOfType<Rocket>()) {
        if (rocket->nowState != RocketState::瞄准 && rocket->nowState != RocketState::追踪) continue;
        if (!Noticed(rocket)) continue;
        const Vector3 at = rocket->transform()->position();
        Vector3 push = Flat(feet - at);
        if (glm::length(at - feet) > kRocketNear || glm::length(push) < 0.1f) continue;
        push = glm::normalize(push);
        // The blast throws the bean away from the rocket: not toward an edge near that way.
        if (!EdgeAlong(feet, push, kRocketThrow) || EdgeAlong(feet, -push, 1.5f)) continue;
        if (!m_bracing) Trace("autoplay: a rocket is coming with an edge behind: backing away from it");
        dir = -push;
        return true;
    }
    return false;
}

bool AutoPilot::ShouldJump(Player& player, const Vector3& feet, const Vector3& dir, const Vector3& waypoint) {
    m_waitAtEdge = false;
    m_creep = false;
    if (!player.IsOnGround || m_jumpCooldown > 0) return false;
    // Riding a ferry on its way: stand still until it docks, firm floor a step or two ahead. A
    // leap from a moving floor leaves its carry behind and falls short.
    RaycastHit under;
    if (Below(feet + Vector3(0, 0.3f, 0), 1.f, under) && MovingFloor(under) && !FirmFloorNear(feet, dir)) {
        m_waitAtEdge = true;
        return false;
    }
    // The goal hangs overhead (a bean on a jump's arc, a cube on a plinth): jump for it.
    if (m_goal.object && FlatDistance(feet, m_goal.point) < 1.6f && m_goal.point.y - feet.y > 0.6f &&
        m_goal.point.y - feet.y < kJumpableStep)
        return true;
    // A gap or a drop ahead: nothing solid under the next step. Jump when there is
    // ground to land on within a jump; step off toward a goal far below when the fall
    // is clear; otherwise wait at the edge for a ferry.
    Vector3 probe = feet + dir * (kEdgeProbe + m_lead) + Vector3(0, 0.6f, 0);
    RaycastHit hit;
    // A vanishing tile on its way out is no floor: wait for it to come back, or jump past it.
    if (!Below(probe, 2.0f, hit) || !Floor(hit)) {
        if (LandingAhead(feet, dir)) return true;
        if (SafeDrop(feet, dir)) return false;
        // Not at the very edge yet: on slowly, so a jump from there has its whole length.
        if (Below(feet + dir * kEdgeCreep + Vector3(0, 0.6f, 0), 2.0f, hit) && Floor(hit)) {
            m_creep = true;
            return false;
        }
        m_waitAtEdge = true;
        return false;
    }
    // A laser beam across the way, low enough to hop: jump early enough that the
    // feet are at the top of the arc above it.
    // Slowed (sand), the arc is shorter: the button goes down nearer the beam.
    if (HazardAhead(feet, dir, std::clamp(m_speed * 0.45f, 1.3f, kHopFrom) + m_lead)) return true;
    // A step too high to walk, close ahead.
    float rise = waypoint.y - feet.y;
    if (rise > kWalkableStep && rise < kJumpableStep && FlatDistance(feet, waypoint) < 2.5f) return true;
    if (player.frontObstruct) return true;
    // Held against something: the stick is down but the bean hardly moves.
    return m_slowTime > 0.4f;
}

void AutoPilot::Steer(ControllerPanel& hud, Player& player, const Vector3& dir) {
    Joystick* stick = hud.moveJoystick.get();
    if (!stick || !player.cameraHoriRotT) return;
    Vector3 f = Flat(player.cameraHoriRotT->forward()), r = Flat(player.cameraHoriRotT->right());
    if (glm::length(f) < 1e-3f || glm::length(r) < 1e-3f) return;
    f = glm::normalize(f);
    r = glm::normalize(r);
    const float c = std::cos(m_wander), s = std::sin(m_wander);
    const Vector3 way(dir.x * c + dir.z * s, 0, dir.z * c - dir.x * s);
    Vector2 v(glm::dot(way, r), glm::dot(way, f));
    if (glm::length(v) > 1) v = glm::normalize(v);
    HoldStick(v);
}

void AutoPilot::HoldStick(Vector2 v) {
    // The bot's thumb is a gamepad's left stick: the HUD reads it through the
    // player's key and pad mapping in the physics step, as it reads anyone's.
    // The push is scaled past the player's dead zone so the stick gets `v` itself.
    Engine& engine = Engine::Current();
    float dead = engine.controls.settings.deadZone, length = glm::length(v);
    Vector2 raw = length > 0 ? v / length * (dead + length * (1 - dead)) : Vector2(0);
    engine.gamepad.connected = true;
    engine.gamepad.SetLeftStick(raw);
    m_stickHeld = length > 0;
}

void AutoPilot::Look(ControllerPanel& hud, Player& player, const Vector3& dir) {
    LookJoystick* pad = hud.rotJoystick.get();
    if (!pad || !player.cameraHoriRotT) return;
    float error = Wrap(Yaw(dir) - Yaw(Flat(player.cameraHoriRotT->forward())));
    float degrees = glm::degrees(error);
    if (std::abs(degrees) < 15) {
        if (m_lookHeld) {
            PointerEventData up;
            up.pointerId = kLookFinger;
            up.position = m_lookFinger;
            pad->OnPointerUp(up);
            m_lookHeld = false;
        }
        return;
    }
    PointerEventData e;
    e.pointerId = kLookFinger;
    if (!m_lookHeld || !pad->touched) {
        m_lookFinger = Vector2(4, 4);
        e.position = m_lookFinger;
        pad->OnPointerDown(e);
        m_lookHeld = true;
    }
    // A swipe of up to 10 pixels a sixtieth of a second turns the camera at full
    // rate; a longer frame carries the finger farther.
    float pixels = std::clamp(degrees / 4, -10.f, 10.f);
    if (std::abs(pixels) < 1.5f) pixels = pixels < 0 ? -1.5f : 1.5f;
    pixels *= std::max(1.f, Time::unscaledDeltaTime() * 60.f);
    m_lookFinger.x += pixels;
    e.position = m_lookFinger;
    e.delta = Vector2(pixels, 0);
    pad->OnDrag(e);
}

void AutoPilot::Release(ControllerPanel& hud) {
    if (m_stickHeld) HoldStick(Vector2(0));
    if (m_lookHeld && hud.rotJoystick) {
        PointerEventData up;
        up.pointerId = kLookFinger;
        up.position = m_lookFinger;
        hud.rotJoystick->OnPointerUp(up);
    }
    m_lookHeld = false;
}

void AutoPilot::Step(ControllerPanel& hud, Player& player) {
    const float dt = Time::deltaTime();
    m_clock += dt;
    m_replanIn -= dt;
    m_jumpCooldown -= dt;
    m_pressIn -= dt;
    // The push comes two frames after the press (and the press up to a frame after the
    // moment): longer frames than a sixtieth carry the bean that much farther first.
    m_lead = m_speed * 2.5f * std::max(0.f, dt - 1.f / 60);
    Wander(dt);
    for (auto it = m_seen.begin(); it != m_seen.end();)
        it = it->second.second < m_clock - kRememberHazard ? m_seen.erase(it) : std::next(it);
    Vector3 feet = player.transform()->position();
    if (auto* hub =
            GameManager::instance ? dynamic_cast<PeaLevel*>(GameManager::instance->nowLevel.get()) : nullptr)
        m_seenMaps.insert(hub->nowMap());

    // A door (or a revive) carried the bean elsewhere: the old goal belongs to the old place.
    if (FlatDistance(m_lastFeet, feet) > 8) {
        if (m_hasGoal && m_goal.object && m_goal.what.rfind("door", 0) == 0) {
            Trace(fmt::format("autoplay: went through {}", m_goal.what));
            m_skip[m_goal.object] = m_clock + kRetryDoorAfter;
        }
        m_lastFeet = feet;
        m_hasGoal = false;
        m_path.clear();
        return;
    }
    if (!m_hasGoal && !ChooseGoal(player)) {
        Release(hud);
        return;
    }
    // Dropping past the goal: it is above now, out of reach until the bean stands again.
    if (m_hasGoal && m_goal.object && !player.IsOnGround && feet.y < m_lastFeet.y - 0.01f &&
        m_goal.point.y > feet.y + kFallenPast) {
        Trace(fmt::format("autoplay: fell past {}", m_goal.what));
        m_skip[m_goal.object] = m_clock + kRetryBeanAfter;
        m_hasGoal = false;
        if (!ChooseGoal(player)) {
            Release(hud);
            return;
        }
    }
    // A bean someone else ate (or that vanished) is no goal any more.
    if (m_goal.onObject && (!m_goal.object || !m_goal.object->activeInHierarchy())) {
        if (m_goal.object) m_skip[m_goal.object.get()] = m_clock + kRetakeBeanAfter;
        m_hasGoal = false;
        if (!ChooseGoal(player)) {
            Release(hud);
            return;
        }
    }
    float distance = FlatDistance(feet, m_goal.point);
    if (!m_goal.onObject && distance < kFinishRadius && std::abs(feet.y - m_goal.point.y) < 2) {
        if (!m_atFinish) Trace("autoplay: at the finish");
        m_atFinish = true;
        Release(hud);
        return;
    }
    if (m_goal.what.rfind("switch", 0) == 0 && distance < kReached && std::abs(feet.y - m_goal.point.y) < 1) {
        Trace(fmt::format("autoplay: pressed {}", m_goal.what));
        m_pressed.insert(m_goal.object.get());
        m_hasGoal = false;
        return;
    }
    m_goalTime += dt;
    if (distance < m_bestDistance - 0.5f) {
        m_bestDistance = distance;
        m_sinceBetter = 0;
    } else if ((m_sinceBetter += dt) > kGiveUpAfter) {
        GiveUp(fmt::format("no nearer than {:.1f} m for {:.0f} s", m_bestDistance, kGiveUpAfter));
        return;
    }

    // Underfoot: a vanishing tile (never to be waited on), or firm floor to come back to.
    m_underTile = nullptr;
    RaycastHit under;
    if (player.IsOnGround && Below(feet + Vector3(0, 0.3f, 0), 1.f, under)) {
        m_underTile = under.collider ? under.collider->GetComponent<HideFloor>() : nullptr;
        if (!m_underTile && !MovingFloor(under)) m_lastFirm = feet;
    }

    Vector3 waypoint = NextWaypoint(feet);
    if (player.IsOnGround && m_jumpCooldown <= 0) m_landingSet = false;
    if (m_landingSet) waypoint = m_landing;
    Vector3 dir = Flat(waypoint - feet);
    if (glm::length(dir) < 1e-3f) dir = Flat(m_goal.point - feet);
    if (glm::length(dir) < 1e-3f) return;
    dir = glm::normalize(dir);
    // Stuck for a while: a sidestep to a random side before heading on.
    if (m_slowTime > 1.5f) {
        std::uniform_int_distribution<int> side(0, 1);
        Vector3 across(dir.z, 0, -dir.x);
        dir = glm::normalize(dir + across * (side(m_rng) ? 1.2f : -1.2f));
    }

    float moved = dt > 0 ? FlatDistance(m_lastFeet, feet) / dt : 0;
    m_lastFeet = feet;
    // Positions move on physics steps, not on every frame: a running mean of the speed.
    // (A fifth of the way each sixtieth of a second, at any frame rate.)
    m_speed += (moved - m_speed) * (1 - std::pow(0.8f, dt * 60));
    // Slow only counts on the ground with the stick down: a hop's landing is no push against a wall.
    if (moved < 1.5f && player.IsOnGround && !m_landingSet) m_slowTime += dt;
    else m_slowTime = 0;

    // A rocket on its way with an edge the far side of the bean: away from the edge, to
    // take the blast where it cannot throw the bean off.
    m_bracing = player.IsOnGround && BraceForRocket(feet, dir);
    if (m_bracing) {
        m_slowTime = 0;
        m_sinceBetter = std::max(0.f, m_sinceBetter - dt);
        Steer(hud, player, dir);
        return;
    }
    // A shell on its way: step aside (or stand) until it has passed.
    const bool dodging = player.IsOnGround && DodgeShells(player, feet, dir);
    m_dodging = dodging;
    if (dodging) {
        m_slowTime = 0;
        m_sinceBetter = std::max(0.f, m_sinceBetter - dt);
        const bool still = glm::length(dir) < 0.5f;
        Steer(hud, player, still ? Vector3(0) : dir);
        if (!still) Look(hud, player, dir);
        return;
    }
    // The novice judges where it will be a tenth of a second on; its press then comes
    // 0-0.2 s after the decision.
    const bool novice = m_skill == BotSkill::novice;
    bool jump = ShouldJump(player, novice ? feet + dir * (m_speed * kPressScatter) : feet, dir, waypoint);
    // On a tile that is going there is no waiting: back to firm floor, else on at a venture.
    if (m_waitAtEdge && m_underTile && m_underTile->ischanging && Noticed(m_underTile)) {
        const Vector3 ahead = dir, back = Flat(m_lastFirm - feet);
        if (glm::length(back) > 0.5f) {
            dir = glm::normalize(back);
            jump = ShouldJump(player, feet, dir, m_lastFirm);
        }
        if (m_waitAtEdge) {
            dir = ahead;
            jump = true;
            m_waitAtEdge = false;
        }
        Trace(fmt::format("autoplay: the tile underfoot is going: {}",
                          dir == ahead ? "on at a venture" : "back to firm floor"));
    }
    if (novice) {
        // Nothing to land on after all: the press it meant is called off.
        if (m_waitAtEdge) m_pressing = false;
        jump = NoviceTiming(jump, player);
    }
    // Nothing has come in twice the longest wait (stranded off the way, on a rail, with the
    // race's one goal ahead): on at a venture, as a player would.
    if (m_waitAtEdge && m_edgeWait > 2 * kLongestEdgeWait) {
        Trace("autoplay: waited too long at an edge: on at a venture");
        m_waitAtEdge = false;
        m_edgeWait = 0;
        jump = true;
    }
    if (m_waitAtEdge) {
        // Standing still at the edge is no lack of progress, for a while.
        if ((m_edgeWait += dt) < kLongestEdgeWait) m_sinceBetter = 0;
        if (m_edgeWait - dt <= 0) Trace("autoplay: waiting at an edge for something to land on");
        m_slowTime = 0;
        Release(hud);
        return;
    }
    m_edgeWait = 0;
    // Over the landing: let go, so the jump comes down there.
    RaycastHit below;
    const bool overLanding = m_landingSet && !player.IsOnGround && FlatDistance(feet, m_landing) < 0.6f &&
                             Below(feet + Vector3(0, 0.3f, 0), 4.f, below) && below.point.y > feet.y - 2.5f &&
                             below.point.y > -0.4f;
    // Coming down over floor that ends just ahead (a narrow landing, a tile): let go, so
    // the jump's carry does not take the bean on over the far edge.
    const Rigidbody* body = player.GetComponent<Rigidbody>();
    RaycastHit beyond;
    const bool stopShort = !player.IsOnGround && !m_landingSet && body && body->velocity().y < -0.5f &&
                           Below(feet + Vector3(0, 0.3f, 0), 3.f, below) && below.point.y > -0.4f &&
                           Floor(below) &&
                           !(Below(feet + dir * kStopShort + Vector3(0, 0.3f, 0), 3.f, beyond) &&
                             std::abs(beyond.point.y - below.point.y) < 0.5f && Floor(beyond));
    // The button does nothing until the landing before is over (the player's state lags
    // the ground flag by a frame): hold still for it rather than walk on over the edge.
    // (The button's own rule: on the ground standing, running or landing; in the air
    // rising or falling with the buff. The revive's buff does not help in the frame
    // the landing ends, which lasts four times as long at 15 frames a second.)
    const PlayerState state = player.nowState;
    const bool canTakeOff =
        ((state == PlayerState::Idle || state == PlayerState::Move || state == PlayerState::FallEnd) &&
         player.IsOnGround) ||
        ((state == PlayerState::Jumping || state == PlayerState::Falling) && player.infiJumpTime > 0);
    if (jump && !canTakeOff) {
        if (novice) { // it presses again once the button works
            m_pressing = true;
            m_pressIn = 0;
        }
        Steer(hud, player, Vector3(0));
        Look(hud, player, dir);
        return;
    }
    Steer(hud, player, overLanding || stopShort ? Vector3(0) : m_creep ? dir * kCreepStick : dir);
    Look(hud, player, dir);
    if (jump) {
        hud.JumpBtnDown();
        ++m_jumps;
        m_jumpCooldown = 0.5f;
        if (m_slowTime > 3.f) m_slowTime = 0; // a fresh try after the sidestep
    }
}

} // namespace pea
