// The race's route and standings: progress measured along a bent route, places by
// progress, and finish places that hold once taken.
#include "game/race/RaceStandings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Trace.h"
#include "game/race/RaceHud.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

RaceRoute Bent() {
    // 10 m east, then 10 m north: a corner the crow's distance would cut.
    RaceRoute r;
    r.Build({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    return r;
}

TEST(RaceRoute, ProgressIsTheDistanceAlongTheRouteToItsNearestPoint) {
    RaceRoute r = Bent();
    EXPECT_FLOAT_EQ(r.length(), 20);
    struct Case {
        Vector3 at;
        float progress;
    } cases[] = {
        {{5, 0, 0}, 5},     // on the first leg
        {{5, 0, -2}, 5},    // beside it
        {{10, 0, 0}, 10},   // halfway: the corner
        {{11, 0, 5}, 15},   // beside the second leg
        {{12, 0, 5}, 15},   // further off it
        {{-3, 0, 0}, 0},    // behind the start
        {{10, 1, 14}, 20},  // past the finish
        {{9, 0.5f, 2}, 12}, // inside the corner, nearer the second leg
    };
    for (const Case& c : cases)
        EXPECT_NEAR(r.Progress(c.at), c.progress, 1e-4f) << c.at.x << "," << c.at.y << "," << c.at.z;

    RaceRoute none;
    none.Build({{1, 2, 3}});
    EXPECT_EQ(none.length(), 0);
    EXPECT_EQ(none.Progress({5, 5, 5}), 0);
}

struct Standings : ::testing::Test {
    Engine engine;
    RaceStandings s;
    Transform* a = GameObject::Create("Racer 1")->transform();
    Transform* b = GameObject::Create("Racer 2")->transform();
    Transform* me = GameObject::Create("Player")->transform();

    Standings() {
        s.Begin(Bent(), 0);
        s.Add("Racer 1", a, false);
        s.Add("Racer 2", b, false);
        s.Add("Player", me, true);
    }
    std::string Order() const {
        std::string out;
        for (const RaceRunner* r : s.order()) out += r->name + "#" + std::to_string(r->place) + " ";
        return out;
    }
};

TEST_F(Standings, PlacesFollowProgressAndAFinishedPlaceHolds) {
    a->position({2, 0, 0});
    b->position({10, 0, 3});
    me->position({6, 0, 0});
    s.Refresh(1, false);
    EXPECT_EQ(Order(), "Racer 2#1 Player#2 Racer 1#3 ");

    // Racer 2 leaves the race at the line; the player later runs further than Racer 1.
    b->gameObject()->SetActive(false);
    s.Refresh(30, false);
    me->position({10, 0, 8});
    s.Refresh(31, false);
    EXPECT_EQ(Order(), "Racer 2#1 Player#2 Racer 1#3 ");
    EXPECT_FLOAT_EQ(s.order()[0]->finishTime, 30);
    EXPECT_FLOAT_EQ(s.order()[0]->progress, 20);

    // Racer 1 overtakes the player on the last metres and finishes second; the player third.
    a->position({10, 0, 9});
    s.Refresh(32, false);
    EXPECT_EQ(Order(), "Racer 2#1 Racer 1#2 Player#3 ");
    a->gameObject()->SetActive(false);
    s.Refresh(33, false);
    s.Refresh(34, true);
    EXPECT_EQ(Order(), "Racer 2#1 Racer 1#2 Player#3 ");
    ASSERT_TRUE(s.player());
    EXPECT_TRUE(s.player()->finished);
    EXPECT_FLOAT_EQ(s.player()->finishTime, 34);
    EXPECT_EQ(s.finishedCount(), 3);
}

TEST_F(Standings, TracesEachFinishAndTheStandingsOnceASecond) {
    Trace::OpenInMemory();
    me->position({4, 0, 0});
    a->position({1, 0, 0});
    for (float t = 0; t < 2.5f; t += 0.25f) s.Refresh(t, false);
    b->gameObject()->SetActive(false);
    s.Refresh(2.5f, false);
    std::vector<std::string> lines = Trace::lines();
    Trace::Close();
    int standings = 0, finishes = 0;
    for (const std::string& line : lines) {
        auto j = nlohmann::json::parse(line);
        if (j["event"] == "race.standings") {
            ++standings;
            EXPECT_EQ(j["places"][0]["name"], "Player");
            EXPECT_EQ(j["places"][0]["finished"], false);
        }
        if (j["event"] == "racer.finish") {
            ++finishes;
            EXPECT_EQ(j["name"], "Racer 2");
            EXPECT_EQ(j["place"], 1);
            EXPECT_EQ(j["time"], 2.5);
        }
    }
    EXPECT_EQ(standings, 3); // seconds 0, 1 and 2
    EXPECT_EQ(finishes, 1);
}

TEST(RaceHudText, PlacesReadInBothLanguages) {
    struct Case {
        int place, of;
        const char *zh, *en;
    } cases[] = {{1, 7, "第 1 名 / 7", "1st / 7"},       {2, 7, "第 2 名 / 7", "2nd / 7"},
                 {3, 7, "第 3 名 / 7", "3rd / 7"},       {4, 7, "第 4 名 / 7", "4th / 7"},
                 {11, 16, "第 11 名 / 16", "11th / 16"}, {12, 16, "第 12 名 / 16", "12th / 16"},
                 {13, 16, "第 13 名 / 16", "13th / 16"}, {21, 30, "第 21 名 / 30", "21st / 30"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RaceHud::PlaceText(c.place, c.of, true), c.zh);
        EXPECT_EQ(RaceHud::PlaceText(c.place, c.of, false), c.en);
    }
    EXPECT_EQ(RaceHud::ShownName("Player", false), "You");
    EXPECT_EQ(RaceHud::ShownName("Racer 3", true), "选手 3");
}

} // namespace
