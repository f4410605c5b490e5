// Animator parameters and the motions they drive.
#include "runtime/components/Animator.h"

#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

namespace bw {
BW_REGISTER_COMPONENT(Animator);

void Animator::SetBool(const std::string& n, bool v) { params_[n] = {'b', v ? 1.0f : 0.0f}; }
bool Animator::GetBool(const std::string& n) const {
  auto it = params_.find(n);
  return it != params_.end() && it->second.value != 0;
}
void Animator::SetInteger(const std::string& n, int v) { params_[n] = {'i', static_cast<float>(v)}; }
int Animator::GetInteger(const std::string& n) const {
  auto it = params_.find(n);
  return it == params_.end() ? 0 : static_cast<int>(it->second.value);
}
void Animator::SetFloat(const std::string& n, float v) { params_[n] = {'f', v}; }
float Animator::GetFloat(const std::string& n) const {
  auto it = params_.find(n);
  return it == params_.end() ? 0.0f : it->second.value;
}
void Animator::SetTrigger(const std::string& n) { params_[n] = {'t', 1}; }
void Animator::ResetTrigger(const std::string& n) { params_[n] = {'t', 0}; }
bool Animator::IsTriggerSet(const std::string& n) const {
  auto it = params_.find(n);
  return it != params_.end() && it->second.type == 't' && it->second.value != 0;
}

void Animator::Play(const std::string& stateName, int, float) {
  currentState_ = stateName;
  params_[stateName] = {'t', 1};
}

void Animator::Fields(FieldVisitor& v) {
  v.Field("motions", motions);
  v.Field("clips", clips);
  v.Field("speed", speed);
}

void Animator::OnEnable() {
  for (auto& m : motions) Apply(m);
}

float Animator::Target(AnimatorMotion& m) {
  auto it = params_.find(m.parameter);
  if (it == params_.end()) return 0;
  Param& p = it->second;
  switch (p.type) {
    case 'i': return static_cast<int>(p.value) == m.value ? 1.0f : 0.0f;
    case 'f': return Mathf::Clamp01(p.value);
    case 't':
      // A trigger swings the motion fully on, then lets it fall back.
      if (p.value != 0 && m.weight >= 0.999f) p.value = 0;
      return p.value != 0 ? 1.0f : 0.0f;
    default: return p.value != 0 ? 1.0f : 0.0f;
  }
}

void Animator::Apply(AnimatorMotion& m) {
  GameObject* go = m.target ? m.target.get() : gameObject();
  Transform* t = go->transform();
  float w = m.weight;
  if (m.property == "localPosition") {
    t->localPosition = Vector3::Lerp(m.off, m.on, w);
  } else if (m.property == "localEuler") {
    t->localRotation = Quaternion::Euler(Vector3::Lerp(m.off, m.on, w));
  } else if (m.property == "localScale") {
    t->localScale = Vector3::Lerp(m.off, m.on, w);
  } else if (m.property == "bob") {
    if (!m.baseTaken) {
      m.base = t->localPosition;
      m.baseTaken = true;
    }
    float y = std::sin(static_cast<float>(Time::time()) * m.on.x * 2 * kPi) * m.on.y * w;
    t->localPosition = m.base + Vector3{0, y, 0};
  }
}

void Animator::Update() {
  float dt = Time::deltaTime() * speed;
  for (auto& m : motions) {
    float target = Target(m);
    float step = m.duration > 0 ? dt / m.duration : 1.0f;
    float before = m.weight;
    m.weight = Mathf::MoveTowards(m.weight, target, step);
    if (IsTriggerSet(m.parameter) && m.weight >= 0.999f) Target(m);  // consume at the top of the pulse
    // Resting motions leave the object alone, so several states can share a target.
    if (m.weight > 0 || before != m.weight || m.property == "bob") Apply(m);
  }
}

}  // namespace bw
