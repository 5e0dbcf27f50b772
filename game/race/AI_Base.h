#pragma once
// AI_Base: a race opponent. It wanders to one or two random points near where
// it stands, then heads for a target of its current stage; at a waypoint it
// wanders again, at a jump point it jumps half a second later and heads for the
// next stage, at the finish it leaves the race. Apart from that it jumps every
// 4 to 6 seconds. A jump is only an animation of the model: the navigation
// agent keeps moving the racer meanwhile.
//
// Every draw reseeds the engine's shared generator from the local clock's
// seconds and the racer's own place, so racers at different places differ.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "game/player/Character.h"

#include <vector>

namespace pea {

class Animation;
class Animator;
class LineRenderer;
class NavMeshAgent;
class TargetPos;

enum class TargetState { random = 0, target = 1 };
PEA_ENUM(TargetState, random, target)

enum class AIState { Idel = 0, Run = 1, Jump = 2 };
PEA_ENUM(AIState, Idel, Run, Jump)

class AI_Base : public Character {
    PEA_COMPONENT(AI_Base, Character)

    AI_Base();

    TargetState nowTargetState = TargetState::random;
    AIState nowAIState = AIState::Idel;
    Ref<NavMeshAgent> agent;
    Ref<Transform> modelT;
    float originalPosY = 0;
    Ref<TargetPos> finalTargetPoint;
    Vector3 nowTargetPoint{0};
    float targetDis = 0;
    Ref<LineRenderer> roadLine;
    bool lineDown = false;
    bool complete = false;
    Ref<Animator> thisAnim, thisAnim2;
    /// Seconds until the next timed jump.
    float jumpClod = 0;
    Ref<Animation> jumpAnim;
    /// A random point lies between these offsets from the previous one, along each horizontal axis.
    float findRPMaxRadius = 0, findRPMinRadius = 0;
    float findRPRadius = 0;
    /// Longest time spent heading for one random point, seconds.
    float waitRPMaxTime = 0;
    float waitRPdefuseTime = 0;
    /// Random points still to visit, the current one first.
    std::vector<Vector3> waitRPList;
    int nowTargetStage = 1;
    bool isClear = false;

    void ChangeTargetState(TargetState will);
    /// Picks the destination for the current mode and hands it to the agent.
    void TryToGetTarget();
    void TargetComplete();
    /// A fresh chain of one or two random points.
    void FindRP();
    void ChangeAIState(AIState will);
    Routine JumpIE();
    Routine LagJump(float lagTime);
    void ResetRandomSeed();
    void ResetRandomSeed(int addSeed);
    void ResetJumpCold();
    /// Waits until the agent stands on the mesh, then sends it to `target`.
    Routine FindTarget(Vector3 target);

    void Start() override;
    void Update() override;

private:
    int ClockSeed() const;
    float PushedOut(float d) const;
};

} // namespace pea
