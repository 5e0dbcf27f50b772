#include "game/levels/DoorSign.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextTexture.h"
#include "game/levels/TPDoor.h"
#include "game/localization/LocalizationManager.h"

#include <cctype>

namespace pea {

PEA_REGISTER(DoorSign) {}

std::string DoorSign::Key() const {
    const TPDoor* door = GetComponentInParent<TPDoor>(true);
    if (!door) return "";
    std::string key = "door_" + EnumName(door->targetMap);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void DoorSign::Start() {
    if (Key().empty()) Log::Error("DoorSign on \"{}\": no door above it", gameObject()->name());
    Update();
}

void DoorSign::Update() {
    const std::string* text = LocalizationManager::GetInstance().GetValue(Key());
    if (m_drawn && text && *text == m_shown) return;
    Draw(text ? *text : "");
}

void DoorSign::Draw(const std::string& text) {
    m_shown = text;
    m_drawn = true;
    MeshRenderer* board = GetComponent<MeshRenderer>();
    if (!board || !board->material()) return;
    // A board of 4 x 1: 512 x 128 pixels keeps the strokes of Chinese names crisp.
    board->material()->mainTexture = TextTexture(Font::Default().get(), text, 84, Color(0.33f, 0.24f, 0.45f),
                                                 Color(1, 0.96f, 0.88f), 512, 128);
}

} // namespace pea
