// Components: lifecycle callbacks, field and operation declarations, sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"

namespace bw {

class FieldVisitor;
class OperationVisitor;
class Transform;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;

// Declares a component's type name; put it first in the class body. Register the class
// for scene files with BW_REGISTER_COMPONENT(T) in its .cpp.
#define BW_COMPONENT(T)                                       \
 public:                                                      \
  static constexpr const char* kTypeName = #T;                \
  const char* TypeName() const override { return kTypeName; } \
                                                              \
 private:

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const { return transform_; }
  virtual const char* TypeName() const = 0;

  // Field and operation declarations: one place serves scene loading, validation,
  // copying, the control protocol and debugging.
  virtual void Fields(FieldVisitor&) {}
  virtual void Operations(OperationVisitor&) {}
  // Checks of the scene data beyond field types (a level's stops, its cameras), run by
  // content validation once the file's objects exist; adds one line per problem.
  virtual void Validate(std::vector<std::string>& problems) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  bool CompareTag(const std::string& tag) const;
  const std::string& name() const;

  // Lifecycle, in the usual engine order. Awake runs once when the object is first
  // active; Start runs once before the first Update the component takes part in.
  // A component that does not override FixedUpdate, Update or LateUpdate drops out of
  // that phase after its first call (the base versions tell the engine), so scenes of
  // thousands of static parts cost nothing per frame. An override has no reason to
  // call these base versions, and must not.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // Physics reports, delivered after each fixed step.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnCollisionStay(const Collision& c) {}
  virtual void OnCollisionExit(const Collision& c) {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  virtual void OnCollisionEnter2D(const Collision2D& c) {}

  // Sequences. They stop when the object is deactivated or destroyed (not when only
  // the component is disabled). Starting one on an inactive object is refused.
  CoroutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(CoroutineHandle h);
  void StopAllCoroutines();
  // Runs fn after `seconds` of game time, unless cancelled.
  void Invoke(std::function<void()> fn, float seconds);
  void InvokeRepeating(std::function<void()> fn, float first, float every);
  void CancelInvoke();
  bool IsInvoking() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // its object's, copied when attached (asked for very often)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  uint8_t unusedPhases_ = 0;   // Engine phase bits of the base versions that ran
  uint8_t listedPhases_ = 0;   // Engine phase lists that hold this component
  uint64_t order_ = 0;         // creation sequence: the order of the phase lists
  size_t engineIndex_ = 0;     // position in the engine's component list
  std::vector<CoroutineHandle> invokes_;
};

// Plain alias kept for readability of game code ("a behaviour").
using Behaviour = Component;
using MonoBehaviour = Component;

}  // namespace bw
