#pragma once
// RectTransform: the layout rectangle of a UI element, a component beside the
// object's Transform. The Transform keeps the hierarchy and the pose; the
// RectTransform decides where the pivot sits inside the parent's rectangle and
// writes that into the Transform's local position (x and y; z is left alone).
//
// Layout, in the parent's local space (canvas units, y up):
//   anchor box  = parent rect corners lerped by anchorMin and anchorMax
//   size        = anchor box size + sizeDelta
//   pivot place = anchor box point at `pivot` + anchoredPosition  -> Transform localPosition
//   rect        = (-pivot * size, size), in this element's local space
// An element without a RectTransform parent (a canvas root) measures from a zero
// rectangle at the origin, so its size is its sizeDelta.
//
// When it runs: every setter re-lays out this element and its descendants at
// once; the UI system also re-lays out every canvas at the start of each frame's
// input phase (screen resize, scale change, reparenting) and before drawing.
// Whoever writes last wins: a local position written to the Transform by other
// code (a tween, SetParent keeping the world pose) is folded into
// anchoredPosition at the next layout.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"

#include <array>

namespace pea {

class Canvas;
class Transform;

class RectTransform final : public Component {
    PEA_COMPONENT(RectTransform, Component)

    RectTransform() = default;

    /// Anchors as fractions of the parent's rectangle, (0, 0) bottom-left to (1, 1) top-right.
    Vector2 anchorMin() const { return m_anchorMin; }
    void anchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void anchorMax(Vector2 v);
    /// The point of this rectangle that sits at the anchored position, as fractions of its size.
    Vector2 pivot() const { return m_pivot; }
    void pivot(Vector2 v);
    /// Offset of the pivot from the anchor box's pivot point, canvas units.
    Vector2 anchoredPosition() const;
    void anchoredPosition(Vector2 v);
    /// Size minus the anchor box's size, canvas units.
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void sizeDelta(Vector2 v);
    /// Sets the size along one axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The rectangle in this element's local space (pivot at the origin), canvas units.
    Rect rect() const;
    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    /// For an overlay canvas world space is screen pixels.
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 corners[4]) const;

    /// The RectTransform of the parent object, or null for a root.
    RectTransform* parentRect() const;

    /// Writes this element's place into its Transform, then lays out its descendants.
    void LayoutTree();

    // Scene fields.
    Vector2 m_anchorMin{0.5f};
    Vector2 m_anchorMax{0.5f};
    Vector2 m_pivot{0.5f};
    Vector2 m_anchoredPosition{0};
    Vector2 m_sizeDelta{100};

    void Awake() override;
    void OnClone(const Component& original) override;

private:
    friend class Canvas;
    /// Anchor box point at the pivot, in the parent's space.
    Vector2 AnchorReference() const;
    void FoldExternalMove();
    void LayoutSelf();

    // The parent's RectTransform, looked up again when the parent changes or it is gone.
    mutable Transform* m_parentSeen = nullptr;
    mutable Ref<RectTransform> m_parentRect;
    Vector3 m_written{0}; // the local position last written by layout
    bool m_hasWritten = false;
    bool m_driven = false; // a root canvas places its own object
};

} // namespace pea
