// Animator parameters and the motions they drive.
#include "runtime/components/Animator.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

namespace bw {
BW_REGISTER_COMPONENT(Animator);

inline Animator::Param* Animator::Find(const std::string& n) {
  for (NamedParam& e : params_)
    if (e.name.size() == n.size() && e.name == n) return &e.param;
  return nullptr;
}
const Animator::Param* Animator::Find(const std::string& n) const { return const_cast<Animator*>(this)->Find(n); }
Animator::Param& Animator::Slot(const std::string& n) {
  if (Param* p = Find(n)) return *p;
  params_.push_back({n, {}});
  return params_.back().param;
}

void Animator::SetBool(const std::string& n, bool v) { Slot(n) = {'b', v ? 1.0f : 0.0f}; }
bool Animator::GetBool(const std::string& n) const {
  const Param* p = Find(n);
  return p && p->value != 0;
}
void Animator::SetInteger(const std::string& n, int v) { Slot(n) = {'i', static_cast<float>(v)}; }
int Animator::GetInteger(const std::string& n) const {
  const Param* p = Find(n);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(const std::string& n, float v) { Slot(n) = {'f', v}; }
float Animator::GetFloat(const std::string& n) const {
  const Param* p = Find(n);
  return p ? p->value : 0.0f;
}
void Animator::SetTrigger(const std::string& n) { Slot(n) = {'t', 1}; }
void Animator::ResetTrigger(const std::string& n) { Slot(n) = {'t', 0}; }
bool Animator::IsTriggerSet(const std::string& n) const {
  const Param* p = Find(n);
  return p && p->type == 't' && p->value != 0;
}

void Animator::Play(const std::string& stateName, int, float) {
  currentState_ = stateName;
  Slot(stateName) = {'t', 1};
}

void Animator::Fields(FieldVisitor& v) {
  v.Field("motions", motions);
  v.Field("clips", clips);
  v.Field("speed", speed);
  v.Field("leftFoot", leftFoot);
  v.Field("rightFoot", rightFoot);
  v.Field("leftHand", leftHand);
  v.Field("rightHand", rightHand);
}

void Animator::OnEnable() {
  for (auto& m : motions) Apply(m);
}

namespace {
// What a motion moves, from its property name (size first: most names differ in it).
enum class MotionKind { Position, Euler, Scale, Bob, None };
MotionKind KindOf(std::string_view property) {
  using namespace std::string_view_literals;
  if (property == "localEuler"sv) return MotionKind::Euler;
  if (property == "localPosition"sv) return MotionKind::Position;
  if (property == "localScale"sv) return MotionKind::Scale;
  if (property == "bob"sv) return MotionKind::Bob;
  return MotionKind::None;
}
}  // namespace

inline float Animator::Target(AnimatorMotion& m, Param* p) {
  if (!p) return 0;
  switch (p->type) {
    case 'i': return static_cast<int>(p->value) == m.value ? 1.0f : 0.0f;
    case 'f': return Mathf::Clamp01(p->value);
    case 't':
      // A trigger swings the motion fully on, then lets it fall back.
      if (p->value != 0 && m.weight >= 0.999f) p->value = 0;
      return p->value != 0 ? 1.0f : 0.0f;
    default: return p->value != 0 ? 1.0f : 0.0f;
  }
}

void Animator::Apply(AnimatorMotion& m) { Apply(m, static_cast<int>(KindOf(m.property))); }

// Inlined into the frame pass, which applies most motions every frame.
[[gnu::always_inline]] inline void Animator::Apply(AnimatorMotion& m, int kind) {
  GameObject* go = m.target.get();
  if (!go) go = gameObject();
  Transform* t = go->transform();
  float w = m.weight;
  switch (static_cast<MotionKind>(kind)) {
    case MotionKind::Position: t->SetLocalPosition(Vector3::Lerp(m.off, m.on, w)); break;
    case MotionKind::Euler: {
      const Vector3 angles = Vector3::Lerp(m.off, m.on, w);
      if (!m.eulerMade || std::memcmp(&angles, &m.eulerAngles, sizeof angles) != 0) {
        m.eulerRotation = Quaternion::Euler(angles);
        m.eulerAngles = angles;
        m.eulerMade = true;
      }
      t->SetLocalRotation(m.eulerRotation);
      break;
    }
    case MotionKind::Scale: t->SetLocalScale(Vector3::Lerp(m.off, m.on, w)); break;
    case MotionKind::Bob: {
      if (!m.baseTaken) {
        m.base = t->localPosition();
        m.baseTaken = true;
      }
      // At rest the object just holds its start position: no sine to weigh by zero.
      float y = w == 0 ? 0.0f : std::sin(static_cast<float>(Time::time()) * m.on.x * 2 * kPi) * m.on.y * w;
      t->SetLocalPosition(m.base + Vector3{0, y, 0});
      break;
    }
    case MotionKind::None: break;
  }
}

void Animator::Update() {
  RestoreLimbs();
  float dt = Time::deltaTime() * speed;
  for (auto& m : motions) {
    // One look-up per motion: nothing below adds parameters, so the entry stays put.
    Param* p = Find(m.parameter);
    float target = Target(m, p);
    float step = m.duration > 0 ? dt / m.duration : 1.0f;
    float before = m.weight;
    m.weight = Mathf::MoveTowards(m.weight, target, step);
    // Consume a trigger at the top of its pulse.
    if (p && p->type == 't' && p->value != 0 && m.weight >= 0.999f) p->value = 0;
    // Resting motions leave the object alone, so several states can share a target; a
    // bob holds its start position even at rest (written here as Apply would, with no
    // sway: most bobs rest most of the time). The property is read in full only for a
    // motion that does something.
    using namespace std::string_view_literals;
    const bool bob = std::string_view(m.property) == "bob"sv;
    if (bob && m.weight == 0 && m.baseTaken) {
      GameObject* go = m.target.get();
      if (!go) go = gameObject();
      go->transform()->SetLocalPosition(m.base + Vector3{0, 0.0f, 0});
      continue;
    }
    if (m.weight > 0 || before != m.weight || bob)
      Apply(m, static_cast<int>(bob ? MotionKind::Bob : KindOf(m.property)));
  }
  LimbTargetPass();
}

}  // namespace bw
