#include "engine/render/Shaders.h"

namespace pea::shaders {

const char* const kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aGlowFade;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vGlowFade;
void main() {
    vColor = aColor;
    vGlowFade = aGlowFade;
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Inverse-transpose of a rotation-and-scale matrix without computing an inverse.
    mat3 m = mat3(aModel);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vUv = aUv * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vGlowFade;
uniform mat4 uShadowVP;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uUnlit;
uniform vec3 uEye;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform int uDirCount;
uniform vec3 uDirDir[2];
uniform vec3 uDirColor[2];
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform sampler2DShadow uShadowMap;
uniform int uShadowLight;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uSoftShadows;
uniform int uReceiveShadows;
uniform int uFogOn;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
out vec4 oColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
// A filmic curve: keeps mid-tones, rolls highlights off instead of clipping them.
vec3 ToneMap(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }

float Shadow(vec3 n, vec3 l) {
    // From the world position rather than one more interpolated vector: a software GL stores
    // every varying of every triangle it bins, and this is only asked for where a shadow falls.
    vec4 sc = uShadowVP * vec4(vWorld, 1.0);
    vec3 p = sc.xyz / sc.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float slope = clamp(1.0 - abs(dot(n, l)), 0.0, 1.0);
    float bias = uShadowTexel * (0.6 + 2.5 * slope);
    int r = uSoftShadows == 1 ? 1 : 0;
    float sum = 0.0, count = 0.0;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.9, p.z - bias));
            count += 1.0;
        }
    float s = sum / count;
    // Fade out toward the edge of the shadowed box rather than stopping at a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s, fade);
}

void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
    base.a *= vGlowFade.a;
    if (uUnlit == 1) {
        oColor = vec4(base.rgb + ToSrgb(vGlowFade.rgb), base.a);
        return;
    }
    vec3 albedo = ToLinear(base.rgb);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    // Hemisphere ambient, partly desaturated so a pastel keeps its own hue in shade
    // instead of taking the sky's blue.
    vec3 hemi = mix(ToLinear(uAmbGround), ToLinear(uAmbSky), n.y * 0.5 + 0.5);
    vec3 light = mix(hemi, vec3(dot(hemi, vec3(0.3, 0.5, 0.2))), 0.35) * 0.85;
    // A soft fill from the eye: faces turned to the camera a little brighter than
    // those turning away, so a round shape in shade still reads as round.
    float facing = max(dot(n, v), 0.0);
    light += hemi * (facing * facing * 0.3);
    vec3 direct = vec3(0.0);
    vec3 specular = vec3(0.0);
    float power = exp2(2.0 + 9.0 * uSmoothness);
    float specScale = 0.04 + 0.5 * uSmoothness * uSmoothness;
    for (int i = 0; i < uDirCount; ++i) {
        vec3 l = -uDirDir[i];
        float ndl = dot(n, l);
        // Wrapped diffuse: light creeps a little past the terminator, which reads soft.
        float diffuse = max((ndl + 0.2) / 1.2, 0.0);
        float shadow = 1.0;
        if (i == uShadowLight && uReceiveShadows == 1) shadow = mix(1.0, Shadow(n, l), uShadowStrength);
        direct += uDirColor[i] * diffuse * shadow;
        if (ndl > 0.0) specular += uDirColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), power) * specScale * shadow;
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorld;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float k = clamp(1.0 - (dist * dist) / (uPointPosRange[i].w * uPointPosRange[i].w), 0.0, 1.0);
        float att = k * k;
        float ndl = dot(n, l);
        light += uPointColor[i] * max((ndl + 0.2) / 1.2, 0.0) * att;
        if (ndl > 0.0) specular += uPointColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), power) * specScale * att;
    }
    // A soft rim of sky light, stronger where the sun does not reach, so a
    // silhouette stays clear against whatever is behind it.
    float shade = 1.0 - clamp(dot(direct, vec3(0.3, 0.5, 0.2)), 0.0, 1.0);
    float rim = pow(1.0 - facing, 4.0) * (0.08 + 0.3 * shade);
    vec3 rimColour = ToLinear(uAmbSky) * (0.6 + 0.8 * albedo);
    vec3 colour = albedo * (light + direct) + specular + rimColour * rim + ToLinear(uEmission) + vGlowFade.rgb;
    colour = ToSrgb(ToneMap(colour));
    if (uFogOn == 1) {
        float f = clamp((length(uEye - vWorld) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
        colour = mix(colour, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    oColor = vec4(colour, base.a);
}
)";

const char* const kShadowVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

const char* const kShadowFragment = R"(void main() {}
)";

const char* const kSkyVertex = R"(out vec2 vNdc;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uHasSun;
out vec4 oColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, pow(clamp(-y * 1.5, 0.0, 1.0), 0.8));
    if (uHasSun == 1) {
        float s = max(dot(dir, uSunDir), 0.0);
        c += uSunColor * (pow(s, 900.0) * 0.9 + pow(s, 24.0) * 0.18);
    }
    oColor = vec4(c, 1.0);
}
)";

const char* const kParticleVertex = R"(layout(location = 0) in vec4 aPosSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec3 p = aPosSize.xyz + (uRight * c.x + uUp * c.y) * (aPosSize.w * 0.5);
    vUv = c * 0.5 + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uTextured;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) c *= texture(uTex, vUv);
    else {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= smoothstep(1.0, 0.2, d);
    }
    if (c.a < 0.003) discard;
    oColor = c;
}
)";

const char* const kLineVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kLineFragment = R"(in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

} // namespace pea::shaders
