// Meshes from vertex lists, and meshes in parts (a merged city block by block): the parts
// must add up to the mesh, and the renderer draws only the parts a camera sees.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/ProceduralMesh.h"

namespace rendertest {
using namespace bw;

namespace {

// Corner points and triangles of axis-aligned boxes (centre, size), faces wound
// clockwise seen from outside, as the city generator writes them.
void AddBox(Vector3 c, Vector3 s, std::vector<Vector3>* v, std::vector<int>* t) {
  int b = static_cast<int>(v->size());
  for (int i = 0; i < 8; ++i)
    v->push_back({c.x + ((i & 1) ? 0.5f : -0.5f) * s.x, c.y + ((i & 2) ? 0.5f : -0.5f) * s.y,
                  c.z + ((i & 4) ? 0.5f : -0.5f) * s.z});
  // Each face as two triangles; the list is re-wound below where needed.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
  for (const auto& f : faces) t->insert(t->end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
}

}  // namespace

TEST(MeshParts, PartsMustAddUpToTheTrianglesAndKnowTheirBounds) {
  std::vector<Vector3> v;
  std::vector<int> t;
  AddBox({0, 0, 0}, {2, 2, 2}, &v, &t);
  AddBox({10, 1, 0}, {2, 4, 2}, &v, &t);
  auto mesh = Mesh::FromTriangles(v, t, true);
  ASSERT_EQ(mesh->triangleCount(), 24u);
  struct Case {
    std::vector<int> parts;
    bool ok;
    size_t count;
  };
  const Case cases[] = {{{12, 12}, true, 2}, {{24}, true, 1}, {{12, 0, 12}, true, 2},
                        {{12, 11}, false, 0}, {{12, 13}, false, 0}, {{30, -6}, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(mesh->SetParts(c.parts), c.ok) << c.parts.size() << " parts";
    EXPECT_EQ(mesh->parts.size(), c.count);
  }
  mesh->SetParts({12, 12});
  const Mesh::Part& second = mesh->parts[1];
  EXPECT_EQ(second.first, 36u);
  EXPECT_EQ(second.count, 36u);
  EXPECT_EQ(second.min, (Vector3{9, -1, -1}));
  EXPECT_EQ(second.max, (Vector3{11, 3, 1}));
}

// The mesh follows edits of the lists (each of them), and stays the same without one.
TEST_F(RenderTest, AProceduralMeshIsRebuiltWhenAnyOfItsListsChanges) {
  GameObject* go = GameObject::Create("Blocks");
  auto* p = go->AddComponent<ProceduralMesh>();
  AddBox({0, 0, 0}, {2, 2, 2}, &p->vertices, &p->triangles);
  Mesh* first = p->mesh();
  uint32_t version = first->version();
  EXPECT_EQ(p->mesh(), first);
  EXPECT_EQ(p->mesh()->version(), version) << "no edit, no rebuild";
  p->vertices[0].x = -3;
  EXPECT_EQ(p->mesh()->boundsMin().x, -3) << "a moved vertex";
  p->triangles.resize(18);
  EXPECT_EQ(p->mesh()->triangleCount(), 6u) << "fewer triangles";
  p->parts = {6};
  EXPECT_EQ(p->mesh()->parts.size(), 1u) << "parts given";
  p->flat = false;
  EXPECT_LT(p->mesh()->vertices.size(), 18u) << "smooth: shared vertices";
}

// Two boxes of one mesh, one before the camera and one behind it: only the one in view
// is drawn, whichever way the camera looks, and each shows where it is.
TEST_F(RenderTest, AMeshInPartsDrawsOnlyThePartsInView) {
  GameObject* cg = GameObject::Create("Camera");
  cg->tag = "MainCamera";
  Camera* cam = cg->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  Material* m = Material::Create("M", {0, 1, 0, 1});
  m->shader = Material::Shader::Unlit;
  GameObject* go = GameObject::Create("Blocks");
  go->transform()->SetLocalPosition({0, 0, 1});
  auto* p = go->AddComponent<ProceduralMesh>();
  AddBox({0, 0, 10}, {2, 2, 2}, &p->vertices, &p->triangles);
  AddBox({0, 0, -12}, {2, 2, 2}, &p->vertices, &p->triangles);
  p->parts = {12, 12};
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = "";
  r->material = m;
  r->castShadows = false;
  for (float z : {11.0f, -11.0f}) {
    cg->transform()->LookAt({0, 0, z});
    PixelBuffer img = Frame();
    Vector3 s = cam->WorldToScreenPoint({0, 0, z});
    Rgb at = Mean(img, static_cast<int>(s.x) - 2, img.height - 1 - static_cast<int>(s.y) - 2, 5, 5);
    EXPECT_GT(at.g, 0.95f) << "the box towards z " << z;
    EXPECT_EQ(RenderSystem::Stats().triangles, 12) << "only the part in view, towards z " << z;
  }
  // Parts that do not add up: the mesh is drawn whole.
  p->parts = {12, 11};
  Frame();
  EXPECT_EQ(RenderSystem::Stats().triangles, 24);
}

}  // namespace rendertest
