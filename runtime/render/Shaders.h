// GLSL ES 3.00 sources of the renderer's programs.
#pragma once

namespace bw::shaders {

// Instanced surfaces: per-vertex position, normal, uv; per-instance model matrix
// (locations 3-6) and normal matrix rows (7-9; row 3's w = receives shadows).
// Compiled once per feature set (the #defines of SurfaceFeatures): a CPU renderer pays
// for every instruction of a shader, switched off by a uniform or not. Sun and ambient
// light are summed per vertex (exact on flat faces); shadows, fog, highlights and point
// lights are per pixel.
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
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;  // colour x intensity
uniform vec3 uAmbient;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vAmbient;
out vec3 vSun;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vec3 n = normalize(mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal);
  vNormal = n;
  vUv = aUv;
  vAmbient = uAmbient * (0.72 + 0.28 * n.y);
  vSun = uSunColor * max(dot(n, uSunDir), 0.0);
#ifdef SHADOWS
  // Orthographic light: no divide needed; objects that do not receive get a depth
  // in front of everything.
  vShadow = (uShadowMatrix * w).xyz;
  if (iN2.w < 0.5) vShadow.z = -1.0;
#endif
  gl_Position = uViewProj * w;
}
)";

inline const char* kSurfaceFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vAmbient;
in vec3 vSun;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uCamPos;
#ifdef TEXTURE
uniform sampler2D uTex;
uniform vec2 uTiling;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
#ifdef SPECULAR
uniform float uGloss;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#endif
#ifdef FOG
uniform int uFogMode;      // 1 linear, 2 exp, 3 exp2
uniform vec3 uFogParams;   // density, start, end
uniform vec3 uFogColor;
#endif
#ifdef POINTS
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec4 uPointColor[4];  // rgb x intensity
#endif
out vec4 fragColor;

void main() {
  vec4 base = uColor;
#ifdef TEXTURE
  vec2 uv = vUv;
#ifdef WORLD_UV
  vec3 an = abs(vNormal);
  if (an.y >= an.x && an.y >= an.z) uv = vWorld.xz;
  else if (an.x >= an.z) uv = vWorld.zy;
  else uv = vWorld.xy;
#endif
  vec4 tex = texture(uTex, uv * uTiling);
#ifdef PLAIN_TOPS
  if (abs(vNormal.y) > 0.7) tex = vec4(0.78, 0.78, 0.78, 1.0);
#endif
  base *= tex;
#endif
  vec3 col = base.rgb;
#ifndef UNLIT
  float sh = 1.0;
#ifdef SHADOWS
  // One lookup: linear filtering on a depth-compare texture gives 2x2 PCF. Outside
  // the shadowed area (and for non-receivers, z < 0) everything is lit.
  vec3 p = vShadow;
  if (p.z > 0.0 && p.z < 1.0 && all(greaterThan(p.xy, vec2(0.0))) && all(lessThan(p.xy, vec2(1.0)))) {
    float lit = texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
    vec2 e = min(p.xy, 1.0 - p.xy);
    lit = mix(1.0, lit, clamp(min(e.x, e.y) * 20.0, 0.0, 1.0));
    sh = mix(1.0 - uShadowStrength, 1.0, lit);
  }
#endif
  vec3 light = vAmbient + vSun * sh;
#ifdef POINTS
  vec3 pn = normalize(vNormal);
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 d = uPointPos[i].xyz - vWorld;
    float dist = length(d);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i].rgb * (att * att * max(dot(pn, d / max(dist, 1e-4)), 0.0));
  }
#endif
  col = base.rgb * light;
#ifdef SPECULAR
  vec3 n = normalize(vNormal);
  vec3 h = normalize(uSunDir + normalize(uCamPos - vWorld));
  float ndl = dot(n, uSunDir);
  col += uSunColor * (pow(max(dot(n, h), 0.0), mix(8.0, 128.0, uGloss)) * uGloss * 0.5 * sh * step(0.0, ndl));
#endif
  // Sun plus ambient can pass 1 on light surfaces: bend 0.6..1.4 smoothly into 0.6..1
  // so they keep their shading instead of clipping flat white.
  col = min(col, vec3(1.4));
  vec3 over = max(col - 0.6, 0.0);
  col -= over * over * 0.625;
#endif
  col += uEmission;
#ifdef FOG
  float d = length(vWorld - uCamPos);
  float f;
  if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) f = exp(-uFogParams.x * d);
  else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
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

// The sky gradient on a full-screen triangle at the far plane, behind everything drawn.
inline const char* kSkyVs = R"(#version 300 es
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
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
  if (t >= 0.0) c = mix(uHorizon, uTop, 1.0 - pow(1.0 - t, max(uExponent, 0.01)));
  else c = mix(uHorizon, uBottom, 1.0 - pow(1.0 + t, 6.0));
  float s = max(dot(dir, uSunDir), 0.0);
  c += uSunColor * (pow(s, 48.0) * 0.28 + smoothstep(0.9993, 0.9997, s) * 0.9);
  if (uFogOn == 1) c = mix(c, uFogColor, (1.0 - smoothstep(-0.02, 0.22, t)) * 0.85);
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace bw::shaders
