/*
 * Computes a rectangle from its parent's and writes the pivot's place into the Transform. Sizes
 * are worked out on demand by walking up the parents, while positions are pushed down the tree by
 * LayoutTree. The last position written is remembered, so a difference found later counts as an
 * outside move and is folded into the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"

namespace pea {

PEA_REGISTER(RectTransform) {
    t.Field("anchorMin", &RectTransform::m_anchorMin);
    t.Field("anchorMax", &RectTransform::m_anchorMax);
    t.Field("pivot", &RectTransform::m_pivot);
    t.Field("anchoredPosition", &RectTransform::m_anchoredPosition);
    t.Field("sizeDelta", &RectTransform::m_sizeDelta);
}

void RectTransform::Awake() { LayoutTree(); }

// A copy lays itself out afresh from the original's place as it is now, which may
// include a move made through the Transform since the last layout (a tween).
void RectTransform::OnClone(const Component& original) {
    m_anchoredPosition = static_cast<const RectTransform&>(original).anchoredPosition();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    if (!p) return nullptr;
    if (p != m_parentSeen || !m_parentRect) {
        m_parentSeen = p;
        m_parentRect = p->GetComponent<RectTransform>();
    }
    return m_parentRect.get();
}

Rect RectTransform::rect() const {
    Vector2 size = m_sizeDelta;
    // The size recurses up through the parents. With anchors 0 and 1, a parent 800 wide and a
    // sizeDelta of -20, the width is 780.
    if (RectTransform* p = parentRect()) size += (m_anchorMax - m_anchorMin) * p->rect().size();
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return Vector2(0);
    Rect pr = p->rect();
    Vector2 lo = pr.min() + m_anchorMin * pr.size();
    Vector2 hi = pr.min() + m_anchorMax * pr.size();
    // When both anchors are equal the box is a single point and the pivot has no effect on this
    // reference.
    return lo + (hi - lo) * m_pivot;
}

Vector2 RectTransform::anchoredPosition() const {
    if (!m_hasWritten || m_driven) return m_anchoredPosition;
    // Includes an outside move not folded in yet: stored 10, written 50 and now 65 reads as 25.
    return m_anchoredPosition + Vector2(transform()->localPosition() - m_written);
}

void RectTransform::FoldExternalMove() {
    if (!m_hasWritten || m_driven) return;
    Vector3 now = transform()->localPosition();
    if (now == m_written) return;
    m_anchoredPosition += Vector2(now - m_written);
    // Advancing the remembered position keeps the same move from being added twice.
    m_written = now;
}

void RectTransform::LayoutSelf() {
    // A driven element keeps its Transform as it is, though LayoutTree still goes on to its
    // children.
    if (m_driven) return;
    FoldExternalMove();
    Vector2 place = AnchorReference() + m_anchoredPosition;
    Vector3 local = transform()->localPosition();
    if (local.x != place.x || local.y != place.y) transform()->localPosition(Vector3(place, local.z));
    m_written = transform()->localPosition();
    m_hasWritten = true;
}

void RectTransform::LayoutTree() {
    LayoutSelf();
    // A child without a RectTransform ends the descent, so rectangles beneath it are not reached
    // from here.
    for (Transform* child : transform()->children())
        if (auto* rt = child->GetComponent<RectTransform>()) rt->LayoutTree();
}

void RectTransform::anchorMin(Vector2 v) {
    FoldExternalMove();
    m_anchorMin = v;
    LayoutTree();
}
void RectTransform::anchorMax(Vector2 v) {
    FoldExternalMove();
    m_anchorMax = v;
    LayoutTree();
}
void RectTransform::pivot(Vector2 v) {
    FoldExternalMove();
    m_pivot = v;
    LayoutTree();
}
void RectTransform::anchoredPosition(Vector2 v) {
    // Folding first marks an outside move as seen before the new value replaces it. Otherwise the
    // layout below would add that move on top of `v`.
    FoldExternalMove();
    m_anchoredPosition = v;
    LayoutTree();
}
void RectTransform::sizeDelta(Vector2 v) {
    FoldExternalMove();
    m_sizeDelta = v;
    LayoutTree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 parentSize = parentRect() ? parentRect()->rect().size() : Vector2(0);
    Vector2 d = m_sizeDelta;
    // For a size of 300 in a parent 800 wide with anchors 0.25 and 0.75, the anchor box is 400 and
    // the delta becomes -100.
    d[axis] = size - parentSize[axis] * (m_anchorMax[axis] - m_anchorMin[axis]);
    sizeDelta(d);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Transform* t = transform();
    return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) corners[i] = c[i];
}

} // namespace pea
