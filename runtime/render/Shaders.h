// GLSL ES 3.00 sources of the renderer's programs.
#pragma once

namespace bw::shaders {

// Instanced lit/unlit surfaces: per-vertex position, normal, uv; per-instance model
// matrix (locations 3-6) and normal matrix rows (7-9; row 3's w = receives shadows).
inline const char* kSurfaceVs = R"(#version 300 es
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
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
out float vReceive;
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal;
  vUv = aUv;
  vShadow = uShadowMatrix * w;
  vReceive = iN2.w;
  gl_Position = uViewProj * w;
}
)";

inline const char* kSurfaceFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
in float vReceive;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGloss;
uniform int uUnlit;
uniform sampler2D uTex;
uniform vec2 uTiling;
uniform int uWorldUV;
uniform int uPlainTops;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // colour x intensity
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uFogMode;      // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogParams;   // density, start, end
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec4 uPointColor[4];  // rgb x intensity
out vec4 fragColor;

float SunShadow(vec3 n) {
  if (uShadowOn == 0 || vReceive < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, uSunDir), 0.0, 1.0);
  float ref = p.z - (0.0008 + 0.0025 * slope);
  // One lookup: linear filtering on a depth-compare texture gives 2x2 PCF.
  float lit = texture(uShadowMap, vec3(p.xy, ref));
  // Fade out towards the border of the shadowed area instead of a hard edge.
  vec2 e = min(p.xy, 1.0 - p.xy);
  lit = mix(1.0, lit, clamp(min(e.x, e.y) * 20.0, 0.0, 1.0));
  return mix(1.0 - uShadowStrength, 1.0, lit);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec2 uv = vUv;
  vec3 an = abs(n);
  if (uWorldUV == 1) {
    if (an.y >= an.x && an.y >= an.z) uv = vWorld.xz;
    else if (an.x >= an.z) uv = vec2(vWorld.z, vWorld.y);
    else uv = vWorld.xy;
  }
  vec4 tex = texture(uTex, uv * uTiling);
  if (uPlainTops == 1 && an.y > 0.7) tex = vec4(0.78, 0.78, 0.78, 1.0);
  vec4 base = uColor * tex;
  vec3 col = base.rgb;
  if (uUnlit == 0) {
    float ndl = max(dot(n, uSunDir), 0.0);
    float sh = SunShadow(n);
    float hemi = 0.72 + 0.28 * n.y;
    vec3 light = uAmbient * hemi + uSunColor * (ndl * sh);
    vec3 v = normalize(uCamPos - vWorld);
    vec3 h = normalize(uSunDir + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, uGloss)) * uGloss * sh * (ndl > 0.0 ? 1.0 : 0.0);
    for (int i = 0; i < 4; ++i) {
      if (i >= uPointCount) break;
      vec3 d = uPointPos[i].xyz - vWorld;
      float dist = length(d);
      float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
      light += uPointColor[i].rgb * (att * att * max(dot(n, d / max(dist, 1e-4)), 0.0));
    }
    col = base.rgb * light + uSunColor * spec * 0.5;
  }
  col += uEmission;
  if (uFogMode != 0) {
    float d = length(vWorld - uCamPos);
    float f;
    if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
    col = mix(uFogColor, col, f);
  }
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
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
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
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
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
