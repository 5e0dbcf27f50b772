#include "game/race/RaceHud.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "game/race/RaceLevel.h"

#include <fmt/format.h>

namespace pea {

PEA_REGISTER(RaceHud) {
    t.Field("placeText", &RaceHud::placeText);
    t.Field("listText", &RaceHud::listText);
}

namespace {

// The HUD's ink and paper (the panels' own pastel palette).
constexpr Color kInk{0x5B / 255.f, 0x3F / 255.f, 0x73 / 255.f, 1};
constexpr Color kPaper{1, 1, 1, 0.86f};
// How many runners the list shows: the leaders, and the player wherever it stands.
constexpr int kListed = 4;

RectTransform* Place(GameObject* go, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    go->transform()->SetParent(parent, false);
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin(anchor);
    r->anchorMax(anchor);
    r->pivot(anchor);
    r->anchoredPosition(pos);
    r->sizeDelta(size);
    return r;
}

Text* Label(Transform* parent, const char* name, Vector2 pos, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create(name);
    Place(go, parent, {0, 1}, pos, size);
    auto* t = go->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = kInk;
    t->alignment = TextAnchor::UpperLeft;
    return t;
}

} // namespace

RaceHud* RaceHud::Create(Transform* parent, RaceLevel* level) {
    GameObject* root = GameObject::Create("Race standings");
    // Top left, clear of the reset and settings buttons (top right) and the prompts (bottom left).
    Place(root, parent, {0, 1}, {40, -30}, {400, 300});
    auto* paper = root->AddComponent<Image>();
    paper->sprite = Resources::Load<Sprite>("UI/panel");
    paper->type = ImageType::Sliced;
    paper->color = kPaper;
    auto* hud = root->AddComponent<RaceHud>();
    hud->m_level = level;
    hud->placeText = Label(root->transform(), "Place", {28, -18}, {350, 70}, 52);
    hud->listText = Label(root->transform(), "Standings", {30, -96}, {350, 196}, 28);
    return hud;
}

std::string RaceHud::PlaceText(int place, int of, bool chinese) {
    if (chinese) return fmt::format("第 {} 名 / {}", place, of);
    int tens = place % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : place % 10 == 1          ? "st"
                         : place % 10 == 2          ? "nd"
                         : place % 10 == 3          ? "rd"
                                                    : "th";
    return fmt::format("{}{} / {}", place, suffix, of);
}

std::string RaceHud::ShownName(const std::string& name, bool chinese) {
    if (name == "Player") return chinese ? "你" : "You";
    const std::string racer = "Racer ";
    if (name.rfind(racer, 0) == 0) return (chinese ? "选手 " : "Racer ") + name.substr(racer.size());
    return name;
}

void RaceHud::Update() {
    RaceLevel* level = m_level.get();
    if (!level) return;
    const RaceStandings& s = level->Standings();
    const RaceRunner* me = s.player();
    if (!me) return;
    bool chinese = LocalizationManager::GetInstance().language == LocalizationManager::chinese;
    // What the texts depend on, as a short key: the language and the order of places.
    std::string key = chinese ? "zh" : "en";
    for (const RaceRunner* r : s.order()) key += '|' + r->name;
    if (key == m_shown) return;
    m_shown = std::move(key);

    int of = static_cast<int>(s.order().size());
    if (placeText) placeText->text(PlaceText(me->place, of, chinese));
    std::string list;
    auto add = [&](const RaceRunner& r) {
        list += fmt::format("{}  {}", r.place, ShownName(r.name, chinese));
        // A finisher shows its time, so the list doubles as the finish board.
        if (r.finished) {
            int t = static_cast<int>(r.finishTime);
            list += fmt::format("  {}:{:02}", t / 60, t % 60);
        }
        list += '\n';
    };
    const auto& order = s.order();
    for (size_t i = 0; i < order.size(); ++i) {
        const RaceRunner& r = *order[i];
        bool leader = i + 1 < kListed || (i + 1 == kListed && me->place <= kListed);
        if (leader) add(r);
        else if (&r == me) list += "…\n", add(r);
    }
    if (listText) listText->text(list);
}

} // namespace pea
