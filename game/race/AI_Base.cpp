#include "game/race/AI_Base.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/LineRenderer.h"
#include "engine/script/Trace.h"
#include "game/core/GameManager.h"
#include "game/race/RaceLevel.h"
#include "game/race/TargetPos.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pea {

PEA_REGISTER(AI_Base) {
    t.Field("modelT", &AI_Base::modelT);
    t.Field("roadLine", &AI_Base::roadLine);
    t.Field("lineDown", &AI_Base::lineDown);
    t.Field("thisAnim", &AI_Base::thisAnim);
    t.Field("thisAnim2", &AI_Base::thisAnim2);
    t.Field("findRPMaxRadius", &AI_Base::findRPMaxRadius);
    t.Field("findRPMinRadius", &AI_Base::findRPMinRadius);
    t.Field("waitRPMaxTime", &AI_Base::waitRPMaxTime);
    t.Operation("ResetJumpCold", &AI_Base::ResetJumpCold);
}

AI_Base::AI_Base() { type = CharacterType::AI; }

void AI_Base::Start() {
    agent = GetComponent<NavMeshAgent>();
    jumpAnim = modelT ? modelT->GetComponent<Animation>() : nullptr;
    findRPRadius = findRPMaxRadius - findRPMinRadius;
    originalPosY = modelT ? modelT->localPosition().y : 0.f;
    waitRPdefuseTime = waitRPMaxTime;
    nowTargetStage = 1;
    ResetRandomSeed();
    jumpClod = Random::Range(4.f, 6.f);
    // Fills waitRPList, so it comes before TryToGetTarget, which reads the first point, and after
    // findRPRadius is set.
    ChangeTargetState(TargetState::random);
    TryToGetTarget();
    isClear = false;
}

void AI_Base::Update() {
    if (jumpClod > 0) {
        jumpClod -= Time::deltaTime();
        // Fires once per countdown: jumpClod then stays at or below zero until a new delay is
        // drawn.
        if (jumpClod <= 0) ChangeAIState(AIState::Jump);
    }
    if (complete) return;
    targetDis = Distance(transform()->position(), nowTargetPoint);
    // Without an agent, only the timer of random mode can complete a destination.
    complete = agent && targetDis <= agent->stoppingDistance;
    if (nowTargetState == TargetState::random) {
        waitRPdefuseTime -= Time::deltaTime();
        if (waitRPdefuseTime <= 0) complete = true;
        if (complete) TargetComplete();
    } else if (nowTargetState == TargetState::target) {
        if (complete) TargetComplete();
    }
}

void AI_Base::TryToGetTarget() {
    switch (nowTargetState) {
    case TargetState::target: {
        GameManager* gm = GameManager::instance.get();
        LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
        if (level && level->thisType == LevelType::RaceMap) {
            finalTargetPoint = level->FindRaceLevel()->GetPosByStage(nowTargetStage);
            if (finalTargetPoint) {
                nowTargetPoint = finalTargetPoint->position();
                if (Trace::active())
                    Trace::Emit("racer.target", {{"name", gameObject()->name()},
                                                 {"stage", nowTargetStage},
                                                 {"target", finalTargetPoint->gameObject()->name()}});
            }
        } else {
            Log::Error("类型错误");
        }
        break;
    }
    case TargetState::random:
        if (!waitRPList.empty()) nowTargetPoint = waitRPList.front();
        waitRPdefuseTime = waitRPMaxTime;
        break;
    default: Log::Error("状态错误"); break;
    }
    if (agent) agent->SetDestination(nowTargetPoint);
}

void AI_Base::TargetComplete() {
    // Returning here leaves complete true, so Update stops steering; the timed jumps go on.
    if (nowTargetStage > 5) return;
    switch (nowTargetState) {
    case TargetState::target: {
        // A stage left without points gave no target: the racer wanders and asks again.
        TargetPosType kind = finalTargetPoint ? finalTargetPoint->thisType : TargetPosType::normal;
        switch (kind) {
        case TargetPosType::finish: gameObject()->SetActive(false); return;
        case TargetPosType::jump:
            StartCoroutine(LagJump(0.5f));
            ChangeTargetState(TargetState::target);
            break;
        case TargetPosType::normal: ChangeTargetState(TargetState::random); break;
        default: Log::Error("类型错误"); break;
        }
        break;
    }
    case TargetState::random:
        // The front point is done; target mode starts only when the chain is used up.
        if (!waitRPList.empty()) waitRPList.erase(waitRPList.begin());
        if (waitRPList.empty()) ChangeTargetState(TargetState::target);
        break;
    default: Log::Error("状态错误"); break;
    }
    TryToGetTarget();
    complete = false;
}

// Only prepares the mode: the agent keeps its old destination until TryToGetTarget runs.
void AI_Base::ChangeTargetState(TargetState will) {
    if (nowTargetState != TargetState::random && nowTargetState != TargetState::target)
        Log::Error("状态错误");
    nowTargetState = will;
    switch (will) {
    // Start sets the stage to 1, so the first target asked for is stage 2.
    case TargetState::target: ++nowTargetStage; break;
    case TargetState::random: FindRP(); break;
    default: Log::Error("状态错误"); break;
    }
}

// Moves d away from zero by the minimum radius, keeping its sign. With radii 2 and 5, d lies in
// -3..3, so -1 becomes -3 and 0 becomes 2.
float AI_Base::PushedOut(float d) const { return d >= 0 ? d + findRPMinRadius : d - findRPMinRadius; }

void AI_Base::FindRP() {
    waitRPList.clear();
    ResetRandomSeed();
    int count = Random::Range(1, 3);
    Vector3 p = transform()->position();
    for (int i = 0; i < count; ++i) {
        // The seeds differ by +1 and -1, then +2 and -2; one shared seed would repeat the draw and
        // make dx equal dz.
        ResetRandomSeed(i + 1);
        float dx = PushedOut(Random::Range(-findRPRadius, findRPRadius));
        ResetRandomSeed(-(i + 1));
        float dz = PushedOut(Random::Range(-findRPRadius, findRPRadius));
        p += Vector3(dx, 0, dz);
        waitRPList.push_back(p);
    }
}

void AI_Base::ChangeAIState(AIState will) {
    if (nowAIState == AIState::Jump) {
        ResetRandomSeed();
        jumpClod = Random::Range(4.f, 6.f);
    } else if (static_cast<int>(nowAIState) > static_cast<int>(AIState::Jump)) {
        Log::Error("状态错误");
    }
    nowAIState = will;
    if (will == AIState::Jump) StartCoroutine(JumpIE());
    else if (static_cast<int>(will) > static_cast<int>(AIState::Jump)) Log::Error("状态错误");
}

Routine AI_Base::JumpIE() {
    if (thisAnim) thisAnim->SetTrigger("Jump");
    if (thisAnim2) thisAnim2->SetTrigger("Jump");
    co_await Seconds(0.1f);
    float length = 0;
    if (jumpAnim && jumpAnim->Play()) {
        if (jumpAnim->clip) length = jumpAnim->clip->length;
    }
    // Zero without a clip, but the state must still return to Run, since leaving Jump rearms the
    // timer. A 0.9 s clip puts timed jumps about 5 to 7 s apart.
    co_await Seconds(length);
    ChangeAIState(AIState::Run);
}

Routine AI_Base::LagJump(float lagTime) {
    co_await Seconds(lagTime);
    ChangeAIState(AIState::Jump);
}

int AI_Base::ClockSeed() const {
    Vector3 local = transform()->localPosition();
    float sum = local.z * local.x + static_cast<float>(Time::LocalClockSecond());
    // A racer far off the course must not turn its seed into undefined behaviour.
    constexpr float kMax = 2147483520.f; // the largest float below 2^31
    // Clamping does not remove a NaN, and converting one to int is undefined. The limit used below
    // also stays 127 under the largest int, leaving room for the 1 or 2 that FindRP adds.
    if (!std::isfinite(sum)) return 0;
    return static_cast<int>(std::clamp(sum, -kMax, kMax));
}

void AI_Base::ResetRandomSeed() { Random::InitState(ClockSeed()); }
void AI_Base::ResetRandomSeed(int addSeed) { Random::InitState(ClockSeed() + addSeed); }

void AI_Base::ResetJumpCold() {
    ResetRandomSeed();
    jumpClod = Random::Range(4.f, 6.f);
}

// Leaves nowTargetPoint alone, so Update still measures arrival against the old point.
Routine AI_Base::FindTarget(Vector3 target) {
    while (agent && !agent->isOnNavMesh()) co_await NextFrame();
    if (!agent) co_return;
    agent->isStopped = false;
    agent->SetDestination(target);
}

} // namespace pea
