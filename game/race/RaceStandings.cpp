#include "game/race/RaceStandings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Trace.h"

#include <algorithm>
#include <cmath>

namespace pea {

namespace {
// Two decimals are plenty for a trace a person reads, and keep its lines short.
double Rounded(float v) { return std::round(v * 100.0) / 100.0; }
} // namespace

void RaceStandings::Begin(RaceRoute route, float now) {
    m_route = std::move(route);
    m_runners.clear();
    m_order.clear();
    m_start = now;
    m_finished = 0;
    m_lastSecond = -1;
}

void RaceStandings::Add(std::string name, Transform* body, bool isPlayer) {
    RaceRunner r;
    r.name = std::move(name);
    r.body = body;
    r.isPlayer = isPlayer;
    if (body) r.progress = m_route.Progress(body->position());
    m_runners.push_back(std::move(r));
    // Adding moves the runners: the order is rebuilt from scratch.
    m_order.clear();
    for (RaceRunner& each : m_runners) m_order.push_back(&each);
}

bool RaceStandings::Has(const std::string& name) const {
    return std::any_of(m_runners.begin(), m_runners.end(),
                       [&](const RaceRunner& r) { return r.name == name; });
}

const RaceRunner* RaceStandings::player() const {
    for (const RaceRunner& r : m_runners)
        if (r.isPlayer) return &r;
    return nullptr;
}

void RaceStandings::Finish(RaceRunner& r, float now) {
    r.finished = true;
    r.progress = m_route.length();
    r.finishTime = now - m_start;
    r.place = ++m_finished;
    Trace::Emit("racer.finish", {{"name", r.name}, {"time", Rounded(r.finishTime)}, {"place", r.place}});
}

void RaceStandings::Refresh(float now, bool playerFinished) {
    for (RaceRunner& r : m_runners) {
        if (r.finished) continue;
        Transform* t = r.body.get();
        bool done = r.isPlayer ? playerFinished : (!t || !t->gameObject()->activeInHierarchy());
        if (done) Finish(r, now);
        else if (t) r.progress = m_route.Progress(t->position());
    }
    std::sort(m_order.begin(), m_order.end(), [](const RaceRunner* a, const RaceRunner* b) {
        if (a->finished != b->finished) return a->finished;
        if (a->finished) return a->place < b->place;
        if (a->progress != b->progress) return a->progress > b->progress;
        return a->name < b->name;
    });
    int place = 0;
    for (RaceRunner* r : m_order) {
        ++place;
        if (!r->finished) r->place = place;
    }
    int second = static_cast<int>(std::floor(now - m_start));
    if (second != m_lastSecond) {
        m_lastSecond = second;
        if (Trace::active()) EmitStandings();
    }
}

void RaceStandings::EmitStandings() const {
    auto places = nlohmann::ordered_json::array();
    for (const RaceRunner* r : m_order)
        places.push_back({{"name", r->name}, {"progress", Rounded(r->progress)}, {"finished", r->finished}});
    Trace::Emit("race.standings", {{"places", std::move(places)}});
}

} // namespace pea
