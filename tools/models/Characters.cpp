// The bean character: the player and the racers share one body in different colours.
#include "Catalogue.h"

#include <cmath>

namespace models {

MaterialDef Paint(const std::string& name, const char* hex, float roughness) {
    MaterialDef m;
    m.name = name;
    m.color = Hex(hex);
    m.roughness = roughness;
    return m;
}

float RadiusAt(const std::vector<vec2>& profile, float y) {
    for (size_t i = 1; i < profile.size(); ++i)
        if (profile[i].y >= y) {
            float t = (y - profile[i - 1].y) / std::max(profile[i].y - profile[i - 1].y, 1e-6f);
            return glm::mix(profile[i - 1].x, profile[i].x, t);
        }
    return 0;
}

namespace {

// 1.1 m tall, 0.84 m wide, feet at the origin, face toward +Z.
void Bean(ModelDef& m, const char* bodyHex) {
    const int body = m.Material(Paint("Body", bodyHex, 0.45f));
    const int face = m.Material(Paint("Face", "#FFFFFF", 0.35f));
    // The player is in view all the time, and a race has six of them, each drawn twice (the shadow
    // map): a smooth outline of 24 sides and 18 rings, the face's parts as coarse as they can be
    // while their outlines stay round at the follow camera's distance.
    const auto profile = BeanProfile(0.42f, 1.1f, 0.05f, 0.3f, 18);
    const int node = m.Node("Bean");

    Shaper s = m.Shape(node, body);
    s.Lathe(profile, 24);
    // Hands and feet in a slightly deeper shade of the body.
    s.color = vec4(0.86f, 0.86f, 0.86f, 1);
    for (float side : {-1.f, 1.f}) {
        s.M = Place(vec3(side * 0.15f, 0.075f, 0.07f), vec3(0, side * 8, 0));
        s.Ellipsoid(vec3(0.12f, 0.075f, 0.16f), 12, 8);
        s.M = Place(vec3(side * 0.43f, 0.46f, 0.02f), vec3(0, 0, side * 20));
        s.Ellipsoid(vec3(0.075f, 0.1f, 0.075f), 10, 8);
    }

    Shaper f = m.Shape(node, face);
    const float eyeY = 0.8f, rEye = RadiusAt(profile, eyeY);
    for (float side : {-1.f, 1.f}) {
        float x = side * 0.14f;
        float z = std::sqrt(std::max(rEye * rEye - x * x, 0.f)) - 0.02f;
        float yaw = side * glm::degrees(std::asin(x / rEye));
        f.color = vec4(1);
        f.M = Place(vec3(x, eyeY, z), vec3(0, yaw, 0));
        f.Ellipsoid(vec3(0.085f, 0.115f, 0.05f), 12, 8);
        f.color = Hex(palette::kInk);
        f.M = Place(vec3(x * 0.92f, eyeY - 0.01f, z + 0.03f), vec3(0, yaw, 0));
        f.Ellipsoid(vec3(0.052f, 0.072f, 0.03f), 10, 6);
        f.color = vec4(1);
        f.M = Place(vec3(x * 0.92f + 0.018f, eyeY + 0.025f, z + 0.058f), vec3(0, yaw, 0));
        f.Ellipsoid(vec3(0.018f), 6, 4);
    }
    // Blushing cheeks.
    const float cheekY = 0.64f, rCheek = RadiusAt(profile, cheekY);
    f.color = Hex("#FF8FAE");
    for (float side : {-1.f, 1.f}) {
        float x = side * 0.25f;
        float z = std::sqrt(std::max(rCheek * rCheek - x * x, 0.f)) - 0.012f;
        f.M = Place(vec3(x, cheekY, z), vec3(0, side * glm::degrees(std::asin(x / rCheek)), 0));
        f.Ellipsoid(vec3(0.065f, 0.038f, 0.02f), 10, 6);
    }
    // A smile: a tube along a lower arc, pressed onto the body so the whole curve shows, with ends
    // that round off over one tube radius.
    f.color = Hex("#6B2F45");
    const float smileY = 0.67f, smileR = 0.085f, tubeR = 0.019f;
    const float a0 = 215, a1 = 325, capDeg = glm::degrees(tubeR / smileR);
    auto at = [&](float k) {
        float a = glm::radians(glm::mix(a0 - capDeg, a1 + capDeg, k));
        float x = std::cos(a) * smileR, y = smileY + std::sin(a) * smileR;
        float r = RadiusAt(profile, y);
        return vec3(x, y, std::sqrt(std::max(r * r - x * x, 0.f)) - 0.004f);
    };
    auto thickness = [&](float k) {
        float deg = glm::mix(a0 - capDeg, a1 + capDeg, k);
        float over = std::max({a0 - deg, deg - a1, 0.f}) / capDeg;
        return tubeR * std::sqrt(std::max(1 - over * over, 0.f));
    };
    f.M = mat4(1);
    f.Tube(at, thickness, 6, 20);
}

} // namespace

void AddCharacters(std::vector<Entry>& out) {
    struct Variant {
        const char* name;
        const char* hex;
        const char* what;
    };
    const Variant variants[] = {
        {"Bean", palette::kYellow, "the player: a sunny yellow bean with a face"},
        {"Bean_Pink", palette::kPink, "racer: pink"},
        {"Bean_Blue", palette::kBlue, "racer: blue"},
        {"Bean_Mint", palette::kMint, "racer: mint green"},
        {"Bean_Lilac", palette::kLilac, "racer: lilac"},
        {"Bean_Peach", palette::kPeach, "racer: peach"},
    };
    for (const Variant& v : variants) {
        std::string hex = v.hex;
        out.push_back({std::string("Models/Characters/") + v.name, "Characters", v.what,
                       [hex](ModelDef& m) { Bean(m, hex.c_str()); }});
    }
}

} // namespace models
