// Route finding over the road network (Dijkstra; networks are a few hundred nodes).
#include "runtime/components/Minimap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <unordered_map>

#include "runtime/components/ComponentList.h"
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

void MinimapMarker::OnEnable() { ComponentList<MinimapMarker>::Add(this, listIndex_); }
void MinimapMarker::OnDisable() { ComponentList<MinimapMarker>::Remove(listIndex_, &MinimapMarker::listIndex_); }
const std::vector<MinimapMarker*>& MinimapMarker::Enabled() { return ComponentList<MinimapMarker>::Items(); }

void RouteDrawer::OnEnable() { ComponentList<RouteDrawer>::Add(this, listIndex_); }
void RouteDrawer::OnDisable() { ComponentList<RouteDrawer>::Remove(listIndex_, &RouteDrawer::listIndex_); }
const std::vector<RouteDrawer*>& RouteDrawer::Enabled() { return ComponentList<RouteDrawer>::Items(); }

void RouteDrawer::Fields(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("to", to);
  v.Field("color", color);
  v.Field("width", width);
  v.Field("refreshSeconds", refreshSeconds);
}

std::vector<Vector3> RouteDrawer::FindRoute(Vector3 a, Vector3 b) {
  std::vector<RoadNode*> nodes = FindObjectsOfType<RoadNode>();
  if (nodes.empty()) return {a, b};
  std::unordered_map<RoadNode*, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = i;
  std::vector<std::vector<size_t>> adj(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i)
    for (auto& l : nodes[i]->links)
      if (auto it = index.find(l.get()); it != index.end()) {
        adj[i].push_back(it->second);
        adj[it->second].push_back(i);
      }
  auto nearest = [&](Vector3 p) {
    size_t best = 0;
    float bd = std::numeric_limits<float>::max();
    for (size_t i = 0; i < nodes.size(); ++i) {
      float d = (nodes[i]->transform()->position() - p).sqrMagnitude();
      if (d < bd) {
        bd = d;
        best = i;
      }
    }
    return best;
  };
  size_t s = nearest(a), g = nearest(b);
  std::vector<float> dist(nodes.size(), std::numeric_limits<float>::max());
  std::vector<size_t> prev(nodes.size(), SIZE_MAX);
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
      float nd = d + Vector3::Distance(nodes[u]->transform()->position(), nodes[w]->transform()->position());
      if (nd < dist[w]) {
        dist[w] = nd;
        prev[w] = u;
        open.push({nd, w});
      }
    }
  }
  std::vector<Vector3> path{b};
  if (dist[g] < std::numeric_limits<float>::max())
    for (size_t u = g; u != SIZE_MAX; u = prev[u]) path.push_back(nodes[u]->transform()->position());
  path.push_back(a);
  std::reverse(path.begin(), path.end());
  return path;
}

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
