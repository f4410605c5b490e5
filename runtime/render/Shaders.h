// GLSL ES 3.00 sources of the renderer's programs.
#pragma once

namespace bw::shaders {

// Instanced surfaces: per-vertex position, normal, uv; per-instance model matrix
// (locations 3-6) and normal matrix rows (7-9; row 3's w = receives shadows).
// Compiled once per feature set (the #defines of SurfaceFeatures). A CPU renderer pays
// for every instruction of a fragment shader on every pixel, both sides of a branch
// and every interpolated value included, so the fragment work is kept to what each
// variant needs: sun and ambient light are summed per vertex (exact on flat faces),
// the world-UV plane and plain tops are picked per vertex (exact on flat faces), so is
// the broad highlight of low-gloss surfaces, the
// fog mode is compiled in, and the shadow lookup needs no bounds test (its fade-out is
// zero outside the map). Shadows, fog, highlights and point lights stay per pixel.
inline const char* kSurfaceVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iN0;
layout(location = 8) in vec4 iN1;
layout(location = 9) in vec4 iN2;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;  // colour x intensity
uniform vec3 uAmbient;
// World position minus the camera's, metres: linear across a triangle, so fog,
// highlights and point lights get it exactly without a world position of their own.
out vec3 vView;
#ifdef TEXTURE
uniform vec4 uTiling;  // pattern repeats (xy) and offset (zw), in UV units
out vec2 vUv;
#ifdef PLAIN_TOPS
out float vPlain;  // 1 on upward and downward faces: no pattern there
#endif
#endif
#ifndef UNLIT
out vec3 vLight;   // ambient, plus the sun when there are no shadows
#ifdef SHADOWS
out float vSun;    // the sun's cosine on the surface
#endif
#endif
#if defined(SPECULAR) || defined(POINTS)
out vec3 vNormal;
#endif
#ifdef SHEEN
uniform vec2 uSpecular;  // highlight exponent, strength
out float vSpec;         // the sun's highlight on a low-gloss surface
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal);
  vView = w.xyz - uCamPos;
#ifdef TEXTURE
  vec2 uv = aUv;
#ifdef WORLD_UV
  // The world plane the face looks along most.
  vec3 an = abs(n);
  if (an.y >= an.x && an.y >= an.z) uv = w.xz;
  else if (an.x >= an.z) uv = w.zy;
  else uv = w.xy;
#endif
  vUv = uv * uTiling.xy + uTiling.zw;
#ifdef PLAIN_TOPS
  vPlain = abs(n.y) > 0.7 ? 1.0 : 0.0;
#endif
#endif
#if defined(SPECULAR) || defined(POINTS)
  vNormal = n;
#endif
#ifndef UNLIT
  vec3 ambient = uAmbient * (0.72 + 0.28 * n.y);
  float sun = max(dot(n, uSunDir), 0.0);
#ifdef SHEEN
  // A low-gloss highlight is broad and faint: per vertex it looks the same and costs
  // the pixels nothing.
  float nh = max(dot(n, normalize(uSunDir - normalize(vView))), 0.0);
  vSpec = sun > 0.0 ? pow(nh, uSpecular.x) * uSpecular.y : 0.0;
#endif
#ifdef SHADOWS
  vLight = ambient;
  vSun = sun;
#else
  vLight = ambient + uSunColor * sun;
#endif
#endif
#ifdef SHADOWS
  // Orthographic light: no divide needed. The depth compare clamps the reference to
  // 0..1, so a receiver at z 0 (objects that do not receive) is always lit.
  vShadow = (uShadowMatrix * w).xyz;
  if (iN2.w < 0.5) vShadow.z = 0.0;
#endif
  gl_Position = uViewProj * w;
}
)";

inline const char* kSurfaceFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vView;
uniform vec4 uColor;
uniform vec3 uEmission;
#ifdef TEXTURE
in vec2 vUv;
uniform sampler2D uTex;
#ifdef PLAIN_TOPS
in float vPlain;
#endif
#endif
#ifndef UNLIT
in vec3 vLight;
uniform vec3 uSunColor;
#endif
#ifdef SHADOWS
in float vSun;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
#if defined(SPECULAR) || defined(POINTS)
in vec3 vNormal;
#endif
#ifdef SPECULAR
uniform vec2 uSpecular;  // highlight exponent, strength
uniform vec3 uSunDir;
#endif
#ifdef SHEEN
in float vSpec;
#endif
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
#define FOG
// Linear: visibility = distance * x + y. Exp: exp2(distance * x). Exp2: exp2(distance² * x).
uniform vec2 uFog;
uniform vec3 uFogColor;
#endif
#ifdef POINTS
uniform vec3 uCamPos;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec4 uPointColor[4];  // rgb x intensity
#endif
out vec4 fragColor;

void main() {
  vec4 base = uColor;
#ifdef TEXTURE
  vec4 tex = texture(uTex, vUv);
#ifdef PLAIN_TOPS
  tex = mix(tex, vec4(0.78, 0.78, 0.78, 1.0), vPlain);
#endif
  base *= tex;
#endif
  vec3 col = base.rgb;
#ifndef UNLIT
  float sh = 1.0;
  vec3 light = vLight;
#ifdef SHADOWS
  // One lookup: linear filtering on a depth-compare texture gives 2x2 PCF. Shadows fade
  // out towards the edge of the circle inside the map, and are nil outside it.
  vec2 q = vShadow.xy - 0.5;
  float fade = clamp((0.25 - dot(q, q)) * 21.0, 0.0, 1.0) * uShadowStrength;
  sh = 1.0 - fade * (1.0 - texture(uShadowMap, vShadow));
  light += uSunColor * (vSun * sh);
#endif
#ifdef POINTS
  vec3 pn = normalize(vNormal);
  vec3 world = vView + uCamPos;
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 d = uPointPos[i].xyz - world;
    float dist = length(d);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i].rgb * (att * att * max(dot(pn, d / max(dist, 1e-4)), 0.0));
  }
#endif
  col = base.rgb * light;
#ifdef SPECULAR
  vec3 n = normalize(vNormal);
  float nh = max(dot(n, normalize(uSunDir - normalize(vView))), 0.0);
  // Schlick's stand-in for nh^exponent: a divide instead of a log and an exp.
  float spec = nh / (uSpecular.x - (uSpecular.x - 1.0) * nh);
  col += uSunColor * (spec * uSpecular.y * sh * step(0.0, dot(n, uSunDir)));
#endif
#ifdef SHEEN
  col += uSunColor * (vSpec * sh);
#endif
  // Sun plus ambient can pass 1 on light surfaces: bend 0.6..1.4 smoothly into 0.6..1
  // so they keep their shading instead of clipping flat white.
  col = min(col, vec3(1.4));
  vec3 over = max(col - 0.6, 0.0);
  col -= over * over * 0.625;
#endif
  col += uEmission;
#ifdef FOG_LINEAR
  float f = clamp(length(vView) * uFog.x + uFog.y, 0.0, 1.0);
#elif defined(FOG_EXP)
  float f = exp2(length(vView) * uFog.x);
#elif defined(FOG_EXP2)
  float f = exp2(dot(vView, vView) * uFog.x);
#endif
#ifdef FOG
  col = mix(uFogColor, col, f);
#endif
  fragColor = vec4(col, base.a);
}
)";

// Depth only, for the sun's shadow map.
inline const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

inline const char* kDepthFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky gradient at the far plane, behind everything drawn: rectangles of the screen
// (normalised device coordinates) that opaque things do not cover for certain.
inline const char* kSkyVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
  vec2 p = aPos;
  // The far-plane point before the divide is linear across the screen, and so is its
  // offset from the camera scaled by w: the view ray, interpolated exactly.
  vec4 f = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = f.xyz - uCamPos * f.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uFogOn;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float t = dir.y;
  vec3 c;
  // A CPU renderer runs both sides of a branch and pays dearly for pow: the ground side
  // and the sun's glow use whole powers (multiplies) instead.
  if (t >= 0.0) c = mix(uHorizon, uTop, 1.0 - pow(1.0 - t, max(uExponent, 0.01)));
  else {
    float b = 1.0 + t, b2 = b * b;
    c = mix(uHorizon, uBottom, 1.0 - b2 * b2 * b2);
  }
  float s = max(dot(dir, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  c += uSunColor * (s16 * s16 * s16 * 0.28 + smoothstep(0.9993, 0.9997, s) * 0.9);
  if (uFogOn == 1) c = mix(c, uFogColor, (1.0 - smoothstep(-0.02, 0.22, t)) * 0.85);
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace bw::shaders
