#pragma once
// AutoPilot: plays the level in progress through the HUD, as a thumb would. It
// holds the movement stick toward its goal, turns the camera with the look pad
// so the goal stays ahead, and presses the jump button at gaps, at steps and
// when it stops making headway. It reads the world (the player's position, the
// navigation mesh, the level's beans and finish) but writes none of it: every
// effect goes through the stick, the pad and the button.
//
// Goals: the race's finish; in the collection levels the nearest bean still on
// the field. A goal that brings no progress for a while is given up (and a bean
// is not tried again for a time), so one unreachable bean cannot stall a run.
//
// Two skills: the expert reacts at once and exactly. The novice plays as a
// newcomer does: it notices a hazard (a beam, a shell, a rocket, a tile that
// begins to go) only a quarter of a second after it shows, its jumps go off up
// to 0.1 s early or late, and its steering wanders up to 10 degrees off the way
// it means, all drawn from the seed and on game time, so a run is the same at
// any frame rate.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/levels/MapType.h"

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace pea {

class ControllerPanel;
class GameObject;
class HideFloor;
class Player;
struct RaycastHit;

enum class BotSkill { expert, novice };
PEA_ENUM(BotSkill, expert, novice)

class AutoPilot {
public:
    /// `trace` receives one line per decision worth knowing (a new goal, a give-up); may be empty.
    explicit AutoPilot(int seed, BotSkill skill = BotSkill::expert,
                       std::function<void(const std::string&)> trace = {});

    /// One frame of play; call in the frame's update. Does nothing without a HUD and a player.
    void Step(ControllerPanel& hud, Player& player);
    /// Lets go of the stick and the pad (level over, a dialog open).
    void Release(ControllerPanel& hud);
    /// Forgets goals and paths (a new level).
    void Reset();

    /// True once the player stands at the race's finish.
    bool atFinish() const { return m_atFinish; }
    int jumps() const { return m_jumps; }
    int givenUp() const { return m_givenUp; }

private:
    struct Goal {
        Vector3 point{0};
        // A bean, door or switch (empty once it is destroyed: a bean someone ate), or none for a point goal.
        Ref<const GameObject> object;
        bool onObject = false;
        std::string what;
    };
    bool ChooseGoal(Player& player);
    Vector3 NextWaypoint(const Vector3& feet);
    bool HazardAhead(const Vector3& feet, const Vector3& dir, float reach) const;
    bool LandingAhead(const Vector3& feet, const Vector3& dir);
    /// Floor that does not move within a step or two ahead (a ferry docking there).
    bool FirmFloorNear(const Vector3& feet, const Vector3& dir) const;
    bool SafeDrop(const Vector3& feet, const Vector3& dir) const;
    /// Floor to step or land on: not a vanishing tile on its way out (bar the one underfoot).
    bool Floor(const RaycastHit& hit) const;
    /// Shells in flight near enough to matter (updated by DodgeShells): where, and flat velocity.
    std::vector<std::pair<Vector3, Vector3>> m_shells;
    bool m_dodging = false;
    /// The nearest the bean, moving at `move` m/s, comes to a shell's path over the next second or so.
    float ShellClearance(const Vector3& feet, const Vector3& move) const;
    /// A shell would strike on the way `dir`: `dir` becomes a way that keeps clear (zero: stand still).
    bool DodgeShells(Player& player, const Vector3& feet, Vector3& dir);
    /// No floor somewhere within `reach` along `way`.
    bool EdgeAlong(const Vector3& feet, const Vector3& way, float reach) const;
    /// A rocket comes with an edge behind the bean: `dir` becomes the way away from that edge.
    bool BraceForRocket(const Vector3& feet, Vector3& dir);
    bool m_bracing = false;
    bool ShouldJump(Player& player, const Vector3& feet, const Vector3& dir, const Vector3& waypoint);
    void Steer(ControllerPanel& hud, Player& player, const Vector3& dir);
    /// Pushes the movement stick to `v` (zero lets it go).
    void HoldStick(Vector2 v);
    void Look(ControllerPanel& hud, Player& player, const Vector3& dir);
    void GiveUp(const std::string& why);
    void Trace(const std::string& line) const;
    /// Whether the bot knows of `hazard`, seen now: at once for the expert, a while
    /// after it was first seen for the novice.
    bool Noticed(const void* hazard) const;
    /// The novice's press at its own moment: true in the frame the button goes down.
    bool NoviceTiming(bool wanted, const Player& player);
    /// The novice's steering wander for this frame's game time.
    void Wander(float dt);

    BotSkill m_skill = BotSkill::expert;
    std::mt19937 m_rng;
    /// The novice's own draws, apart from the route's so a seed's route stays the same.
    std::mt19937 m_handRng;
    /// Hazards seen lately: when first seen, when last seen (clock seconds).
    mutable std::map<const void*, std::pair<float, float>> m_seen;
    bool m_pressing = false; // the novice has decided on a press
    float m_pressIn = 0;     // seconds to it
    float m_wanderClock = 0;
    float m_wander = 0; // radians the stick is off the way meant
    std::function<void(const std::string&)> m_trace;
    bool m_hasGoal = false;
    Goal m_goal;
    std::vector<Vector3> m_path;
    size_t m_corner = 0;
    float m_replanIn = 0;
    float m_goalTime = 0;
    float m_bestDistance = 0;
    float m_sinceBetter = 0;
    Vector3 m_lastFeet{0};
    float m_slowTime = 0;
    float m_speed = 0; // mean flat speed, m/s
    /// How much farther than at 60 frames a second the bean runs from a press to its push, m.
    float m_lead = 0;
    float m_jumpCooldown = 0;
    float m_clock = 0;
    /// Sideways offset of the race's aim, metres, drawn from the seed.
    float m_lane = 0;
    /// Beans given up on, and the clock time after which they may be tried again.
    std::map<const GameObject*, float> m_skip;
    /// Switches stepped on (each is tried once), and the hub's maps stood in.
    std::set<const GameObject*> m_pressed;
    std::set<MapType> m_seenMaps;
    /// Where the jump in progress is to come down (set by LandingAhead).
    Vector3 m_landing{0};
    bool m_landingSet = false;
    /// The vanishing tile underfoot this frame, if any; and the last firm place stood on.
    const HideFloor* m_underTile = nullptr;
    Vector3 m_lastFirm{0};
    bool m_idle = false;
    bool m_waitAtEdge = false;
    bool m_creep = false; // edging on toward the very edge of a gap
    float m_edgeWait = 0;
    bool m_stickHeld = false;
    bool m_lookHeld = false;
    Vector2 m_lookFinger{0};
    bool m_atFinish = false;
    int m_jumps = 0;
    int m_givenUp = 0;
};

} // namespace pea
