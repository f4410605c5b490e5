"""The static city: ground, streets, intersections, sidewalks, buildings, trees, lamps,
traffic signals with their lanes for traffic cars, and the minimap road network."""

import math
import random

import materials as M
from scene import obj, comp, box, mesh, empty, add, sub, mul, norm, right_of, yaw_of, length
from network import Network

GROUND_Y = 0.0
ROAD_Y = 0.02        # street surface, metres above the ground plane
CROSSING_Y = 0.03    # crossings and stop lines sit on the street
WALK_H = 0.15        # sidewalk slab height
SIGNAL_CYCLE = (12.0, 3.0, 17.0)
NODE_SPACING = 14.0  # metres between minimap nodes along a street: the nearest is never far behind  # green, yellow, red seconds; crossing streets half a cycle apart


class City:
    def __init__(self, src, seed=7):
        self.src = src
        self.net = Network(src)
        self.rng = random.Random(seed)
        self.plaza_centres = []  # where the hovering balloons go (see ambient())
        self.W = self.net.road_width
        self.half = self.W / 2
        self.spacing = self.net.cols[1] - self.net.cols[0]
        self.signalised = {n for n in self.net.names() if len(self.net.neighbours(n)) >= 3}
        self.reserved = []     # (x0, z0, x1, z1) footprints kept free of buildings
        self.walk_free = []    # (point, radius): sidewalk spots kept free of trees and lamps
        self.extra_nodes = []  # (a, b, t, name): minimap nodes splitting a segment
        self.seg_len = self.spacing - self.W
        self.signal_offsets = {}

    # --- positions ------------------------------------------------------------------------
    def node_path(self, name):
        return f"RoadNetwork/{name}"

    def signal_name(self, at, frm):
        return f"Signal_{at}_from_{frm}"

    def signal_path(self, at, frm):
        return f"Traffic/Signals/{self.signal_name(at, frm)}"

    def lane_name(self, a, b):
        return f"Lane_{a}_{b}"

    def reserve(self, x0, z0, x1, z1):
        self.reserved.append((min(x0, x1), min(z0, z1), max(x0, x1), max(z0, z1)))

    def keep_walk_free(self, p, radius):
        self.walk_free.append((p, radius))

    def add_node(self, a, b, t, name):
        """A minimap node on segment a-b at fraction t (from a); one already within a metre
        there is shared. Returns the node's name."""
        for (x, y, u, n) in self.extra_nodes:
            same = (x, y) == (a, b) and abs(u - t) * self.spacing < 1
            flipped = (x, y) == (b, a) and abs((1 - u) - t) * self.spacing < 1
            if same or flipped:
                return n
        self.extra_nodes.append((a, b, t, name))
        return name

    # --- the whole city ---------------------------------------------------------------------
    def build(self, extra=()):
        self.seg_len = self.spacing - self.W
        self.signal_objects = {}
        city = obj("City", children=[self.ground(), self.streets(), self.sidewalks(), self.buildings(),
                                     self.greenery()] + list(extra), static=True)
        traffic = obj("Traffic", children=[self.signals()] + self.lanes())
        return city, traffic

    def ground(self):
        return obj("Ground", [comp("MeshRenderer", mesh="Plane", material=M.path("Grass"), castShadows=False),
                              comp("PlaneCollider")],
                   pos=[0, GROUND_Y, 0], scale=[120, 1, 120], layer="Ground")

    def streets(self):
        kids = []
        for a, b in self.net.segments():
            pa, pb = self.net.pos(a), self.net.pos(b)
            mid = mul(add(pa, pb), 0.5)
            ns = pa[0] == pb[0]
            kids.append(obj(f"Road_{a}_{b}", [comp("MeshRenderer", mesh="Box", material=M.path("Road"),
                                                   castShadows=False)],
                            pos=[mid[0], ROAD_Y, mid[2]], rot=[0, 0 if ns else 90, 0],
                            scale=[self.W, 0.04, self.seg_len], layer="Ground"))
        for n in self.net.names():
            p = self.net.pos(n)
            kids.append(obj(f"Junction_{n}", [comp("MeshRenderer", mesh="Box", material=M.path("Asphalt"),
                                                   castShadows=False)],
                            pos=[p[0], ROAD_Y + 0.001, p[2]], scale=[self.W, 0.04, self.W], layer="Ground"))
            if n not in self.signalised:
                continue
            for frm, h in self.net.approaches(n):
                yaw = yaw_of(h)
                back = mul(h, -(self.half + 1.6))
                c = [p[0] + back[0], CROSSING_Y, p[2] + back[1]]
                kids.append(obj(f"Crossing_{n}_{frm}", [comp("MeshRenderer", mesh="Box",
                                                            material=M.path("Crosswalk"), castShadows=False)],
                                pos=c, rot=[0, yaw, 0], scale=[self.W - 0.6, 0.02, 3.0]))
                rt = right_of(h)
                sl = mul(h, -(self.half + 3.4))
                kids.append(obj(f"StopLine_{n}_{frm}", [comp("MeshRenderer", mesh="Box",
                                                            material=M.path("StopLine"), castShadows=False)],
                                pos=[p[0] + sl[0] + rt[0] * self.half / 2, CROSSING_Y, p[2] + sl[1] + rt[1] * self.half / 2],
                                rot=[0, yaw, 0], scale=[self.half - 0.4, 0.02, 0.45]))
        return obj("Streets", children=kids)

    def blocks(self):
        """Every block between streets, with the ring of land around the grid, as
        (x0, z0, x1, z1, kind) with kind "in" or "edge"."""
        cols, rows = self.net.cols, self.net.rows
        out = []
        xs = [cols[0] - self.spacing] + cols + [cols[-1] + self.spacing]
        zs = [rows[0] - self.spacing] + rows + [rows[-1] + self.spacing]
        for i in range(len(xs) - 1):
            for j in range(len(zs) - 1):
                inner = 0 < i < len(xs) - 2 and 0 < j < len(zs) - 2
                out.append((xs[i], zs[j], xs[i + 1], zs[j + 1], "in" if inner else "edge", i, j))
        return out

    def sidewalks(self):
        kids = []
        h = self.half
        w = self.net.sidewalk
        for (x0, z0, x1, z1, kind, i, j) in self.blocks():
            # A ring of sidewalk just inside the streets around the block; blocks outside
            # the grid only get the side that faces a street.
            ix0, iz0, ix1, iz1 = x0 + h, z0 + h, x1 - h, z1 - h
            faces = {
                "S": j > 0, "N": j < len(self.net.rows), "W": i > 0, "E": i < len(self.net.cols),
            }
            cx, cz = (ix0 + ix1) / 2, (iz0 + iz1) / 2
            L, D = ix1 - ix0, iz1 - iz0
            name = f"Walk_{i}_{j}"
            if faces["S"]:
                kids.append(box(f"{name}_S", M.path("Sidewalk"), [cx, WALK_H / 2, iz0 + w / 2], [L, WALK_H, w],
                                shadows=False))
            if faces["N"]:
                kids.append(box(f"{name}_N", M.path("Sidewalk"), [cx, WALK_H / 2, iz1 - w / 2], [L, WALK_H, w],
                                shadows=False))
            zlo = iz0 + (w if faces["S"] else 0)
            zhi = iz1 - (w if faces["N"] else 0)
            if faces["W"]:
                kids.append(box(f"{name}_W", M.path("Sidewalk"), [ix0 + w / 2, WALK_H / 2, (zlo + zhi) / 2],
                                [w, WALK_H, zhi - zlo], shadows=False))
            if faces["E"]:
                kids.append(box(f"{name}_E", M.path("Sidewalk"), [ix1 - w / 2, WALK_H / 2, (zlo + zhi) / 2],
                                [w, WALK_H, zhi - zlo], shadows=False))
        return obj("Sidewalks", children=kids)

    # --- buildings ----------------------------------------------------------------------
    def free(self, x0, z0, x1, z1):
        for (a, b, c, d) in self.reserved:
            if x0 < c and x1 > a and z0 < d and z1 > b:
                return False
        return True

    def merge(self, material, centre, size, solid=False):
        """A box of the merged city blocks: buildings are drawn as one mesh per material
        and collide as one static mesh, rather than as a thousand objects. Each mesh keeps
        the boxes of one block together, as a part the renderer culls and orders alone."""
        self.merged.setdefault(material, []).append((self.block, centre, size))
        if solid:
            self.solids.append((centre, size))

    @staticmethod
    def box_mesh(boxes):
        """Vertices and outward-wound triangles of axis-aligned boxes."""
        verts, tris = [], []
        faces = [((1, 0, 0), (1, 2)), ((-1, 0, 0), (1, 2)), ((0, 1, 0), (0, 2)), ((0, -1, 0), (0, 2)),
                 ((0, 0, 1), (0, 1)), ((0, 0, -1), (0, 1))]
        for c, sz in boxes:
            h = [sz[0] / 2, sz[1] / 2, sz[2] / 2]
            for n, (u, v) in faces:
                base = len(verts)
                for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [c[i] + n[i] * h[i] for i in range(3)]
                    p[u] += su * h[u]
                    p[v] += sv * h[v]
                    verts.append(p)
                for a, b, cc in ((0, 1, 2), (0, 2, 3)):
                    pa, pb, pc = verts[base + a], verts[base + b], verts[base + cc]
                    e1 = [pb[i] - pa[i] for i in range(3)]
                    e2 = [pc[i] - pa[i] for i in range(3)]
                    cr = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
                    if sum(cr[i] * n[i] for i in range(3)) < 0:
                        b, cc = cc, b
                    tris += [base + a, base + b, base + cc]
        return verts, tris

    def merged_objects(self):
        out = []
        for mat in sorted(self.merged):
            boxes = sorted(self.merged[mat], key=lambda b: b[0])  # stable: block by block, in build order
            parts = []
            for blk, _, _ in boxes:
                if parts and parts[-1][0] == blk:
                    parts[-1][1] += 12
                else:
                    parts.append([blk, 12])  # a box is twelve triangles
            verts, tris = self.box_mesh([(c, sz) for _, c, sz in boxes])
            out.append(obj(f"Merged_{mat}", [comp("ProceduralMesh", vertices=verts, triangles=tris, flat=True,
                                                  parts=[n for _, n in parts]),
                                             comp("MeshRenderer", mesh="", material=M.path(mat),
                                                  castShadows=mat not in ("Roof",))]))
        verts, tris = self.box_mesh(self.solids)
        out.append(obj("Solid", [comp("MeshCollider", vertices=verts, triangles=tris)]))
        return out

    def buildings(self):
        kids = []
        self.merged, self.solids = {}, []
        parks = {tuple(p) for p in self.src["city"].get("parks", [])}
        plazas = {tuple(p) for p in self.src["city"].get("plazas", [])}
        # Building fronts on the 3 m window grid (the grid spacing is a multiple of 3).
        setback = 3 * math.ceil((self.half + self.net.sidewalk + 2) / 3)
        for (x0, z0, x1, z1, kind, i, j) in self.blocks():
            if (i, j) in parks:
                kids.append(self.park(i, j, x0 + setback, z0 + setback, x1 - setback, z1 - setback))
                continue
            if (i, j) in plazas:
                kids.append(self.plaza(i, j, x0 + setback, z0 + setback, x1 - setback, z1 - setback))
                continue
            bx0, bz0, bx1, bz1 = x0 + setback, z0 + setback, x1 - setback, z1 - setback
            self.block = (i, j)
            tall = kind == "in" and abs((x0 + x1) / 2) < 130 and abs((z0 + z1) / 2) < 200
            self.block_buildings(f"B{i}_{j}", bx0, bz0, bx1, bz1, tall, kind)
        return obj("Buildings", children=kids + self.merged_objects())

    def block_buildings(self, name, x0, z0, x1, z1, tall, kind):
        out = []
        rng = self.rng
        depth_choices = [15, 18, 21, 24]
        k = 0

        def add_building(bx0, bz0, bx1, bz1, street_side):
            nonlocal k
            if bx1 - bx0 < 6 or bz1 - bz0 < 6 or not self.free(bx0 - 1, bz0 - 1, bx1 + 1, bz1 + 1):
                return
            storeys = rng.choice([3, 4, 5, 6, 8] if not tall else [6, 8, 10, 12, 15])
            if kind == "edge":
                storeys = rng.choice([2, 3, 4])
            h = storeys * 3.0
            facade = rng.choice(M.FACADES)
            cx, cz = (bx0 + bx1) / 2, (bz0 + bz1) / 2
            sx, sz = bx1 - bx0, bz1 - bz0
            bname = f"{name}_{k}"
            k += 1
            self.merge(facade, [cx, h / 2, cz], [sx, h, sz], solid=True)
            # A parapet and a roof unit or two: the skyline reads better than flat tops.
            self.merge("Roof", [cx, h + 0.3, cz], [sx - 1.2, 0.6, sz - 1.2])
            if rng.random() < 0.6:
                ux = cx + rng.uniform(-sx / 4, sx / 4)
                uz = cz + rng.uniform(-sz / 4, sz / 4)
                self.merge("RoofUnit", [ux, h + 1.2, uz], [3, 1.8, 2.4])
            # Shop awnings on the street side of low buildings.
            if storeys <= 6 and rng.random() < 0.55:
                aw = rng.choice(M.AWNINGS)
                if street_side in ("S", "N"):
                    zz = bz0 - 0.9 if street_side == "S" else bz1 + 0.9
                    self.merge(aw, [cx, 3.4, zz], [sx * 0.8, 0.25, 1.8])
                else:
                    xx = bx0 - 0.9 if street_side == "W" else bx1 + 0.9
                    self.merge(aw, [xx, 3.4, cz], [1.8, 0.25, sz * 0.8])

        # Lots along the south and north sides (full width), then west and east between them.
        def lots(a, b):
            xs = [a]
            while xs[-1] < b - 1e-6:
                w = rng.choice([18, 21, 24, 27, 30])
                nxt = min(b, xs[-1] + w)
                if b - nxt < 12:
                    nxt = b
                xs.append(nxt)
            return list(zip(xs[:-1], xs[1:]))

        d_s = rng.choice(depth_choices)
        d_n = rng.choice(depth_choices)
        for (a, b) in lots(x0, x1):
            add_building(a + 0.0, z0, b - 1.5, z0 + d_s, "S")
            add_building(a + 0.0, z1 - d_n, b - 1.5, z1, "N")
        d_w = rng.choice(depth_choices)
        d_e = rng.choice(depth_choices)
        for (a, b) in lots(z0 + d_s + 3, z1 - d_n - 3):
            add_building(x0, a, x0 + d_w, b - 1.5, "W")
            add_building(x1 - d_e, a, x1, b - 1.5, "E")
        return out

    def park(self, i, j, x0, z0, x1, z1):
        kids = []
        rng = self.rng
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kids.append(box("Pond", M.path("Water"), [cx, 0.05, cz], [(x1 - x0) * 0.35, 0.1, (z1 - z0) * 0.25],
                        shadows=False))
        kids.append(box("PathNS", M.path("Plaza"), [cx, 0.04, cz], [4, 0.08, z1 - z0], shadows=False))
        kids.append(box("PathEW", M.path("Plaza"), [cx, 0.045, cz - (z1 - z0) * 0.3], [x1 - x0, 0.08, 4],
                        shadows=False))
        for t in range(16):
            x = rng.uniform(x0 + 4, x1 - 4)
            z = rng.uniform(z0 + 4, z1 - 4)
            if abs(x - cx) < 4 or abs(z - (cz - (z1 - z0) * 0.3)) < 4:
                continue
            if abs(x - cx) < (x1 - x0) * 0.2 and abs(z - cz) < (z1 - z0) * 0.15:
                continue
            kids += self.tree(f"Tree{t}", [x, 0, z], big=True)
        for e in range(6):
            x = x0 + 3 + e * (x1 - x0 - 6) / 5
            kids.append(box(f"Hedge{e}", M.path("Hedge"), [x, 0.6, z1 - 1.5], [8, 1.2, 1.4]))
        return obj(f"Park_{i}_{j}", children=kids)

    def plaza(self, i, j, x0, z0, x1, z1):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        self.plaza_centres.append((cx, cz))
        kids = [box("Paving", M.path("Plaza"), [cx, 0.05, cz], [x1 - x0, 0.1, z1 - z0], shadows=False),
                obj("Fountain", [comp("MeshRenderer", mesh="Cylinder", material=M.path("Curb"))],
                    pos=[cx, 0.4, cz], scale=[14, 0.4, 14]),
                obj("FountainWater", [comp("MeshRenderer", mesh="Cylinder", material=M.path("FountainWater"),
                                           castShadows=False), comp("ScrollMaterial", scrollSpeed=0.25)],
                    pos=[cx, 0.62, cz], scale=[12.5, 0.22, 12.5]),
                obj("Statue", [comp("MeshRenderer", mesh="Capsule", material=M.path("RoofUnit"))],
                    pos=[cx, 3.2, cz], scale=[1.4, 2.2, 1.4])]
        for k, (dx, dz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
            kids += self.tree(f"Tree{k}", [cx + dx * (x1 - x0) * 0.35, 0, cz + dz * (z1 - z0) * 0.35], big=True)
        return obj(f"Plaza_{i}_{j}", children=kids)

    def ambient(self, extra=()):
        """Things that move on their own in the still city (so they are not under the
        static root): a hot-air balloon hovering over each plaza, drifting on noise, and
        what the caller adds."""
        kids = list(extra)
        for k, (cx, cz) in enumerate(self.plaza_centres):
            kids.append(obj(f"Balloon{k}", [comp("TurbulenceEffect", vibrationIntensity=0.8, vibrationSpeed=0.2)],
                            pos=[cx + 5, 24, cz - 4], children=[
                                obj("Envelope", [comp("MeshRenderer", mesh="Sphere", material=M.path("AwningRed"))],
                                    scale=[6, 7, 6]),
                                obj("Basket", [comp("MeshRenderer", mesh="Box", material=M.path("Trunk"))],
                                    pos=[0, -4.6, 0], scale=[1.4, 1, 1.4])]))
        return obj("Ambient", children=kids)

    def tree(self, name, p, big=False):
        """A park tree (round crown) or a street tree (a slim cone: far fewer triangles,
        and there are hundreds of them)."""
        s = 1.3 if big else 1.0
        leaves = "Leaves" if self.rng.random() < 0.5 else "Leaves2"
        if big:
            crown = obj(f"{name}_Crown", [comp("MeshRenderer", mesh="Sphere", material=M.path(leaves))],
                        pos=[p[0], p[1] + 3.4 * s, p[2]], scale=[3.0 * s, 2.8 * s, 3.0 * s])
        else:
            crown = obj(f"{name}_Crown", [comp("MeshRenderer", mesh="Cone", material=M.path(leaves))],
                        pos=[p[0], p[1] + 4.0, p[2]], scale=[2.6, 4.4, 2.6])
        return [
            obj(f"{name}_Trunk", [comp("MeshRenderer", mesh="Cylinder", material=M.path("Trunk"))],
                pos=[p[0], p[1] + 1.2 * s, p[2]], scale=[0.3 * s, 1.2 * s, 0.3 * s]),
            crown,
        ]

    def greenery(self):
        """Trees and street lamps along the sidewalks, kept clear of corners, stops and
        the fuel station."""
        kids = []
        for a, b in self.net.segments():
            for side in (1, -1):
                for k, t in enumerate((0.22, 0.5, 0.78)):
                    p, d = self.net.point_on(a, b, t)
                    rt = right_of(d)
                    tp = [p[0] + rt[0] * side * (self.half + 3.0), WALK_H, p[2] + rt[1] * side * (self.half + 3.0)]
                    if self.walk_ok(tp, 9):
                        kids += self.tree(f"T_{a}_{b}_{side}_{k}", tp)
                for k, t in enumerate((0.36, 0.64)):
                    p, d = self.net.point_on(a, b, t)
                    rt = right_of(d)
                    lp = [p[0] + rt[0] * side * (self.half + 0.7), WALK_H, p[2] + rt[1] * side * (self.half + 0.7)]
                    if self.walk_ok(lp, 7):
                        kids.append(obj(f"L_{a}_{b}_{side}_{k}",
                                        [comp("MeshRenderer", mesh="Cylinder", material=M.path("LampPost"))],
                                        pos=[lp[0], WALK_H + 2.6, lp[2]], scale=[0.16, 2.6, 0.16]))
                        kids.append(obj(f"LB_{a}_{b}_{side}_{k}",
                                        [comp("MeshRenderer", mesh="Sphere", material=M.path("Lamp"),
                                              castShadows=False)],
                                        pos=[lp[0], WALK_H + 5.3, lp[2]], scale=[0.55, 0.4, 0.55]))
        return obj("Greenery", children=kids)

    def walk_ok(self, p, radius):
        for q, rr in self.walk_free:
            if math.hypot(p[0] - q[0], p[2] - q[2]) < rr + radius * 0.5:
                return False
        return True

    # --- traffic signals ------------------------------------------------------------------
    def signals(self):
        kids = []
        green, yellow, red = SIGNAL_CYCLE
        cycle = green + yellow + red
        for n in sorted(self.signalised):
            p = self.net.pos(n)
            base = self.rng.uniform(0, cycle)
            self.signal_offsets[n] = base
            for frm, h in self.net.approaches(n):
                ns = abs(h[1]) > 0.5
                # Crossing streets are half a cycle apart, so one has red while the other runs.
                offset = (base + (0 if ns else cycle / 2)) % cycle
                kids.append(self.signal(n, frm, p, h, offset))
        return obj("Signals", children=kids, static=True)

    def signal(self, n, frm, p, h, offset):
        """A signal on the right-hand corner before the junction, its arm over the lane,
        facing the traffic it controls (so the game can tell head-on from sideways), with
        the trigger volume across the lane at the stop line."""
        green, yellow, red = SIGNAL_CYCLE
        rt = right_of(h)
        back = -(self.half + 1.2)
        pos = [p[0] + h[0] * back + rt[0] * (self.half + 1.0), 0, p[2] + h[1] * back + rt[1] * (self.half + 1.0)]
        yaw = yaw_of(h) + 180
        name = self.signal_name(n, frm)
        # Local axes of the signal: +z towards the oncoming traffic, +x towards the centre line.
        arm = self.half + 1.0 - self.net.lane_offset
        lamps = []
        # The head's dark face shows the unlit lamps; the lit one glows in front of it.
        for k, (col, dy) in enumerate((("Red", 0.42), ("Yellow", 0.0), ("Green", -0.42))):
            lamps.append(obj(col, [comp("MeshRenderer", mesh="Sphere", material=M.path("Lamp" + col),
                                        castShadows=False)],
                             pos=[arm, 5.2 + dy, 0.23], scale=[0.34, 0.34, 0.14], active=False))
        kids = [
            obj("Pole", [comp("MeshRenderer", mesh="Cylinder", material=M.path("SignalBody"))],
                pos=[0, 2.9, 0], scale=[0.2, 2.9, 0.2]),
            obj("Arm", [comp("MeshRenderer", mesh="Box", material=M.path("SignalBody"))],
                pos=[arm / 2, 5.75, 0], scale=[arm + 0.2, 0.14, 0.14]),
            obj("Head", [comp("MeshRenderer", mesh="Box", material=M.path("SignalBody"))],
                pos=[arm, 5.2, 0], scale=[0.5, 1.35, 0.3]),
        ] + lamps
        comps = [
            comp("TrafficSignal", greenSeconds=green, yellowSeconds=yellow, redSeconds=red, offset=offset,
                 greenLamp=f"./Green", yellowLamp=f"./Yellow", redLamp=f"./Red"),
            # Running this light on red fines the player.
            comp("MyTrafficLight", myLight="."),
            # Across the arriving lane, from the stop line to the junction edge.
            comp("BoxCollider", isTrigger=True, center=[self.half + 1.0 - self.half / 2, 1.5, 0.5],
                 size=[self.half - 0.2, 3.0, 3.4]),
        ]
        o = obj(name, comps, children=kids, pos=pos, rot=[0, yaw, 0], layer="Trigger")
        self.signal_objects[name] = o
        return o

    def signal_pole(self, at, frm):
        """Ground position of the pole of the signal at junction `at` facing traffic from
        `frm`, and the unit heading of that traffic."""
        p = self.net.pos(at)
        h = norm([p[0] - self.net.pos(frm)[0], p[2] - self.net.pos(frm)[2]])
        rt = right_of(h)
        back = -(self.half + 1.2)
        return [p[0] + h[0] * back + rt[0] * (self.half + 1.0), 0, p[2] + h[1] * back + rt[1] * (self.half + 1.0)], h

    def signal_head(self, at, frm):
        """World position of the lamps of the signal at junction `at` facing traffic from `frm`."""
        p = self.net.pos(at)
        h = norm([p[0] - self.net.pos(frm)[0], p[2] - self.net.pos(frm)[2]])
        rt = right_of(h)
        back = -(self.half + 1.2)
        pos = [p[0] + h[0] * back + rt[0] * (self.half + 1.0), 0, p[2] + h[1] * back + rt[1] * (self.half + 1.0)]
        arm = self.half + 1.0 - self.net.lane_offset
        # Local +x of the signal points to the centre line: minus the approach's right.
        return [pos[0] - rt[0] * arm, 5.2, pos[2] - rt[1] * arm]

    # --- lanes for traffic cars -----------------------------------------------------------
    def lanes(self):
        """One lane each way on every street, from the junction it leaves to the stop line of
        the one it reaches, and connector lanes through each junction (straight on and right
        turns; left only where a street ends)."""
        kids = []
        lane_out = {}
        net = self.net
        for a, b in net.segments():
            for x, y in ((a, b), (b, a)):
                lane_out.setdefault(x, []).append(y)
        self.lane_points = {}
        for x in net.names():
            for y in lane_out.get(x, []):
                px, py = net.pos(x), net.pos(y)
                d = norm([py[0] - px[0], py[2] - px[2]])
                rt = right_of(d)
                off = net.lane_offset
                start = [px[0] + d[0] * (self.half + 0.5) + rt[0] * off, 0.3, px[2] + d[1] * (self.half + 0.5) + rt[1] * off]
                stop = [py[0] - d[0] * (self.half + 4.0) + rt[0] * off, 0.3, py[2] - d[1] * (self.half + 4.0) + rt[1] * off]
                self.lane_points[(x, y)] = (start, stop, d)
        conn_kids = []
        for (x, y), (start, stop, d) in sorted(self.lane_points.items()):
            nexts = []
            options = [z for z in lane_out.get(y, []) if z != x]
            turns = {}
            for z in options:
                d2 = self.lane_points[(y, z)][2]
                cross = d[0] * d2[1] - d[1] * d2[0]
                dot = d[0] * d2[0] + d[1] * d2[1]
                kind = "straight" if dot > 0.5 else ("left" if cross > 0 else "right")
                turns[z] = kind
            allowed = [z for z in options if turns[z] != "left"]
            if not any(turns[z] == "straight" for z in options):
                allowed = options
            for z in allowed:
                cname = f"Conn_{x}_{y}_{z}"
                pts = self.connector_points(stop, d, self.lane_points[(y, z)][0], self.lane_points[(y, z)][2])
                conn_kids.append(obj(cname, [comp("TrafficLane", speedLimit=9 if turns[z] == "straight" else 5,
                                                  next=[f"Traffic/Lanes/{self.lane_name(y, z)}"])],
                                     children=[obj(f"P{i}", pos=q) for i, q in enumerate(pts)]))
                nexts.append(f"Traffic/Connectors/{cname}")
            mid = mul(add(start, stop), 0.5)
            lane = comp("TrafficLane", speedLimit=10, next=nexts)
            if y in self.signalised:
                lane["signal"] = self.signal_path(y, x)
                lane["stopIndex"] = 2
            kids.append(obj(self.lane_name(x, y), [lane],
                            children=[obj("P0", pos=start), obj("P1", pos=mid), obj("P2", pos=stop)]))
        return [obj("Lanes", children=kids), obj("Connectors", children=conn_kids)]

    def connector_points(self, p0, d0, p1, d1):
        """A path from one lane's stop line to the next lane's start: straight, or a curve
        through the junction (quadratic Bezier about where the two lane lines cross)."""
        dot = d0[0] * d1[0] + d0[1] * d1[1]
        if dot > 0.5:
            return [p0, p1]
        # Lane lines p0 + s d0 and p1 - u d1 meet at the control point.
        den = d0[0] * d1[1] - d0[1] * d1[0]
        wx, wz = p1[0] - p0[0], p1[2] - p0[2]
        s = (wx * d1[1] - wz * d1[0]) / den
        c = [p0[0] + d0[0] * s, 0.3, p0[2] + d0[1] * s]
        pts = []
        for k in range(5):
            t = k / 4
            pts.append([(1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0], 0.3,
                        (1 - t) ** 2 * p0[2] + 2 * (1 - t) * t * c[2] + t * t * p1[2]])
        return pts

    # --- minimap road network ---------------------------------------------------------------
    def road_network(self):
        """Nodes at every junction, plus the nodes that levels add at their stops and starts,
        chained along their street so the route runs over the streets."""
        net = self.net
        nodes = {}
        for n in net.names():
            nodes[n] = net.pos(n)
        on_seg = {}
        for (a, b, t, name) in self.extra_nodes:
            pa, pb = net.pos(a), net.pos(b)
            key = (a, b) if (a, b) in set(net.segments()) else (b, a)
            tt = t if key == (a, b) else 1 - t
            nodes[name] = add(pa, mul(sub(pb, pa), t))
            on_seg.setdefault(key, []).append((tt, name))
        links = {n: set() for n in nodes}
        for (a, b) in net.segments():
            chain = [a] + [nm for _, nm in sorted(on_seg.get((a, b), []))] + [b]
            # Nodes at most NODE_SPACING apart, so the one nearest the bus is never far
            # behind it (a route drawn from there would start backwards).
            full = [chain[0]]
            for u, w in zip(chain[:-1], chain[1:]):
                gap = length(sub(nodes[w], nodes[u]))
                parts = int(math.ceil(gap / NODE_SPACING))
                for k in range(1, parts):
                    n = f"N_{a}_{b}_{len(full)}"
                    nodes[n] = add(nodes[u], mul(sub(nodes[w], nodes[u]), k / parts))
                    links[n] = set()
                    full.append(n)
                full.append(w)
            for u, w in zip(full[:-1], full[1:]):
                links[u].add(w)
                links[w].add(u)
        self.graph = (nodes, links)
        kids = []
        for n in nodes:
            ls = sorted(l for l in links[n] if l > n)
            kids.append(obj(n, [comp("RoadNode", links=[self.node_path(l) for l in ls])], pos=[nodes[n][0], 0.5, nodes[n][2]]))
        return obj("RoadNetwork", children=kids)
