// Route finding over the road network (Dijkstra; networks are a few hundred nodes).
// The nodes are scenery: their graph is read again only when components come or go.
#include "runtime/components/Minimap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <unordered_map>

#include "runtime/core/EnabledList.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"

namespace bw {
BW_REGISTER_COMPONENT(RoadNode);
BW_REGISTER_COMPONENT(RouteDrawer);
BW_REGISTER_COMPONENT(MinimapMarker);

void MinimapMarker::Fields(FieldVisitor& v) {
  v.Field("sprite", sprite);
  v.Field("size", size);
  v.Field("color", color);
  v.Field("order", order);
  v.Field("rotateWithTarget", rotateWithTarget);
  v.Field("upright", upright);
}

void MinimapMarker::OnEnable() { EnabledList<MinimapMarker>::Add(this, listIndex_); }
void MinimapMarker::OnDisable() { EnabledList<MinimapMarker>::Remove(listIndex_, &MinimapMarker::listIndex_); }
const std::vector<MinimapMarker*>& MinimapMarker::Enabled() { return EnabledList<MinimapMarker>::Items(); }

void RouteDrawer::OnEnable() { EnabledList<RouteDrawer>::Add(this, listIndex_); }
void RouteDrawer::OnDisable() { EnabledList<RouteDrawer>::Remove(listIndex_, &RouteDrawer::listIndex_); }
const std::vector<RouteDrawer*>& RouteDrawer::Enabled() { return EnabledList<RouteDrawer>::Items(); }

void RouteDrawer::Fields(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("to", to);
  v.Field("color", color);
  v.Field("width", width);
  v.Field("refreshSeconds", refreshSeconds);
}

namespace {
// The road graph, rebuilt only when the scene's components change (roads are scenery).
struct RoadGraph {
  uint64_t generation = ~uint64_t{0};
  std::vector<Vector3> at;                // node positions
  std::vector<std::vector<size_t>> adj;  // two-way links
  // The last node path found (start node first), for the nodes it ran between: the bus
  // stays nearest the same node for many refreshes.
  size_t pathFrom = SIZE_MAX, pathTo = SIZE_MAX;
  std::vector<size_t> path;
};

RoadGraph& CurrentGraph() {
  static RoadGraph g;
  uint64_t gen = Engine::Get().componentGeneration();
  if (g.generation == gen) return g;
  std::vector<RoadNode*> nodes = FindObjectsOfType<RoadNode>();
  std::unordered_map<RoadNode*, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = i;
  g.at.clear();
  g.adj.assign(nodes.size(), {});
  for (RoadNode* n : nodes) g.at.push_back(n->transform()->position());
  for (size_t i = 0; i < nodes.size(); ++i)
    for (auto& l : nodes[i]->links)
      if (auto it = index.find(l.get()); it != index.end()) {
        g.adj[i].push_back(it->second);
        g.adj[it->second].push_back(i);
      }
  g.generation = gen;
  g.pathFrom = g.pathTo = SIZE_MAX;
  g.path.clear();
  return g;
}
}  // namespace

namespace {
std::vector<size_t> NodePath(const RoadGraph& graph, size_t s, size_t g);
}  // namespace

std::vector<Vector3> RouteDrawer::FindRoute(Vector3 a, Vector3 b) {
  RoadGraph& graph = CurrentGraph();
  const std::vector<Vector3>& at = graph.at;
  if (at.empty()) return {a, b};
  // The first node (by index) of the least squared distance from p (a route is
  // refreshed a few times a second, over a few hundred nodes).
  auto nearest = [&](Vector3 p) {
    size_t best = 0;
    float bd = std::numeric_limits<float>::max();
    for (size_t i = 0; i < at.size(); ++i) {
      const float d = (at[i] - p).sqrMagnitude();
      if (d < bd) {
        bd = d;
        best = i;
      }
    }
    return best;
  };
  size_t s = nearest(a), g = nearest(b);
  if (s != graph.pathFrom || g != graph.pathTo) {
    graph.path = NodePath(graph, s, g);
    graph.pathFrom = s;
    graph.pathTo = g;
  }
  std::vector<Vector3> path;
  path.reserve(graph.path.size() + 2);
  path.push_back(a);
  for (size_t u : graph.path) path.push_back(at[u]);
  path.push_back(b);
  return path;
}

namespace {
// The shortest node path from s to g (s first; empty when g cannot be reached).
std::vector<size_t> NodePath(const RoadGraph& graph, size_t s, size_t g) {
  const std::vector<Vector3>& at = graph.at;
  const auto& adj = graph.adj;
  std::vector<float> dist(at.size(), std::numeric_limits<float>::max());
  std::vector<size_t> prev(at.size(), SIZE_MAX);
  using Item = std::pair<float, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[s] = 0;
  open.push({0, s});
  while (!open.empty()) {
    auto [d, u] = open.top();
    open.pop();
    if (d > dist[u]) continue;
    if (u == g) break;
    for (size_t w : adj[u]) {
      float nd = d + Vector3::Distance(at[u], at[w]);
      if (nd < dist[w]) {
        dist[w] = nd;
        prev[w] = u;
        open.push({nd, w});
      }
    }
  }
  std::vector<size_t> path;
  if (dist[g] < std::numeric_limits<float>::max())
    for (size_t u = g; u != SIZE_MAX; u = prev[u]) path.push_back(u);
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

void RouteDrawer::Restart(Transform* fromT, Transform* toT) {
  from = fromT;
  to = toT;
  next_ = 0;
  if (from && to) route_ = FindRoute(from->position(), to->position());
}

void RouteDrawer::Clear() {
  from = nullptr;
  to = nullptr;
  route_.clear();
}

float RouteDrawer::Length() const {
  float len = 0;
  for (size_t i = 1; i < route_.size(); ++i) len += Vector3::Distance(route_[i - 1], route_[i]);
  return len;
}

void RouteDrawer::Update() {
  if (!from || !to) return;
  if (Time::time() < next_) return;
  next_ = Time::time() + refreshSeconds;
  route_ = FindRoute(from->position(), to->position());
}

}  // namespace bw
