#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). It has a colour,
// may be a raycast target (something a pointer press can land on, even when
// fully transparent) and builds its triangles on request.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIMesh.h"

namespace pea {

class Canvas;
class RectTransform;

class Graphic : public Component {
    PEA_COMPONENT(Graphic, Component)

    Graphic() = default;

    /// Colour and alpha, 0..1, multiplied with the texture.
    Color color;
    /// Pointer presses can land on this graphic.
    bool raycastTarget = true;
    /// Multiplied into `color` when drawn; set by a Button for its pressed and disabled looks.
    Color stateTint;

    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    /// Appends this graphic's triangles in its local space.
    virtual void PopulateMesh(UIMesh& mesh) const = 0;
    /// What its triangles sample.
    virtual UITexture mainTexture() const { return {}; }
    /// Whether an overlay draws it shifted onto whole pixels (glyphs rendered at
    /// their screen size stay sharp only there).
    virtual bool snapsToPixels() const { return false; }
    /// The colour vertices get: colour times state tint, faded by the CanvasGroups above.
    Color DrawColor() const;

private:
    mutable Ref<RectTransform> m_rect; // looked up on first use and again if it goes
};

} // namespace pea
