// The box-against-plane algorithm gives the very contacts Bullet's own gives, whether
// the box is clear of the plane, near it or sunk into it, on its own or as a child of
// a compound body, on a level or a tilted plane.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "runtime/physics/PlaneContactAlgorithm.h"

using namespace bw;

namespace {

// A collision world as the game sets it up, with or without the algorithm.
struct Scene {
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  std::unique_ptr<btCollisionWorld> world;
  std::vector<std::unique_ptr<PlaneContactAlgorithm::CreateFunc>> funcs;
  btStaticPlaneShape planeShape;
  btBoxShape box{btVector3(1.25f, 1.4f, 4.85f)};
  btCompoundShape compound;
  btCollisionObject plane, body;

  Scene(bool ours, btVector3 planeNormal, bool inCompound) : planeShape(planeNormal.normalized(), 0.3f) {
    config.setPlaneConvexMultipointIterations(3, 3);
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    if (ours) PlaneContactAlgorithm::Register(dispatcher.get(), &config, &funcs);
    world = std::make_unique<btCollisionWorld>(dispatcher.get(), &broadphase, &config);
    plane.setCollisionShape(&planeShape);
    plane.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(3, -0.2f, 1)));
    world->addCollisionObject(&plane);
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.925f, 0.2f)), &box);
    body.setCollisionShape(inCompound ? static_cast<btCollisionShape*>(&compound) : &box);
    world->addCollisionObject(&body);
  }
  ~Scene() {
    world->removeCollisionObject(&body);
    world->removeCollisionObject(&plane);
  }

  struct Point {
    btVector3 a, b, normal;
    btScalar distance;
  };
  std::vector<Point> Step(const btTransform& pose) {
    body.setWorldTransform(pose);
    world->performDiscreteCollisionDetection();
    std::vector<Point> points;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        points.push_back({p.getPositionWorldOnA(), p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getDistance()});
      }
    }
    return points;
  }
};

}  // namespace

TEST(PlaneContactTest, ContactsMatchBulletsOwnStepByStep) {
  struct Case {
    const char* what;
    btVector3 normal;
    bool inCompound;
  };
  const Case cases[] = {
      {"level plane, plain box", {0, 1, 0}, false},
      {"level plane, box in a compound", {0, 1, 0}, true},
      {"tilted plane, box in a compound", {0.2f, 1, -0.3f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene bullet(false, c.normal, c.inCompound);
    Scene ours(true, c.normal, c.inCompound);
    int touching = 0, clear = 0;
    // From well clear, down into the plane and out again, rocking and turning.
    for (int step = 0; step < 400; ++step) {
      float t = static_cast<float>(step) / 400;
      float height = 3.5f * std::cos(t * 6.2832f * 2) + 0.9f;  // 4.4 m down to -2.6 m, twice
      btQuaternion rot(btVector3(0, 1, 0), t * 3);
      rot *= btQuaternion(btVector3(1, 0, 0.3f).normalized(), 0.25f * std::sin(t * 40));
      btTransform pose(rot, btVector3(2 + 10 * t, height, -4 + 5 * t));
      auto want = bullet.Step(pose);
      auto got = ours.Step(pose);
      ASSERT_EQ(got.size(), want.size()) << "step " << step;
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].distance, want[i].distance) << "step " << step;
        EXPECT_EQ(got[i].a, want[i].a) << "step " << step;
        EXPECT_EQ(got[i].b, want[i].b) << "step " << step;
        EXPECT_EQ(got[i].normal, want[i].normal) << "step " << step;
      }
      (want.empty() ? clear : touching)++;
    }
    EXPECT_GT(touching, 50);
    EXPECT_GT(clear, 50);
  }
}
