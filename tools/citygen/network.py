"""The road network of the career city: a grid of two-way streets, one lane each way.

Intersections are named by column letter and row digit ("C2"); column A is the
westmost (lowest x), row 0 the southmost (lowest z). A point on a street is given as
a segment (two neighbouring intersections, in driving order) and a fraction along it."""

import heapq
import math

from scene import add, sub, mul, norm, length, right_of


class Network:
    def __init__(self, src):
        g = src["grid"]
        self.cols = g["columns"]          # x of each column, west to east
        self.rows = g["rows"]             # z of each row, south to north
        self.letters = "ABCDEFGHIJ"[: len(self.cols)]
        self.road_width = src["road"]["width"]
        self.lane_offset = src["road"]["laneOffset"]
        self.sidewalk = src["road"]["sidewalk"]
        self.removed = {frozenset(s.split("-")) for s in g.get("removedSegments", [])}

    # --- intersections and segments ---------------------------------------------------
    def names(self):
        return [f"{c}{j}" for j in range(len(self.rows)) for c in self.letters]

    def pos(self, name):
        i = self.letters.index(name[0])
        j = int(name[1:])
        return [float(self.cols[i]), 0.0, float(self.rows[j])]

    def neighbours(self, name):
        i = self.letters.index(name[0])
        j = int(name[1:])
        out = []
        for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            ii, jj = i + di, j + dj
            if 0 <= ii < len(self.cols) and 0 <= jj < len(self.rows):
                n = f"{self.letters[ii]}{jj}"
                if frozenset((name, n)) not in self.removed:
                    out.append(n)
        return out

    def segments(self):
        """Every street segment once, as (a, b) with b east or north of a."""
        segs = []
        for j in range(len(self.rows)):
            for i, c in enumerate(self.letters):
                a = f"{c}{j}"
                for b in (f"{self.letters[i + 1]}{j}" if i + 1 < len(self.cols) else None,
                          f"{c}{j + 1}" if j + 1 < len(self.rows) else None):
                    if b and frozenset((a, b)) not in self.removed:
                        segs.append((a, b))
        return segs

    def point_on(self, a, b, t):
        """Centre-line point of segment a->b at fraction t, and the driving heading (x, z)."""
        pa, pb = self.pos(a), self.pos(b)
        d = norm([pb[0] - pa[0], pb[2] - pa[2]])
        p = add(pa, mul(sub(pb, pa), t))
        return p, d

    def lane_point(self, a, b, t, lateral=None):
        """A point of the right-hand lane of a->b (or `lateral` metres right of the centre)."""
        p, d = self.point_on(a, b, t)
        rt = right_of(d)
        off = self.lane_offset if lateral is None else lateral
        return [p[0] + rt[0] * off, 0.0, p[2] + rt[1] * off], d

    def approaches(self, name):
        """Headings (x, z) of the streets arriving at an intersection."""
        p = self.pos(name)
        out = []
        for m in self.neighbours(name):
            q = self.pos(m)
            out.append((m, norm([p[0] - q[0], p[2] - q[2]])))
        return out


def dijkstra_all(nodes, links):
    """Shortest distances and, per node, every predecessor on a shortest path (to spot
    ties: a leg whose shortest way is not unique would let the minimap pick either)."""

    def run(src):
        dist = {n: math.inf for n in nodes}
        preds = {n: [] for n in nodes}
        dist[src] = 0
        heap = [(0, src)]
        while heap:
            d, u = heapq.heappop(heap)
            if d > dist[u]:
                continue
            for w in links[u]:
                nd = d + length(sub(nodes[u], nodes[w]))
                if nd < dist[w] - 1e-6:
                    dist[w] = nd
                    preds[w] = [u]
                    heapq.heappush(heap, (nd, w))
                elif abs(nd - dist[w]) <= 1e-6:
                    preds[w].append(u)
        return dist, preds

    return run


def count_paths(preds, src, dst, memo=None):
    if memo is None:
        memo = {}
    if dst == src:
        return 1
    if dst in memo:
        return memo[dst]
    memo[dst] = sum(count_paths(preds, src, p, memo) for p in preds[dst])
    return memo[dst]


def shortest_path(preds, src, dst):
    path = [dst]
    while path[-1] != src:
        path.append(preds[path[-1]][0])
    return list(reversed(path))
