#pragma once
// DoorSign: the board over a teleport door that names the map behind it, in the
// current language. The name is the language table's "door_<map>" entry for the
// door's target map (door_bridgemap, door_mainmap...), drawn into the board's
// texture, and drawn again when the language changes.
#include "engine/core/Component.h"

#include <string>

namespace pea {

class TPDoor;

class DoorSign : public Component {
    PEA_COMPONENT(DoorSign, Component)

    /// The language table's key of the name shown.
    std::string Key() const;

    void Start() override;
    void Update() override;

private:
    void Draw(const std::string& text);
    std::string m_shown;
    bool m_drawn = false;
};

} // namespace pea
