/*
 * Holds shader bodies that turn meshes, shadow casters and the sky into pixels. None has a
 * #version line: Program::Build puts one in front, followed by the defines (LIT, BLEND, SHAFT)
 * that cut one scene source into four programs. The depth pair fills the shadow map first, and the
 * scene fragment stage then samples it. Attribute locations must match MeshFor and BindInstances,
 * and uniform names must match the strings in Program::Build, since a name not found there gives
 * -1 and setting it does nothing.
 */
#pragma once
// GLSL sources of the built-in programs.
namespace platform::glsl {

inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUVRect;
layout(location = 12) in vec4 aColor;  // white for meshes without vertex colours

uniform mat4 uViewProj;
uniform vec4 uMainTexST;   // scale xy, offset zw
uniform float uYOffset;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vec2 uv = aUV * iUVRect.zw + iUVRect.xy;
    vUV = uv * uMainTexST.xy + uMainTexST.zw + vec2(0.0, uYOffset);
    vColor = iColor * aColor;
    gl_Position = uViewProj * world;
}
)";

// Points outside the shadow map count as lit. The depth bias grows as a surface turns from the
// light: 0.0008 facing it, 0.00125 at a cosine of 0.5. Fog from 10 to 30 covers half the colour at
// distance 20, and the 1e-4 floor avoids dividing by zero when start equals end.
inline constexpr const char* kSceneFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;

uniform mat4 uShadowViewProj;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;  // 0: no shadows
uniform vec3 uFogColor;
uniform vec3 uFog;          // start, end, on (1) or off (0)
uniform float uFade;

out vec4 fragColor;

float Shadow(vec3 n) {
    if (uShadowStrength <= 0.0) return 1.0;
    vec4 s = uShadowViewProj * vec4(vWorldPos, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, -uLightDir)), 0.0008);
#ifdef ONE_SHADOW_TAP
    // The map's linear filter compares and blends the four nearest texels in this one lookup.
    float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
#else
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 0.75, p.z - bias));
    lit *= 0.25;
#endif
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? Shadow(n) : 1.0;
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 h = normalize(v - uLightDir);
    float specular = pow(max(dot(n, h), 0.0), 48.0) * 0.35 * step(0.0, ndl);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    c.rgb = c.rgb * (ambient + uLightColor * ndl * shadow) + uLightColor * specular * shadow;
#endif
#ifdef SHAFT
    c.a *= clamp(uFade, 0.0, 1.0);
#endif
    if (uFog.z > 0.5) {
        float d = length(vWorldPos - uCameraPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, f);
#ifdef BLEND
        c.a *= 1.0 - f;
#endif
    }
#ifndef BLEND
    c.a = 1.0;
#endif
    fragColor = c;
}
)";

// Uses the scene shader's locations for position and model matrix, so the same vertex arrays and
// instance buffer serve both passes.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

// Empty because the rasterizer writes depth itself and the shadow framebuffer has no colour
// buffer.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// A triangle over the whole view at the far plane, coloured by the height of the view direction.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Subtracting the unprojected near point from the far one gives the view direction. Exponents
// below 1 leave the horizon colour quickly: a dir.y of 0.25 is already about 47% uTop. The branch
// keeps the base of pow from going negative, where its result is undefined.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace platform::glsl
