// DynamicsWorld against plain Bullet: the same scene stepped in both must agree bit for
// bit on kinematic velocities, broadphase bounds, island stamps and what the dynamic
// bodies do.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/physics/DynamicsWorld.h"

using namespace bw;

namespace {

constexpr btScalar kDt = 0.02f;

bool Same(const btVector3& a, const btVector3& b) {
  for (int i = 0; i < 3; ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}

bool Same(const btTransform& a, const btTransform& b) {
  return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis()[0], b.getBasis()[0]) &&
         Same(a.getBasis()[1], b.getBasis()[1]) && Same(a.getBasis()[2], b.getBasis()[2]);
}

// The island bookkeeping Bullet leaves on an object after a step.
bool SameStamps(const btCollisionObject* a, const btCollisionObject* b) {
  return a->getIslandTag() == b->getIslandTag() && a->getCompanionId() == b->getCompanionId() &&
         std::bit_cast<uint32_t>(a->getHitFraction()) == std::bit_cast<uint32_t>(b->getHitFraction()) &&
         a->getActivationState() == b->getActivationState();
}

// A ground slab, a kinematic box the script moves, a dynamic box on the kinematic one's
// path that gets pushed, a resting kinematic box that never moves, a stack of two dynamic
// boxes elsewhere and a trigger box riding on the moving kinematic one.
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape groundShape{btVector3(50, 0.5f, 50)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape carShape{btVector3(0.9f, 0.75f, 2.1f)};
  btCompoundShape carCompound{true, 1};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btCollisionObject trigger;
  btRigidBody* mover = nullptr;
  btRigidBody* standing = nullptr;
  btRigidBody* pushed = nullptr;

  explicit Scene(bool ours) {
    broadphase.setVelocityPrediction(0.5f);
    if (ours) world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    else world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setForceUpdateAllAabbs(false);
    carCompound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)), &carShape);
    Add(0, &groundShape, btVector3(0, -0.5f, 0), false);
    mover = Add(0, &carCompound, btVector3(-10, 0, 0), true);
    standing = Add(0, &carCompound, btVector3(5, 0, 6), true);
    pushed = Add(10, &boxShape, btVector3(0, 0.6f, 0.3f), false);
    // A stack of two far off: one island of its own that settles and falls asleep.
    Add(10, &boxShape, btVector3(20, 0.5f, 0), false);
    Add(10, &boxShape, btVector3(20, 1.5f, 0), false);
    trigger.setCollisionShape(&boxShape);
    trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    trigger.forceActivationState(DISABLE_DEACTIVATION);
    world->addCollisionObject(&trigger, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  ~Scene() {
    world->removeCollisionObject(&trigger);
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }

  btRigidBody* Add(btScalar mass, btCollisionShape* shape, const btVector3& at, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    btRigidBody* b = bodies.back().get();
    if (kinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->forceActivationState(DISABLE_DEACTIVATION);
    }
    world->addRigidBody(b);
    return b;
  }

  void Step(const btTransform& moverPose) {
    mover->setWorldTransform(moverPose);
    trigger.setWorldTransform(moverPose * btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
    world->stepSimulation(kDt, 0, kDt);
  }
};

// The mover's pose at each step: standing, driving straight, turning, standing again,
// driving straight on the new heading, a jump, and standing once more.
std::vector<btTransform> Script() {
  std::vector<btTransform> poses;
  btTransform t(btQuaternion::getIdentity(), btVector3(-10, 0, 0));
  btScalar yaw = 0;
  auto push = [&](int steps, btScalar speed, btScalar turnPerStep) {
    for (int i = 0; i < steps; ++i) {
      yaw += turnPerStep;
      t.setRotation(btQuaternion(btVector3(0, 1, 0), yaw));
      t.setOrigin(t.getOrigin() + t.getBasis() * btVector3(speed * kDt, 0, 0));
      poses.push_back(t);
    }
  };
  push(10, 0, 0);
  push(40, 12, 0);
  push(25, 5, 0.03f);
  push(10, 0, 0);
  push(30, 4, 0);
  t.setOrigin(t.getOrigin() + btVector3(0, 0, 3));
  push(1, 0, 0);
  push(10, 0, 0);
  return poses;
}

}  // namespace

TEST(DynamicsWorld, StepsLikeBulletBitForBit) {
  Scene plain(false), ours(true);
  const std::vector<btTransform> script = Script();
  int contactsSeen = 0;
  for (size_t step = 0; step < script.size(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    plain.Step(script[step]);
    ours.Step(script[step]);
    for (auto [p, o] : {std::pair{plain.mover, ours.mover}, std::pair{plain.standing, ours.standing},
                        std::pair{plain.pushed, ours.pushed}}) {
      ASSERT_TRUE(Same(p->getLinearVelocity(), o->getLinearVelocity()));
      ASSERT_TRUE(Same(p->getAngularVelocity(), o->getAngularVelocity()));
      ASSERT_TRUE(Same(p->getInterpolationLinearVelocity(), o->getInterpolationLinearVelocity()));
      ASSERT_TRUE(Same(p->getInterpolationAngularVelocity(), o->getInterpolationAngularVelocity()));
      ASSERT_TRUE(Same(p->getWorldTransform(), o->getWorldTransform()));
      ASSERT_TRUE(Same(p->getInterpolationWorldTransform(), o->getInterpolationWorldTransform()));
    }
    const btCollisionObjectArray& po = plain.world->getCollisionObjectArray();
    const btCollisionObjectArray& oo = ours.world->getCollisionObjectArray();
    ASSERT_EQ(po.size(), oo.size());
    for (int i = 0; i < po.size(); ++i) {
      SCOPED_TRACE("object " + std::to_string(i));
      ASSERT_TRUE(Same(po[i]->getBroadphaseHandle()->m_aabbMin, oo[i]->getBroadphaseHandle()->m_aabbMin));
      ASSERT_TRUE(Same(po[i]->getBroadphaseHandle()->m_aabbMax, oo[i]->getBroadphaseHandle()->m_aabbMax));
      auto* pp = static_cast<btDbvtProxy*>(po[i]->getBroadphaseHandle());
      auto* op = static_cast<btDbvtProxy*>(oo[i]->getBroadphaseHandle());
      ASSERT_EQ(pp->stage, op->stage);
      ASSERT_TRUE(SameStamps(po[i], oo[i]));
    }
    ASSERT_EQ(plain.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
    for (int i = 0; i < plain.dispatcher.getNumManifolds(); ++i)
      ASSERT_EQ(plain.dispatcher.getManifoldByIndexInternal(i)->getNumContacts(),
                ours.dispatcher.getManifoldByIndexInternal(i)->getNumContacts());
    if (plain.dispatcher.getNumManifolds() > 0) ++contactsSeen;
  }
  // The script must have exercised what it is for: the mover derived a speed and a
  // turn rate, and bodies touched.
  EXPECT_GT(contactsSeen, 0);
  EXPECT_EQ(ours.bodies[4]->getActivationState(), ISLAND_SLEEPING);
  EXPECT_NE(plain.pushed->getWorldTransform().getOrigin().x(), btScalar(0));
}

TEST(DynamicsWorld, FollowsObjectsAddedAndRemovedBetweenSteps) {
  // A kinematic body joins after the lists were gathered, moves, and leaves again;
  // its velocity must still be derived, and the removed one never touched.
  Scene plain(false), ours(true);
  const btTransform start(btQuaternion::getIdentity(), btVector3(-10, 0, 0));
  plain.Step(start);
  ours.Step(start);
  btRigidBody* late[2] = {plain.Add(0, &plain.carCompound, btVector3(0, 0, -6), true),
                          ours.Add(0, &ours.carCompound, btVector3(0, 0, -6), true)};
  for (int step = 0; step < 20; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.01f * step), btVector3(0.1f * step, 0, -6));
    for (btRigidBody* b : late) b->setWorldTransform(pose);
    plain.Step(start);
    ours.Step(start);
    ASSERT_TRUE(Same(late[0]->getLinearVelocity(), late[1]->getLinearVelocity()));
    ASSERT_TRUE(Same(late[0]->getAngularVelocity(), late[1]->getAngularVelocity()));
    ASSERT_TRUE(Same(late[0]->getBroadphaseHandle()->m_aabbMin, late[1]->getBroadphaseHandle()->m_aabbMin));
    for (int i = 0; i < plain.world->getNumCollisionObjects(); ++i)
      ASSERT_TRUE(SameStamps(plain.world->getCollisionObjectArray()[i], ours.world->getCollisionObjectArray()[i]));
  }
  EXPECT_GT(late[1]->getLinearVelocity().length(), btScalar(0));
  plain.world->removeRigidBody(late[0]);
  ours.world->removeRigidBody(late[1]);
  plain.bodies.pop_back();
  ours.bodies.pop_back();
  for (int step = 0; step < 5; ++step) {
    plain.Step(start);
    ours.Step(start);
    ASSERT_TRUE(Same(plain.pushed->getWorldTransform(), ours.pushed->getWorldTransform()));
    for (int i = 0; i < plain.world->getNumCollisionObjects(); ++i)
      ASSERT_TRUE(SameStamps(plain.world->getCollisionObjectArray()[i], ours.world->getCollisionObjectArray()[i]));
  }
}
