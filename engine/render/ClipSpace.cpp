/*
 * Builds view and projection matrices with GLM's left-handed variants for a depth range of -1 to
 * 1, ready to multiply as projection times view.
 */
#include "engine/render/ClipSpace.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pea::clip {

Matrix4 View(const Vector3& eyePosition, const Quaternion& eyeRotation) {
    Matrix4 pose = glm::translate(Matrix4(1), eyePosition) * glm::mat4_cast(eyeRotation);
    return glm::inverse(pose);
}

Matrix4 Perspective(float fovY, float aspect, float nearPlane, float farPlane) {
    // The projection divides by the aspect, so a zero or negative one, as from an empty viewport,
    // falls back to 1.
    return glm::perspectiveLH_NO(glm::radians(fovY), aspect > 0 ? aspect : 1.f, nearPlane, farPlane);
}

Matrix4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
    float halfWidth = halfHeight * (aspect > 0 ? aspect : 1.f);
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

Matrix4 OrthographicBox(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane);
}

} // namespace pea::clip
