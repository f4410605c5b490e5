// Trigger and collision reports: which collider pairs touch after a step, compared with
// the step before, delivered in collider-creation order so runs repeat exactly.
#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {

namespace {

// A solid pair counts as touching up to this gap (metres): Bullet keeps resting
// contacts a hair apart, and a report must not flicker.
constexpr float kContactSlop = 0.01f;

enum class Phase { Enter, Stay, Exit };

struct Touch {
  Collider* a = nullptr;  // lower id
  Collider* b = nullptr;
  bool trigger = false;
  bool carried = false;  // both sides asleep: still touching, nothing to report
  std::vector<ContactPoint> points;  // as seen from a
  Vector3 impulseOnA;
  Vector3 relVelForA;  // b's velocity minus a's at the first point
  bool haveVel = false;
};

struct Event {
  Phase phase;
  Ref<Collider> a, b;
  int touch;     // index into the step's touching pairs; -1 for an exit
  bool trigger;  // for an exit
};

constexpr auto ByKey = [](const auto& x, const auto& y) { return x.first < y.first; };

}  // namespace

// What one step's reports are gathered in, kept from step to step so that, once the
// vectors have grown to a step's size, gathering allocates nothing. Its member functions
// are the pass's jobs, in the order CollectAndDeliverReports runs them.
struct PhysicsWorld::ReportScratch {
  // Touching pairs of this step, by key once sorted; entries past `count` are spare
  // ones whose point vectors keep their room.
  std::vector<std::pair<PairKey, Touch>> now;
  size_t count = 0;
  std::vector<Event> events;
  Collision collision;  // filled for each side of a solid report in turn

  // Bullet's manifolds after the step: every touching pair with its points, sorted by key.
  void GatherTouching(const PhysicsWorld& w);
  // Sleeping pairs Bullet did not re-examine still touch: carried over, keys kept sorted.
  void CarrySleepingPairs(const PhysicsWorld& w);
  // Enter, stay and exit against the last step's pairs, which become this step's.
  void CompareWithLastStep(std::vector<std::pair<PairKey, PairState>>& pairs);
  // Each event to both sides, in key order.
  void Deliver();

 private:
  // A fresh entry for `key` past the used ones, with the room its points had.
  Touch& Add(PairKey key);
  // The entry for `key`, made when the step has none yet.
  Touch& TouchOf(PairKey key);
  using Entries = std::vector<std::pair<PairKey, Touch>>::iterator;
  Entries Used() { return now.begin() + static_cast<std::ptrdiff_t>(count); }
  static Collider* ColliderOf(const PhysicsProxy* p, int index);
  static Vector3 VelocityAt(const Collider* c, Vector3 p);
  static bool Awake(const Collider* c);
};

void PhysicsWorld::ReportScratchDelete::operator()(ReportScratch* p) const { delete p; }

namespace {

void Dispatch(Component* comp, Phase phase, bool trigger, Collider* other, const Collision& col) {
  if (trigger) {
    if (phase == Phase::Enter) comp->OnTriggerEnter(other);
    else if (phase == Phase::Stay) comp->OnTriggerStay(other);
    else comp->OnTriggerExit(other);
  } else {
    if (phase == Phase::Enter) comp->OnCollisionEnter(col);
    else if (phase == Phase::Stay) comp->OnCollisionStay(col);
    else comp->OnCollisionExit(col);
  }
}

// Sends one side of an event to the collider's object and, when different, its body's.
// `col` is scratch space for a solid report.
void SendTo(Collider* self, Collider* other, Phase phase, const Touch& t, bool sideA, Collision& col) {
  if (!t.trigger) {
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.relativeVelocity = sideA ? t.relVelForA : -t.relVelForA;
    col.impulse = sideA ? t.impulseOnA : -t.impulseOnA;
    col.contacts.clear();
    for (const ContactPoint& p : t.points)
      col.contacts.push_back(sideA ? p : ContactPoint{p.point, -p.normal, p.separation, self, other});
  }
  GameObject* targets[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  for (GameObject* go : targets) {
    if (!go || !go->activeInHierarchy()) continue;
    // By index: a handler may add components.
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* comp = go->components()[i].get();
      if (!comp->enabled() || comp->destroyPending()) continue;
      Dispatch(comp, phase, t.trigger, other, col);
    }
  }
}

}  // namespace

void PhysicsWorld::ForgetPairsOf(const Collider* c) {
  std::erase_if(pairs_, [c](const auto& p) { return p.first.first == c->id_ || p.first.second == c->id_; });
}

void PhysicsWorld::CollectAndDeliverReports() {
  if (!scratch_) scratch_.reset(new ReportScratch());
  ReportScratch& sc = *scratch_;
  sc.GatherTouching(*this);
  sc.CarrySleepingPairs(*this);
  sc.CompareWithLastStep(pairs_);
  sc.Deliver();
}

Collider* PhysicsWorld::ReportScratch::ColliderOf(const PhysicsProxy* p, int index) {
  if (p->kind != PhysicsProxy::Kind::Body) return p->collider;
  const auto& cols = p->body->compoundColliders_;
  if (index >= 0 && index < static_cast<int>(cols.size())) return cols[size_t(index)];
  return cols.size() == 1 ? cols[0] : nullptr;
}

// Velocity of a collider's side at a point, as it was before the step.
Vector3 PhysicsWorld::ReportScratch::VelocityAt(const Collider* c, Vector3 p) {
  Rigidbody* rb = c->owner_;
  if (!rb || !rb->body_) return {};
  if (rb->isKinematic) return FromBt(rb->body_->getVelocityInLocalPoint(ToBt(p) - rb->body_->getCenterOfMassPosition()));
  return rb->preVel_ + Vector3::Cross(rb->preAngVel_, p - rb->preCom_);
}

// Whether the Bullet object behind a collider is awake.
bool PhysicsWorld::ReportScratch::Awake(const Collider* c) {
  const btCollisionObject* o = c->object_ ? c->object_.get() : c->owner_ ? c->owner_->body_.get() : nullptr;
  return o && o->isActive();
}

Touch& PhysicsWorld::ReportScratch::Add(PairKey key) {
  if (count == now.size()) now.emplace_back();
  auto& [k, t] = now[count++];
  k = key;
  // Fresh, but with the room its points had.
  std::vector<ContactPoint> points = std::move(t.points);
  points.clear();
  t = Touch{};
  t.points = std::move(points);
  return t;
}

// A handful of pairs a step: a vector, with the points of one pair mostly coming one
// after another.
Touch& PhysicsWorld::ReportScratch::TouchOf(PairKey key) {
  if (count > 0 && now[count - 1].first == key) return now[count - 1].second;
  for (size_t i = 0; i < count; ++i)
    if (now[i].first == key) return now[i].second;
  return Add(key);
}

void PhysicsWorld::ReportScratch::GatherTouching(const PhysicsWorld& w) {
  count = 0;
  const int manifolds = w.dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = w.dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const PhysicsProxy* p0 = ProxyOf(m->getBody0());
    const PhysicsProxy* p1 = ProxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ColliderOf(p0, pt.m_index0);
      Collider* c1 = ColliderOf(p1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger || c1->isTrigger;
      if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
      bool swap = c0->id_ > c1->id_;
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      Touch& t = TouchOf({a->id_, b->id_});
      if (!t.a) {
        t.a = a;
        t.b = b;
        t.trigger = trigger;
      }
      if (trigger) continue;
      // Bullet's normal points from body 1 to body 0.
      Vector3 normalA = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      Vector3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      t.points.push_back({point, normalA, pt.getDistance(), a, b});
      t.impulseOnA += normalA * pt.getAppliedImpulse();
      if (!t.haveVel) {
        t.relVelForA = VelocityAt(b, point) - VelocityAt(a, point);
        t.haveVel = true;
      }
    }
  }
  std::sort(now.begin(), Used(), ByKey);
}

void PhysicsWorld::ReportScratch::CarrySleepingPairs(const PhysicsWorld& w) {
  // Adding may grow the vector: no iterator into it is kept across Add.
  const auto examined = static_cast<std::ptrdiff_t>(count);
  for (const auto& [key, ps] : w.pairs_) {
    auto at = std::lower_bound(now.begin(), now.begin() + examined, key,
                               [](const auto& x, const PairKey& k) { return x.first < k; });
    if (at != now.begin() + examined && at->first == key) continue;
    Collider* a = ps.a.get();
    Collider* b = ps.b.get();
    if (!a || !b || !a->registered_ || !b->registered_) continue;
    if (Awake(a) || Awake(b)) continue;
    // Layers the matrix now keeps apart have lost their pair: they separated.
    if (!w.LayersCollide(a->gameObject()->layer, b->gameObject()->layer)) continue;
    Touch& t = Add(key);
    t.a = a;
    t.b = b;
    t.trigger = ps.trigger;
    t.carried = true;
  }
  // The keys are distinct: sorting the whole again gives what merging the two runs would.
  if (static_cast<std::ptrdiff_t>(count) > examined) std::sort(now.begin(), Used(), ByKey);
}

void PhysicsWorld::ReportScratch::CompareWithLastStep(std::vector<std::pair<PairKey, PairState>>& pairs) {
  const auto first = now.begin();
  const auto last = Used();
  events.clear();
  auto old = pairs.begin();
  auto cur = first;
  while (old != pairs.end() || cur != last) {
    if (cur == last || (old != pairs.end() && old->first < cur->first)) {
      events.push_back({Phase::Exit, old->second.a, old->second.b, -1, old->second.trigger});
      ++old;
    } else {
      bool existed = old != pairs.end() && old->first == cur->first;
      if (!cur->second.carried)
        events.push_back({existed ? Phase::Stay : Phase::Enter, cur->second.a, cur->second.b,
                          static_cast<int>(cur - first), cur->second.trigger});
      if (existed) ++old;
      ++cur;
    }
  }
  pairs.clear();
  for (auto it = first; it != last; ++it) pairs.emplace_back(it->first, PairState{it->second.a, it->second.b, it->second.trigger});
}

void PhysicsWorld::ReportScratch::Deliver() {
  // By index: nothing below adds to the step's pairs, but keep clear of iterators anyway.
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // A collider switched off by an earlier handler of this step reports nothing more.
    if (!a || !b || !a->registered_ || !b->registered_) continue;
    Touch exit;
    exit.trigger = e.trigger;
    const Touch& t = e.touch >= 0 ? now[static_cast<size_t>(e.touch)].second : exit;
    SendTo(a, b, e.phase, t, true, collision);
    SendTo(b, a, e.phase, t, false, collision);
  }
}

}  // namespace bw
