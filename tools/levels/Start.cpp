// The start scene: the objects that live for the whole run (game manager, audio
// manager, the panels under their canvas) and the menu backdrop, a little lit
// stage of beans behind the start screen and the main menu. "health" passes to
// it by name (its NextScene); the host bridge and its answer node come from there.
//
// The backdrop hangs under its fill light and, with the sun and the sky, is one of
// the game manager's menuLights: a level switches them off when it arrives, which
// hides the whole stage, its camera included; opening the main menu brings it back.
#include "LevelKit.h"

using namespace levelkit;

namespace {

const char* const effects[][2] = {
    {"Click_SE", "点击音效"},
    {"walk_SE", "脚步音效"},
    {"jump_SE", "跳跃音效"},
    {"eat_SE", "吃豆音效"},
    {"explore_SE", "爆炸音效"},
    {"complete_SE", "通关音效"},
    {"kickStone_SE", "挖矿音效"},
    {"teleport_SE", "传送音效"},
    {"die_SE", "死亡音效"},
    {"bubbleBreak_SE", "泡泡爆炸音效"},
    {"rocketOn_SE", "导弹点火音效"},
    {"fixMachine_SE", "搅拌机音效"},
    {"makeMachine_SE", "制造机音效"},
    {"fallEnd_SE", "落地音效"},
    {"shellShot_SE", "球体丢出音效"},
    {"swell_SE", "膨胀提示音效"},
    {"rewardLockOn_SE", "奖励地图解锁音效"},
    {"swtichOn_SE", "开关按下音效"},
    {"catapultOn_SE", "弹射板音效"},
    {"gameScene_BGM", "场景背景音"},
    {"mainMenu_BGM", "主界面背景音"},
};

// Where the backdrop's fill light hangs; the stage's objects are placed in world
// metres and written relative to it.
const V3 fillAt{0, 6, -5};

Obj& Model(Scene& s, const Obj& root, const std::string& name, const std::string& model, V3 at,
           double yaw = 0, double scale = 1, Json materials = nullptr) {
    Obj& o = s.Object(name).Parent(root).At(at - fillAt).Euler({0, yaw, 0}).Scale(scale);
    Json renderer = {{"model", model}};
    if (!materials.is_null()) renderer["materials"] = materials;
    o.Add("MeshRenderer", renderer);
    return o;
}

// `looks`: one material per part of the model, or null for the model's own.
Obj& Candy(Scene& s, const Obj& root, const std::string& name, const std::string& model, Json looks, V3 at,
           double period) {
    Obj& o = Model(s, root, name, model, at, 0, 1.6, std::move(looks));
    o.Add("PropFloat", {{"bobHeight", 0.18}, {"bobPeriod", period}, {"spinSpeed", 60}});
    return o;
}

} // namespace

LEVEL(Start) {
    // The stage first, so the managers' lists can name its lights.
    Obj& sun = s.Object("Menu Sun").Euler({42, -28, 0});
    sun.Add("Light",
            {{"color", "#FFF3DE"}, {"intensity", 1.15}, {"shadows", "Soft"}, {"shadowStrength", 0.55}});
    Obj& stage = s.Object("Menu Backdrop").At(fillAt);
    stage.Add("Light", {{"lightType", "Point"},
                        {"color", "#FFE4F1"},
                        {"intensity", 0.7},
                        {"range", 22},
                        {"shadows", "None"}});
    Obj& sky = s.Object("Menu Sky").Parent(stage);
    sky.Add("RenderSettings", {{"skyTopColor", "#8EC9F2"},
                               {"skyHorizonColor", "#F4E6F6"},
                               {"skyGroundColor", "#E6DDF0"},
                               {"ambientSkyColor", "#A9B6D6"},
                               {"ambientGroundColor", "#8C7F8F"},
                               {"fogStart", 30},
                               {"fogEnd", 90},
                               {"shadowDistance", 30}});
    V3 eye{0, 2.7, -9.2};
    Obj& camera = s.Object("Menu Camera").Parent(stage).At(eye - fillAt);
    camera.LookAt(V3{0, 1.5, 0} - fillAt)
        .Add("Camera", {{"depth", 0}, {"fieldOfView", 50}, {"farClipPlane", 200}});

    Model(s, stage, "Meadow", "Models/Platforms/Tile_Round_8", {0, -0.9, 3}, 0, 1,
          Json::array({"Materials/Grass", "Materials/TileSide"}))
        .Scale({7, 1, 5});
    Model(s, stage, "Stage", "Models/Platforms/Tile_Round_8", {0, 0, 0});
    Model(s, stage, "Title Arch", "Models/Props/FinishArch", {0, 0, 2.6}, 180);
    Obj& hero = Model(s, stage, "Bean", "Models/Characters/Bean", {0, 0, -3.5}, 180, 1.25);
    hero.Add("PropFloat", {{"bobHeight", 0.08}, {"bobPeriod", 1.2}, {"spinSpeed", 0}});
    Model(s, stage, "Bean Pink", "Models/Characters/Bean_Pink", {-2.6, 0, -1.9}, 160, 1.1);
    Model(s, stage, "Bean Blue", "Models/Characters/Bean_Blue", {2.7, 0, -1.8}, 205, 1.1);
    Model(s, stage, "Bean Mint", "Models/Characters/Bean_Mint", {-1.4, 0, -0.6}, 170, 1.0);
    Model(s, stage, "Bean Peach", "Models/Characters/Bean_Peach", {1.5, 0, -0.5}, 192, 1.0);

    Candy(s, stage, "Candy Single", "Models/Candy/Pea_Single",
          Json::array({"NewPeaLevel/SingleLevel_1", "Props/PeaShine"}), {-3.4, 2.3, -0.6}, 1.7);
    Candy(s, stage, "Candy Double", "Models/Candy/Pea_Double",
          Json::array({"NewPeaLevel/level_2", "NewPeaLevel/level_2", "Props/PeaShine"}), {3.5, 2.6, -0.3},
          1.9);
    Candy(s, stage, "Candy Random", "Models/Candy/Pea_Random",
          Json::array({"NewPeaLevel/SingleLevel_Random", "Props/PeaShine"}), {-4.6, 3.6, 1.8}, 2.1);
    Candy(s, stage, "Candy Jump", "Models/Candy/Pea_InfinityJump", nullptr, {4.7, 3.8, 1.6}, 2.3);
    Candy(s, stage, "Candy Max", "Models/Candy/Pea_Max", nullptr, {-5.6, 1.6, 0.2}, 2.6);

    struct Dressing {
        const char* name;
        const char* model;
        V3 at;
        double yaw, scale;
    } dressing[] = {
        {"Tree 1", "Models/Dressing/Tree_Round", {-7.5, -0.9, 5}, 0, 1.3},
        {"Tree 2", "Models/Dressing/Tree_Round_Pink", {-5.4, -0.9, 7.5}, 40, 1.1},
        {"Tree 3", "Models/Dressing/Tree_Pine", {7.2, -0.9, 6}, 0, 1.4},
        {"Tree 4", "Models/Dressing/Tree_Round_Pink", {9.5, -0.9, 3.2}, 90, 1.2},
        {"Bush 1", "Models/Dressing/Bush_Flowers", {-4.8, -0.9, 1.2}, 0, 1.2},
        {"Bush 2", "Models/Dressing/Bush", {5.0, -0.9, 1.6}, 30, 1.3},
        {"Rock", "Models/Dressing/Rock_Large", {-6.5, -0.9, -0.5}, 20, 1},
        {"Cloud 1", "Models/Dressing/Cloud", {-9, 8.5, 18}, 0, 1.6},
        {"Cloud 2", "Models/Dressing/Cloud", {8, 9.5, 22}, 0, 2},
        {"Cloud 3", "Models/Dressing/Cloud", {1, 12, 30}, 0, 2.4},
    };
    for (const Dressing& d : dressing) Model(s, stage, d.name, d.model, d.at, d.yaw, d.scale);

    // The run's managers. Whatever their order here, the game manager starts first (the
    // project's start order), so the audio manager's start already sees the stored switches.
    Obj& audio = s.Object("AudioManager");
    Obj& menuEffects = s.Object("Menu Effects").Parent(audio);
    menuEffects.Add("AudioSource", {{"playOnEnable", false}});
    Json clips = Json::object();
    clips["soundSourceList"] = Refs({&menuEffects});
    for (const auto& e : effects) clips[e[0]] = std::string("Sound/") + e[1];
    audio.Add("AudioManager", clips);
    s.Object("GameManager").Add("GameManager", {{"menuLights", Refs({&sun, &stage})}});

    // Every panel and dialog under one canvas. The screens' own sky and ground give way
    // to the stage behind them.
    Obj& ui = s.Prefab("UI/UIRoot", "UI");
    for (const char* screen : {"4/2", "4/3", "5/2", "5/3"}) ui.Override(screen, {{"active", false}});

    // The game's own mute switch: a speaker in the start screen's corner, shown struck
    // through while the game is silent; each press sets the stored switch the other way.
    Obj& mute = s.Object("MusicManager");
    const std::string screen = std::to_string(ui.id()) + "/4/"; // the start screen inside the UI
    mute.Add("MusicManager", {{"music_on", screen + "21"}, {"music_off", screen + "23"}});
    for (auto [button, value] : {std::pair{"4/21", "0"}, std::pair{"4/23", "1"}})
        ui.Override(button,
                    {{"components",
                      Json::array({Json{
                          {"$type", "Button"},
                          {"onClick",
                           Json::array({
                               Json{{"target", audio.Ref()}, {"operation", "ButtonClickSoundInvoke"}},
                               Json{{"target", mute.Ref()}, {"operation", "setMusic"}, {"argument", value}},
                           })},
                      }})}});
}
