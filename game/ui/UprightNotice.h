#pragma once
// UprightNotice: the game is laid out for landscape screens. On an upright one (a phone
// held up, a window taller than wide) the engine draws it in a landscape band across the
// middle, cameras and panels alike, and this notice on the bar above the band asks for
// the phone to be turned or the window widened. It lives on a canvas of its own that
// spans the whole screen, bars included.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pea {

class RectTransform;

class UprightNotice : public Component {
    PEA_COMPONENT(UprightNotice, Component)

    /// Screens narrower than this (width over height) get the band and the notice.
    float minAspect = 1;
    /// The notice itself, placed in the middle of the bar above the band.
    Ref<RectTransform> notice;

    /// Tells the engine the narrowest shape the game is drawn on whole.
    void Awake() override;
    void Update() override;
};

} // namespace pea
