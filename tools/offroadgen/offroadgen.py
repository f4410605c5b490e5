#!/usr/bin/env python3
"""Writes the offroad scene (content/scenes/Offroad.json) and its height map
(content/terrain/offroad.png): countryside hills, a dirt road looping through three
villages and over a river bridge, six stops, two roadside fuel stations, traffic, cash
pick-ups, decorations, and the driving HUD of the career scene wired to the offroad
controllers. The game loads only the written files; run this again after changing it:

    python3 tools/offroadgen/offroadgen.py [--content DIR] [--check]

With --check nothing is written: it exits non-zero, naming the first file that differs,
when the files in content/ are not what it would write."""

import argparse
import json
import math
import os
import random
import struct
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "citygen"))

import gameplay  # noqa: E402
import hud  # noqa: E402
import materials as CM  # noqa: E402
import hudcheck  # noqa: E402
import people  # noqa: E402
import vehicles  # noqa: E402
from scene import obj, comp, deep_round, at_local, look_euler, yaw_of, right_of, norm, sub, length  # noqa: E402
from ui import node, rect, stretch, image, label, text_button, round_button, icon, binding  # noqa: E402
from ui import PANEL, PANEL_RAISED, SCRIM, ACCENT, SECONDARY, SUCCESS, DANGER, COIN, TEXT, TEXT_MUTED, TEXT_ON_ACCENT  # noqa: E402

HEADER = "Written by tools/offroadgen/offroadgen.py: edit that, not this."
GP = "OffroadGameplayManager"
OG = "OffroadGameManager"
FUEL = "OffroadFuelManager"
CASH = "CashDoubleRewardSystem"
M = "OffroadMaterials"

# The ground: a height field of RES x RES samples over SIZE metres, its corner at ORIGIN.
RES = 129
SIZE = 640.0
ORIGIN = -SIZE / 2
TOP = 40.0            # metres of a white pixel
ROAD_HALF = 5.0       # metres each side of the centre line
LANE = 3.0            # the lanes' offset from the centre line
SHOULDER = 9.0        # metres over which the ground blends back to the hills
MAX_GRADE = 0.075     # the steepest the road climbs (rise per metre)
STOP_LATERAL = 7.0
FLAT_SAMPLES = 15     # road samples (2 m) level either side of a stop or station

# The loop the road takes (x, z), smoothed; driving order runs through these.
LOOP = [(-210, -230), (-20, -255), (170, -215), (250, -40), (215, 170), (40, 240), (-160, 215), (-250, 40)]
# Stops along the loop (fraction of its length) and what is done there.
PICKUP, DROPOFF, BOTH = 0, 1, 2
STOPS = [(0.07, PICKUP, 3), (0.26, BOTH, 2), (0.38, PICKUP, 3), (0.54, BOTH, 2), (0.71, PICKUP, 2),
         (0.88, DROPOFF, 0)]
STATIONS = [(0.33, "GasStationEast"), (0.80, "GasStationWest")]
VILLAGES = [0.07, 0.38, 0.71]
RIVER = ((40, -330), (150, -150))  # from beyond the south edge into a pool inside the loop


def catmull_loop(points, step=2.0):
    """Points every `step` metres along a closed Catmull-Rom curve through `points`."""
    dense = []
    n = len(points)
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for k in range(40):
            t = k / 40.0
            t2, t3 = t * t, t * t * t
            x = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 +
                       (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            z = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                       (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            dense.append((x, z))
    # Even spacing by arc length.
    out = [dense[0]]
    acc = 0.0
    for a, b in zip(dense, dense[1:] + dense[:1]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        while acc + seg >= step:
            t = (step - acc) / seg
            a = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            seg = math.hypot(b[0] - a[0], b[1] - a[1])
            out.append(a)
            acc = 0.0
        acc += seg
    return out[:-1] if math.hypot(out[-1][0] - out[0][0], out[-1][1] - out[0][1]) < step * 0.5 else out


def hills(x, z):
    """The untouched countryside, metres above the field's base."""
    h = 16 + 8 * math.sin(x / 63.0) * math.cos(z / 81.0) + 6 * math.sin((x + 2 * z) / 97.0)
    h += 5 * math.cos((x - z) / 45.0) * math.sin(x / 130.0)
    # Higher ground in the middle of the loop and beyond it.
    r = math.hypot(x, z)
    h += 9 * math.exp(-(r / 120.0) ** 2) + 10 * max(0.0, (r - 280) / 60.0)
    return max(2.0, min(TOP - 2, h))


def river_distance(x, z):
    (ax, az), (bx, bz) = RIVER
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
    return math.hypot(x - (ax + dx * t), z - (az + dz * t))


class Road:
    def __init__(self):
        self.pts = catmull_loop(LOOP)
        self.n = len(self.pts)
        self.index = lambda frac: int(round(frac * self.n)) % self.n
        self.length = self.n * 2.0
        raw = [hills(x, z) for x, z in self.pts]
        # Smooth over 60 m either way.
        w = 30
        h = [sum(raw[(i + k) % self.n] for k in range(-w, w + 1)) / (2 * w + 1) for i in range(self.n)]
        step = MAX_GRADE * 2.0

        def limit(pinned):
            for _ in range(4):
                for direction in (1, -1):
                    for i in range(2 * self.n):
                        a = (i * direction) % self.n
                        b = (a + direction) % self.n
                        if b not in pinned:
                            h[b] = max(min(h[b], h[a] + step), h[a] - step)

        # Limit the grade both ways round the loop; then level the road either side of each
        # stop and station (the bus parks by a scripted manoeuvre that expects level
        # ground), each near the height the graded road has there but within reach of the
        # level stretches already laid, and grade again between them.
        limit(set())
        # The bridge is level too: its deck is one flat box.
        self.bridge = min(range(self.n), key=lambda i: river_distance(*self.pts[i]))
        (ax, az), (bx, bz) = RIVER
        slant = abs(math.sin(math.radians(yaw_of(self.heading(self.bridge)) - yaw_of([bx - ax, bz - az]))))
        self.bridge_span = 2 * 14 / max(slant, 0.3) + 8
        halves = {self.index(f): FLAT_SAMPLES for f in [s[0] for s in STOPS] + [s[0] for s in STATIONS]}
        halves[self.bridge] = int(self.bridge_span / 4) + 3
        centres = sorted(halves)

        def reach(a, b):
            gap = min((a - b) % self.n, (b - a) % self.n) - halves[a] - halves[b] - 1
            return step * max(gap, 0)

        # In driving order, each within reach of the one before (the last also of the first).
        levels = []  # (centre, height)
        for j, c in enumerate(centres):
            want = h[c]
            near = [levels[-1]] if levels else []
            if j == len(centres) - 1 and levels:
                near.append(levels[0])
            for (o, oh) in near:
                want = max(min(want, oh + reach(c, o)), oh - reach(c, o))
            levels.append((c, want))
        pinned = set()
        for c, lh in levels:
            for k in range(-halves[c], halves[c] + 1):
                h[(c + k) % self.n] = lh
                pinned.add((c + k) % self.n)
        limit(pinned)
        self.h = h


    def point(self, i):
        x, z = self.pts[i % self.n]
        return [x, self.h[i % self.n], z]

    def heading(self, i):
        a, b = self.pts[(i - 2) % self.n], self.pts[(i + 2) % self.n]
        return norm([b[0] - a[0], b[1] - a[1]])

    def yaw(self, i):
        return yaw_of(self.heading(i))

    def lateral(self, i, off, up=0.0):
        p = self.point(i)
        rt = right_of(self.heading(i))
        return [p[0] + rt[0] * off, p[1] + up, p[2] + rt[1] * off]

    def nearest(self, x, z):
        best, bi = 1e18, 0
        for i, (px, pz) in enumerate(self.pts):
            d = (px - x) ** 2 + (pz - z) ** 2
            if d < best:
                best, bi = d, i
        return math.sqrt(best), bi


def smooth01(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


class Ground:
    """The height field: hills, carved to the road, flattened at the stops, cut by the river."""

    def __init__(self, road, flats):
        self.road = road
        step = SIZE / (RES - 1)
        self.step = step
        self.h = []
        for j in range(RES):
            z = ORIGIN + j * step
            row = []
            for i in range(RES):
                x = ORIGIN + i * step
                h = hills(x, z)
                d, k = road.nearest(x, z)
                rd = river_distance(x, z)
                if rd < 14:
                    # The river bed, 4 m below the banks; the bridge carries the road over.
                    bank = h if d > ROAD_HALF + SHOULDER else road.h[k]
                    h = bank - 4.5 * smooth01((14 - rd) / 8.0)
                    # Under the road only the middle of the bed is cut, so the ground meets the
                    # deck's ends level (samples are 5 m apart and interpolate).
                    if d <= ROAD_HALF + SHOULDER and rd >= 7:
                        h = road.h[k]
                else:
                    wgt = 1.0 - smooth01((d - ROAD_HALF - 2) / SHOULDER)
                    h = h + (road.h[k] - 0.02 - h) * wgt
                for (fx, fz, fh, fr) in flats:
                    fd = math.hypot(x - fx, z - fz)
                    if fd < fr + 10:
                        h = h + (fh - h) * (1.0 - smooth01((fd - fr) / 10.0))
                row.append(max(0.0, min(TOP, h)))
            self.h.append(row)

    def png(self):
        raw = bytearray()
        for row in self.h:
            raw.append(0)
            for v in row:
                raw += struct.pack(">H", int(round(v / TOP * 65535)))

        def chunk(kind, data):
            c = kind + data
            return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", RES, RES, 16, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def at(self, x, z):
        """Bilinear height as the game samples it (16-bit quantised)."""
        fx = (x - ORIGIN) / self.step
        fz = (z - ORIGIN) / self.step
        i, j = max(0, min(RES - 2, int(fx))), max(0, min(RES - 2, int(fz)))
        tx, tz = fx - i, fz - j
        q = lambda v: round(v / TOP * 65535) / 65535 * TOP  # noqa: E731
        a, b = q(self.h[j][i]), q(self.h[j][i + 1])
        c, d = q(self.h[j + 1][i]), q(self.h[j + 1][i + 1])
        return (a * (1 - tx) + b * tx) * (1 - tz) + (c * (1 - tx) + d * tx) * tz


def materials():
    return obj(M, children=[
        CM.material("Meadow", "#7DB24A", "Grass", [0.06, 0.06], True, 0.05),
        CM.material("Hillside", "#93A35A", "Noise", [0.08, 0.08], True, 0.05),
        CM.material("Rock", "#8C8A84", "Noise", [0.15, 0.15], True, 0.1),
        CM.material("Dirt", "#A8865C", "Noise", [0.2, 0.2], True, 0.05),
        CM.material("River", "#3C7DBF", "Noise", [0.05, 0.05], True, 0.9, transparent=True),
        CM.material("Plank", "#8A6440", "Noise", [0.5, 0.5], True, 0.1),
        CM.material("Fence", "#C9B58A", gloss=0.1),
        CM.material("Boulder", "#7E7B75", "Noise", [1, 1], False, 0.1),
        CM.material("Cash", "#3FBF5F", gloss=0.1, emission="#1E6B2E"),
        CM.material("Gold", "#FFD447", gloss=0.8, emission="#6A5210"),
        CM.material("Gem", "#4FD6F0", gloss=0.9, emission="#1E6A7A"),
        CM.material("Flag", "#E0393E", gloss=0.1),
        CM.material("Sail", "#F2F2F2", gloss=0.1),
        CM.material("Stretcher", "#D8D8D8", gloss=0.1),
    ])


def mat(name):
    return f"{M}/{name}"


def career(name):
    return f"Materials/{name}"


def part(name, mesh, material_path, pos, scale, yaw=0.0, collider=False, shadows=True, extra=None, static=True,
         children=None):
    comps = [comp("MeshRenderer", mesh=mesh, material=material_path, castShadows=shadows)]
    if collider:
        comps.append(comp("BoxCollider"))
    if extra:
        comps += extra
    return obj(name, comps, pos=pos, rot=[0, yaw, 0], scale=scale, static=static and not extra, children=children)


class Offroad:
    def __init__(self):
        self.road = Road()
        self.rng = random.Random(20270105)
        r = self.road
        flats = []
        for frac, _, _ in STOPS:
            i = r.index(frac)
            c = r.lateral(i, STOP_LATERAL)
            flats.append((c[0], c[2], r.h[i] - 0.02, 14.0))
        for frac, _ in STATIONS:
            i = r.index(frac)
            c = r.lateral(i, 14)
            flats.append((c[0], c[2], r.h[i] - 0.02, 16.0))
        self.ground = Ground(r, flats)
        self.bridge = r.bridge

    def clear_of_road(self, x, z, margin):
        d, _ = self.road.nearest(x, z)
        return d > ROAD_HALF + margin and river_distance(x, z) > 16

    # --- the ground, the road, the river -------------------------------------------------
    def terrain(self):
        return obj("Terrain", [comp("Terrain", resolutionX=RES, resolutionZ=RES, size=[SIZE, TOP, SIZE],
                                    heightMap="terrain/offroad.png",
                                    layers=[{"material": mat("Meadow"), "maxHeight": 24, "maxSlope": 16},
                                            {"material": mat("Hillside"), "maxSlope": 30},
                                            {"material": mat("Rock")}])],
                   pos=[ORIGIN, 0, ORIGIN], layer="Ground", static=True)

    def road_mesh(self):
        """The dirt surface: one strip over the road, a hand's breadth above the ground."""
        r = self.road
        verts, tris = [], []
        for i in range(r.n + 1):
            k = i % r.n
            for side in (-ROAD_HALF, ROAD_HALF):
                p = r.lateral(k, side)
                p[1] = max(p[1], self.ground.at(p[0], p[2])) + 0.06
                if abs(k - self.bridge) < 20 or abs(k - self.bridge) > r.n - 20:
                    p[1] = r.h[k] + 0.06
                verts.append(p)
            if i:
                a, b, c, d = 2 * (i - 1), 2 * (i - 1) + 1, 2 * i, 2 * i + 1
                # Clockwise seen from above: left-back, left-front, right-back; then right.
                tris += [a, c, b, b, c, d]
        return obj("DirtRoad", [comp("ProceduralMesh", vertices=verts, triangles=tris, flat=False),
                                comp("MeshRenderer", mesh="", material=mat("Dirt"), castShadows=False)], static=True)

    def river(self):
        (ax, az), (bx, bz) = RIVER
        cx, cz = (ax + bx) / 2, (az + bz) / 2
        lenm = math.hypot(bx - ax, bz - az)
        yaw = yaw_of([bx - ax, bz - az])
        i = self.bridge
        water_y = self.road.h[i] - 3.2
        water = obj("Water", [comp("MeshRenderer", mesh="Plane", material=mat("River"), castShadows=False),
                              comp("ScrollMaterial", scrollSpeed=0.08)],
                    pos=[cx, water_y, cz], rot=[0, yaw, 0], scale=[2.2, 1, lenm / 10.0])
        # The bridge: a deck the buses drive on, planks and rails, long enough to span the
        # carved bed where the road crosses it at a slant.
        p = self.road.point(i)
        y = self.road.yaw(i)
        span = self.road.bridge_span
        deck = obj("Deck", [comp("MeshRenderer", mesh="Box", material=mat("Plank")), comp("BoxCollider")],
                   pos=[p[0], p[1] - 0.25, p[2]], rot=[0, y, 0], scale=[ROAD_HALF * 2 + 1, 0.5, span], layer="Ground",
                   static=True)
        rails = [part(f"Rail{s}", "Box", mat("Plank"), at_local([p[0], p[1] + 0.55, p[2]], y, [s * (ROAD_HALF + 0.4), 0, 0]),
                      [0.25, 1.1, span], y, collider=True) for s in (-1, 1)]
        posts = [part(f"Pier{k}", "Box", mat("Rock"), at_local([p[0], p[1] - 2.5, p[2]], y, [0, 0, z]), [ROAD_HALF * 2, 4, 1.2],
                      y) for k, z in enumerate((-span / 4, span / 4))]
        return obj("River", children=[water, obj("Bridge", children=[deck] + rails + posts)])

    # --- traffic and the map's road network --------------------------------------------
    def lanes(self):
        r = self.road
        fwd = [obj(f"W{k}", pos=r.lateral(i, LANE, 0.02)) for k, i in enumerate(range(0, r.n, 6))]
        back = [obj(f"W{k}", pos=r.lateral(i, -LANE, 0.02)) for k, i in enumerate(range(r.n - 1, -1, -6))]
        return obj("Lanes", children=[
            obj("Clockwise", [comp("TrafficLane", speedLimit=8, next=["Traffic/Lanes/Clockwise"])], children=fwd),
            obj("Anticlockwise", [comp("TrafficLane", speedLimit=8, next=["Traffic/Lanes/Anticlockwise"])],
                children=back),
        ])

    def traffic(self):
        paints = ["CarRed", "CarBlue", "CarWhite", "CarSilver", "CarGreen", "CarTaxi"]
        cars = []
        waypoints = len(range(0, self.road.n, 6))
        for k in range(8):
            lane = "Clockwise" if k % 2 == 0 else "Anticlockwise"
            # Spread round the loop, clear of the bus's start (waypoint 0 of the clockwise lane).
            target = 8 + (k // 2) * (waypoints - 16) // 4
            name = f"Car{k}"
            react = [{"target": "myITSEdit", "method": "EmojiReaction", "path": f"Traffic/Cars/{name}"}]
            cars.append(obj(name, [comp("TrafficCar", lane=f"Traffic/Lanes/{lane}", target=target),
                                   comp("ContactRelay", onContact=react, onNear=react)],
                            prefab=f"prefabs/career/TrafficCar{paints[k % len(paints)][3:]}.json"))
        return obj("Traffic", children=[self.lanes(), obj("Cars", children=cars)])

    def network(self):
        r = self.road
        idx = list(range(0, r.n, 15))
        kids = []
        for k, i in enumerate(idx):
            links = [f"RoadNetwork/N{(k + 1) % len(idx)}", f"RoadNetwork/N{(k - 1) % len(idx)}"]
            kids.append(obj(f"N{k}", [comp("RoadNode", links=links)], pos=r.lateral(i, 0, 0.5)))
        return obj("RoadNetwork", children=kids)

    # --- stops, stations, pick-ups -------------------------------------------------------------
    def stop(self, k, frac, kind, count):
        r = self.road
        i = r.index(frac)
        base = r.lateral(i, STOP_LATERAL)
        base[1] = r.h[i]
        y = r.yaw(i)
        points = [obj(f"P{j}", pos=[1.9 + 0.55 * (j % 2), 0.15, -4.6 + 1.5 * j], rot=[0, -90, 0]) for j in range(4)]
        shelter = [
            part("Roof", "Box", career("ShelterFrame"), [2.4, 2.75, -9.0], [2.2, 0.12, 4.6], static=False),
            part("Back", "Box", career("ShelterGlass"), [3.35, 1.45, -9.0], [0.06, 2.5, 4.4], static=False),
            part("Bench", "Box", career("Bench"), [2.95, 0.6, -9.0], [0.5, 0.1, 3.2], static=False),
            part("Pole", "Cylinder", career("LampPost"), [0.45, 1.6, 2.5], [0.1, 1.6, 0.1], static=False),
            part("Sign", "Cylinder", career("StopSign"), [0.45, 3.25, 2.5], [0.75, 0.05, 0.75], static=False),
        ]
        inner = -(STOP_LATERAL + 0.8)
        outer = -(STOP_LATERAL - LANE - 2.5)
        trig = comp("BoxCollider", isTrigger=True, center=[(inner + outer) / 2, 1.5, -8], size=[outer - inner, 3, 14])
        kids = [obj("Zone", [comp("MeshRenderer", mesh="Box", material=career("StopZone"), castShadows=False)],
                    pos=[-1.6, 0.06, -3.5], scale=[3.0, 0.05, 13]),
                obj("Marker", [comp("MinimapMarker", enabled=False, sprite="pin", size=[36, 0, 36], color="#FFB627",
                                    order=4, upright=True)]),
                obj("Points", children=points),
                obj("Away", children=[obj("W0", pos=[2.2, 0.15, -2.5]), obj("W1", pos=[3.0, 0.15, -14]),
                                      obj("W2", pos=[3.2, 0.15, -30])]),
                obj("Shelter", children=shelter)]
        stop = comp("BusStop", trigger=".", points=[f"./Points/P{j}" for j in range(4)],
                    removePessengers=0 if kind == PICKUP else -1, moveAwayPath="./Away",
                    virtualCamera=f"Stops/Cams/Cam{k}")
        cam_local, look = [-5.0, 6.5, 13.0], [-1.5, 1.2, -6]
        cpos = at_local(base, y, cam_local)
        cam = obj(f"Cam{k}", [comp("VirtualCamera", priority=10, fieldOfView=55)], pos=cpos,
                  rot=look_euler(cpos, at_local(base, y, look)), active=False)
        o = obj(f"Stop{k}", [stop, trig, comp("OffroadBusStopTrigger", stopIndex=k)], children=kids, pos=base,
                rot=[0, y, 0], tag="OffroadStop", layer="Trigger", active=k == 0)
        entry = {"stop": f"Stops/Stop{k}", "passengerCount": count, "stopType": kind}
        return o, cam, entry

    def stops(self):
        objs, cams, entries = [], [], []
        for k, (frac, kind, count) in enumerate(STOPS):
            o, c, e = self.stop(k, frac, kind, count)
            objs.append(o)
            cams.append(c)
            entries.append(e)
        return obj("Stops", children=objs + [obj("Cams", children=cams)]), entries

    def station(self, frac, name):
        r = self.road
        i = r.index(frac)
        y = r.yaw(i)
        base = r.lateral(i, 12)
        base[1] = r.h[i]
        at = lambda local: at_local(base, y, local)  # noqa: E731
        art = [
            part("Canopy", "Box", career("StationRoof"), at([2, 5.8, 0]), [8, 0.5, 12], y),
            part("Island", "Box", career("Curb"), at([0, 0.12, 0]), [1.4, 0.24, 7], y),
            part("Shop", "Box", career("Facade3"), at([10, 2.25, 0]), [8, 4.5, 10], y, collider=True),
            part("Totem", "Box", career("StationRed"), at([-3, 3.0, 9]), [0.4, 6.0, 1.6], y),
        ]
        # The pump: the nozzle (shown while filling) and the pump with its "fill" animator.
        nozzle = obj("Nozzle", [comp("MeshRenderer", mesh="Box", material=career("Hose"))], pos=[-0.6, 0.4, 0.3],
                     scale=[0.12, 0.12, 0.6], active=False)
        pump = obj("Pump", [comp("MeshRenderer", mesh="Box", material=career("Pump")),
                            comp("Animator", motions=[{"parameter": "fill", "target": "./Display", "property": "localScale",
                                                       "off": [1, 1, 1], "on": [1, 1.6, 1], "duration": 0.4}])],
                   children=[obj("Display", [comp("MeshRenderer", mesh="Box", material=career("StationRed"))],
                                 pos=[0, 0.6, 0], scale=[0.8, 0.2, 0.8])], scale=[0.9, 1.8, 1.1])
        # The volume reaches over the near lane, where the clockwise traffic passes the pump.
        trigger = obj("PumpTrigger", [comp("BoxCollider", isTrigger=True, center=[-6.5, 1.2, 0], size=[7, 2.4, 10]),
                                      comp("GasStationTrigger")], children=[nozzle, pump],
                      pos=at([0, 0.9, -2]), rot=[0, y, 0], layer="Trigger")
        return obj(name, children=art + [trigger])

    def pickups(self):
        r = self.road
        kids = []
        k = 0
        stop_fracs = [s[0] for s in STOPS] + [s[0] for s in STATIONS]
        frac = 0.03
        while frac < 0.97:
            if all(abs(frac - s) > 0.03 for s in stop_fracs):
                kind = 1 if k % 7 == 3 else 2 if k % 7 == 6 else 0
                i = r.index(frac)
                p = r.lateral(i, LANE, 0.0)
                model = {0: part("Note", "Box", mat("Cash"), [0, 1.3, 0], [1.2, 0.7, 0.08], static=False,
                                 extra=[comp("CashLookAt", rotationSpeed=5)]),
                         1: part("Coin", "Cylinder", mat("Gold"), [0, 1.3, 0], [0.9, 0.08, 0.9], static=False,
                                 extra=[comp("Rotate")]),
                         2: part("Gem", "Sphere", mat("Gem"), [0, 1.3, 0], [0.7, 0.9, 0.7], static=False,
                                 extra=[comp("TurbulenceEffect", vibrationIntensity=0.15, vibrationSpeed=0.7)])}[kind]
                kids.append(obj(f"Item{k}", [comp("BoxCollider", isTrigger=True, center=[0, 1.5, 0], size=[5, 3, 5]),
                                             comp("ItemCollect", _itemType=kind,
                                                  _reactivateTime=[30, 45, 60][kind])],
                                children=[model], pos=p, rot=[0, r.yaw(i), 0], tag="CashCollect", layer="Trigger"))
                k += 1
            frac += 0.034
        return obj("Pickups", children=kids)

    def coins(self):
        """A line of decorative coins on the far lane out of the first village."""
        r = self.road
        i0 = r.index(0.12)
        kids = []
        for k in range(5):
            p = r.lateral(i0 + k * 4, -LANE, 0.0)
            kids.append(obj(f"Coin{k}", [comp("CoinController", coin="./Coin", hitParticle="./Hit"),
                                         comp("AudioSource", clip="coin", playOnAwake=False),
                                         comp("SphereCollider", isTrigger=True, radius=1.5, center=[0, 1.2, 0])],
                            children=[part("Coin", "Cylinder", mat("Gold"), [0, 1.2, 0], [0.8, 0.07, 0.8], static=False,
                                           extra=[comp("Rotate")]),
                                      obj("Hit", [comp("ParticleSystem", rate=0, burst=16, lifetime=0.8, startSpeed=3,
                                                       spread=1, size=0.12, color="#FFD447", endColor=[1, 0.83, 0.28, 0],
                                                       playOnAwake=True, loop=False)], pos=[0, 1.2, 0], active=False)],
                            pos=p, layer="Trigger"))
        return obj("Coins", children=kids)

    # --- villages and countryside ----------------------------------------------------------
    def villages(self):
        r = self.road
        kids = []
        facades = ["Facade0", "Facade1", "Facade2", "Facade3"]
        for v, frac in enumerate(VILLAGES):
            i = r.index(frac)
            houses = []
            for h in range(7):
                side = 1 if h % 2 == 0 else -1
                along = (h // 2 - 1.5) * 22 + self.rng.uniform(-3, 3)
                lat = side * (26 + self.rng.uniform(0, 10))
                c = at_local(r.point(i), r.yaw(i), [lat, 0, along])
                if not self.clear_of_road(c[0], c[2], 10):
                    continue
                gy = self.ground.at(c[0], c[2])
                w, d, ht = self.rng.uniform(7, 10), self.rng.uniform(6, 9), self.rng.uniform(4, 6)
                yaw = r.yaw(i) + (0 if side > 0 else 180)
                houses.append(obj(f"House{h}", children=[
                    part("Walls", "Box", career(facades[(h + v) % 4]), [c[0], gy + ht / 2 - 0.3, c[2]], [w, ht, d], yaw,
                         collider=True),
                    part("Roof", "Box", career("Roof"), [c[0], gy + ht + 0.2, c[2]], [w + 0.6, 0.6, d + 0.6], yaw),
                ]))
            # A fence along the road through the village; its panels fade when the camera is behind them.
            fence = []
            for f in range(8):
                j = i + (f - 4) * 4
                p = r.lateral(j, -(ROAD_HALF + 3.5), 0.6)
                # The panel's own volume is a trigger the camera's sight line enters; a solid
                # core stops the bus.
                fence.append(obj(f"Panel{f}", [comp("MeshRenderer", mesh="Box", material=mat("Fence")),
                                               comp("BoxCollider", isTrigger=True, size=[4, 1.2, 1]),
                                               comp("FadeWhenCam")],
                                 children=[obj("Core", [comp("BoxCollider")], static=True)],
                                 pos=p, rot=[0, r.yaw(j), 0], scale=[0.12, 1.2, 7.6], layer="Trigger"))
            # A windmill on the hill behind, a flag at the stop.
            wc = at_local(r.point(i), r.yaw(i), [60, 0, 20])
            if self.clear_of_road(wc[0], wc[2], 20):
                gy = self.ground.at(wc[0], wc[2])
                kids.append(obj(f"Windmill{v}", children=[
                    part("Tower", "Cylinder", career("Facade3"), [wc[0], gy + 7, wc[2]], [3, 7, 3], collider=True),
                    obj("Sails", [comp("RotateGameObject", rotation=[0, 0, 1.2])], children=[
                        part(f"Sail{s}", "Box", mat("Sail"), [0, 4, 0], [1.2, 8, 0.1], static=False,
                             children=None) for s in range(1)] + [
                        obj(f"Arm{s}", [comp("MeshRenderer", mesh="Box", material=mat("Sail"))],
                            pos=[0, 0, 0], rot=[0, 0, 45 + s * 90], scale=[1.2, 14, 0.1]) for s in range(2)],
                        pos=[wc[0], gy + 13, wc[2] - 1.8], rot=[0, r.yaw(i), 0]),
                ]))
            fp = r.lateral(i, -(ROAD_HALF + 6), 0)
            kids.append(obj(f"FlagPole{v}", children=[
                part("Pole", "Cylinder", career("LampPost"), [fp[0], fp[1] + 3, fp[2]], [0.12, 3, 0.12]),
                obj("Flag", [comp("MeshRenderer", mesh="Box", material=mat("Flag")),
                             comp("TurbulenceEffect", vibrationIntensity=0.12, vibrationSpeed=1.5)],
                    pos=[fp[0] + 0.8, fp[1] + 5.4, fp[2]], scale=[1.6, 0.9, 0.05]),
            ]))
            # A sign that turns to face the bus as it comes.
            sp = r.lateral(i - 20, ROAD_HALF + 3, 0)
            kids.append(obj(f"Welcome{v}", [comp("OffroadLookAtPlayer")], children=[
                obj("Board", [comp("MeshRenderer", mesh="Box", material=career("StopSign"))], pos=[0, 2.2, 0],
                    scale=[2.4, 1.2, 0.1]),
                obj("Post", [comp("MeshRenderer", mesh="Cylinder", material=career("LampPost"))], pos=[0, 0.8, 0],
                    scale=[0.1, 0.8, 0.1])], pos=sp))
            # Sheep in the field beyond the fence, turning to watch the bus go by.
            flock = []
            for k in range(3):
                c = at_local(r.point(i), r.yaw(i), [-(ROAD_HALF + 14 + 3 * k), 0, 12 + 5 * k])
                if not self.clear_of_road(c[0], c[2], 6):
                    continue
                gy = self.ground.at(c[0], c[2])
                flock.append(obj(f"Sheep{k}", [comp("LookAt")], pos=[c[0], gy, c[2]], children=[
                    obj("Body", [comp("MeshRenderer", mesh="Sphere", material=mat("Sail"))], pos=[0, 0.8, 0],
                        scale=[0.9, 0.8, 1.4]),
                    obj("Head", [comp("MeshRenderer", mesh="Sphere", material=career("Hair"))], pos=[0, 1.1, 0.75],
                        scale=[0.45, 0.45, 0.55])]))
            kids.append(obj(f"Village{v}", children=houses + [obj("Fence", children=fence), obj("Sheep", children=flock)]))
        return obj("Villages", children=kids)

    def countryside(self):
        trees, rocks = [], []
        tries = 0
        while len(trees) < 140 and tries < 5000:
            tries += 1
            x, z = self.rng.uniform(ORIGIN + 10, -ORIGIN - 10), self.rng.uniform(ORIGIN + 10, -ORIGIN - 10)
            if not self.clear_of_road(x, z, 8):
                continue
            gy = self.ground.at(x, z)
            s = self.rng.uniform(0.8, 1.4)
            trees.append(obj(f"Tree{len(trees)}", [comp("BoxCollider", center=[0, 2, 0], size=[0.8, 4, 0.8])],
                             children=[
                                 obj("Trunk", [comp("MeshRenderer", mesh="Cylinder", material=career("Trunk"))],
                                     pos=[0, 1.5 * s, 0], scale=[0.35 * s, 1.5 * s, 0.35 * s]),
                                 obj("Leaves", [comp("MeshRenderer", mesh="Sphere", material=career("Leaves"))],
                                     pos=[0, 4.0 * s, 0], scale=[3 * s, 3.4 * s, 3 * s])],
                             pos=[x, gy - 0.1, z], static=True))
        tries = 0
        while len(rocks) < 40 and tries < 3000:
            tries += 1
            x, z = self.rng.uniform(ORIGIN + 10, -ORIGIN - 10), self.rng.uniform(ORIGIN + 10, -ORIGIN - 10)
            if not self.clear_of_road(x, z, 4):
                continue
            gy = self.ground.at(x, z)
            s = self.rng.uniform(0.8, 2.2)
            rocks.append(obj(f"Rock{len(rocks)}", [comp("MeshRenderer", mesh="Sphere", material=mat("Boulder")),
                                                   comp("SphereCollider", radius=0.5)],
                             pos=[x, gy + 0.2 * s, z], rot=[0, self.rng.uniform(0, 360), 0],
                             scale=[s * 1.4, s * 0.8, s], static=True))
        return obj("Countryside", children=[obj("Trees", children=trees), obj("Rocks", children=rocks)])

    def stretcher_scene(self):
        """In the second village two medics carry a stretcher along the verge and back."""
        r = self.road
        i = r.index(VILLAGES[1]) + 12
        p = r.lateral(i, -(ROAD_HALF + 2.5), 0)
        stretcher = obj("Stretcher", [comp("MeshRenderer", mesh="Box", material=mat("Stretcher"))],
                        pos=[0, 0.9, 1.05], scale=[0.7, 0.12, 2.0], children=[
                            obj("GripRight", pos=[0.45, 0, 0.5]), obj("GripLeft", pos=[-0.45, 0, 0.5])])
        medic = people.figure("Medic", skin="Skin2", top="ClothHiVis", bottom="ClothJeans", hair="Hair")
        carrier = obj("Medic", [comp("Animator", motions=people.walk_sit_motions()),
                                comp("cs_doc", streacher="./Stretcher", right="./Stretcher/GripRight",
                                     left="./Stretcher/GripLeft"),
                                comp("PathMover", speed=1.1, orientToPath=True, loopType=1, onStart=True,
                                     pathContainer="StretcherWalk")],
                      children=medic + [stretcher], pos=p, layer="Pedestrian")
        walk = obj("StretcherWalk", children=[obj(f"W{k}", pos=r.lateral(i + k * 6, -(ROAD_HALF + 2.5), 0))
                                              for k in range(5)] +
                   [obj(f"B{k}", pos=r.lateral(i + (4 - k) * 6, -(ROAD_HALF + 3.5), 0)) for k in range(5)])
        return [walk, carrier]

    # --- controllers, HUD and panels ------------------------------------------------------------
    def controllers(self, entries, kinds):
        r = self.road
        spawn = r.lateral(0, LANE, 0.4)
        g = hud.gameplay_refs()
        # The game manager's own bus is the one bus: the gameplay controller drives it.
        gp = comp(GP, buses=[f"Buses/Bus{i}" for i in range(vehicles.BUS_COUNT)], mmRoutes="MinimapRoute",
                  rccCam="RccCamera", brain="RccCamera/MainCamera", mmPlayerSprite="arrow-up",
                  offroadStartPos="OffroadGame/BusSpawn", cashRewardSystem="HUD/CashReward",
                  adWarningText="HUD/myCanvas/AdWarning/Text", adWarningPanel="HUD/myCanvas/AdWarning",
                  coinAttraction="HUD/myCanvas/Cash/Attraction", **g)
        gp["completePanel"] = "HUD/offroadComplete"
        og = comp(OG, busPrefabs=[f"Buses/Bus{i}" for i in range(vehicles.BUS_COUNT)], busSpawn="OffroadGame/BusSpawn",
                  rccCam="RccCamera", brain="RccCamera/MainCamera", rccCanvas="HUD/rccCanvas",
                  pausePanel="HUD/pausePanel", completePanel="HUD/offroadComplete", failPanel="HUD/offroadFail",
                  cashText=g["cashText"], passengerCountText=g["pessengerText"], mmRoutes="MinimapRoute",
                  mmRenderer=g["mmRenderer"], fuelBar="HUD/myCanvas/myDash/Fuel/Track/fuelBar",
                  fuelIcon="HUD/myCanvas/myDash/Fuel/fuelIcon", refillPanel="HUD/myCanvas/offroadRefill",
                  rewardText="HUD/offroadComplete/Dialog/Reward")
        game = obj("OffroadGame", [og, comp("OffroadDoorController"),
                                   comp("OffroadAlertManager", alertText="HUD/myCanvas/alertText"),
                                   comp(FUEL)],
                   children=[obj("BusSpawn", pos=spawn, rot=[0, r.yaw(0), 0])])
        # Each kind twice: a pool of twelve for the twelve waiting along the route.
        pool = sum(s[2] for s in STOPS)
        prefabs = [f"Passengers/{kinds[j % len(kinds)]}" for j in range(pool)]
        level = obj("OffroadLevel", [comp("OffroadLevelManager", busStops=entries, passengerPrefabs=prefabs)])
        return [obj("GameplayManager", [gp]), game, level]

    def panels(self):
        complete = node("offroadComplete", stretch(), [image("", [0.05, 0.07, 0.11, 0.93])], [
            node("Dialog", rect((0.5, 0.5), (0, 0), (960, 640)), [image("rounded", PANEL)], [
                node("Band", rect((0.5, 1), (0, 0), (960, 16)), [image("rounded-small", SUCCESS, raycast=False)]),
                label("Title", "ROUTE COMPLETE", (0.5, 1), (0, -90), (880, 90), 66, SUCCESS, True),
                label("Caption", "Coins earned", (0.5, 1), (0, -210), (700, 60), 38, TEXT_MUTED),
                icon("Coin", "icon:coin", (0.5, 1), (-150, -320), (90, 90), COIN),
                label("Reward", "0", (0.5, 1), (40, -320), (300, 100), 80, COIN, True),
                round_button("MainMenu", rect((0.5, 0), (-170, 70), (130, 130)), "icon:home",
                             [binding(OG, "GoToMainMenu")], color=PANEL_RAISED, icon_size=64),
                text_button("Restart", rect((0.5, 0), (120, 70), (360, 130)), "PLAY AGAIN",
                            [binding(OG, "RestartScene")], ACCENT, TEXT_ON_ACCENT, "icon:back", 42),
            ])], active=False)
        fail = node("offroadFail", stretch(), [image("", [0.05, 0.07, 0.11, 0.93])], [
            node("Dialog", rect((0.5, 0.5), (0, 0), (960, 560)), [image("rounded", PANEL)], [
                node("Band", rect((0.5, 1), (0, 0), (960, 16)), [image("rounded-small", DANGER, raycast=False)]),
                label("Title", "ROUTE FAILED", (0.5, 1), (0, -90), (880, 90), 66, DANGER, True),
                label("Body", "The route was abandoned.", (0.5, 1), (0, -200), (800, 60), 36, TEXT_MUTED),
                round_button("MainMenu", rect((0.5, 0), (-170, 70), (130, 130)), "icon:home",
                             [binding(OG, "GoToMainMenu")], color=PANEL_RAISED, icon_size=64),
                text_button("Restart", rect((0.5, 0), (120, 70), (360, 130)), "TRY AGAIN",
                            [binding(OG, "RestartScene")], ACCENT, TEXT_ON_ACCENT, "icon:back", 42),
            ])], active=False)
        badges = [f"badge:x{k}" for k in range(1, 6)]
        offer = node("CashReward", rect((0.5, 0.5), (0, 260), (620, 200)), [
            comp(CASH, rewardUI="HUD/CashReward/Offer", fillImage="HUD/CashReward/Offer/Track/Fill",
                 multiplierImage="HUD/CashReward/Offer/Badge", multiplierSprites=badges, fillSpeed=1)], [
            node("Offer", stretch(), [image("rounded", PANEL)], [
                node("Track", rect((0.5, 0), (60, 40), (380, 26)), [image("pill", PANEL_RAISED, raycast=False)], [
                    node("Fill", stretch(), [image("pill", COIN, raycast=False, fillMethod=0, fillAmount=1)])]),
                node("Badge", rect((0, 0.5), (80, 10), (120, 120)), [image(badges[4], TEXT, raycast=False)]),
                text_button("Claim", rect((0.5, 1), (60, -30), (380, 100), pivot=(0.5, 1)), "MULTIPLY CASH",
                            [binding(CASH, "OnRewardButtonClick")], SECONDARY, TEXT_ON_ACCENT, "icon:video", 34),
                round_button("Close", rect((1, 1), (-10, -10), (70, 70)), "icon:close", [binding(CASH, "CancelReward")],
                             color=PANEL_RAISED, icon_size=36),
            ], active=False)])
        return [complete, fail, offer]

    def hud(self):
        # The career HUD, its buttons bound to the offroad controllers.
        hud.GM, hud.LM = GP, "OffroadDoorController"
        root, refs = hud.hud()
        hud.GM, hud.LM = "GameplayManager", "LevelManager"
        kids = root["children"]
        my = next(k for k in kids if k["name"] == "myCanvas")
        my["active"] = True  # the offroad level shows its overlay from the start
        refill = node("offroadRefill", stretch(), [image("", SCRIM)], [
            node("Dialog", rect((0.5, 0.5), (0, 0), (980, 520)), [image("rounded", PANEL)], [
                node("Band", rect((0.5, 1), (0, 0), (980, 14)), [image("rounded-small", ACCENT, raycast=False)]),
                icon("Icon", "icon:fuel", (0.5, 1), (0, -60), (96, 96), ACCENT),
                label("Title", "Out of fuel", (0.5, 1), (0, -160), (900, 80), 58, TEXT, True),
                label("Body", "The tank is empty. Refill to drive on.", (0.5, 1), (0, -240), (860, 70), 34, TEXT_MUTED),
                text_button("RefillCash", rect((0.5, 0), (-225, 56), (400, 120)), "REFILL 500",
                            [binding(FUEL, "DoRefillWithCash")], ACCENT, TEXT_ON_ACCENT, "icon:coin", 40),
                text_button("RefillAd", rect((0.5, 0), (225, 56), (400, 120)), "WATCH AD", [binding(FUEL, "DoRefillWithAd")],
                            SECONDARY, TEXT_ON_ACCENT, "icon:video", 40),
            ])], active=False)
        warning = node("AdWarning", rect((0.5, 1), (0, -380), (760, 90)), [image("pill", [0.12, 0.16, 0.25, 0.92])], [
            label("Text", "", (0.5, 0.5), (0, 0), (720, 80), 40, COIN, True)], active=False)
        my["children"] += [refill, warning]
        cash = next(k for k in my["children"] if k["name"] == "Cash")
        cash["children"].append(obj("Attraction", [comp("ParticleSystem", rate=0, burst=14, lifetime=0.7, startSpeed=2,
                                                        spread=0.6, size=0.1, color="#FFD447",
                                                        endColor=[1, 0.83, 0.28, 0], playOnAwake=False, loop=False)]))
        kids += self.panels()
        # A small tester's button in the pause menu opens the rain panel.
        pause = next(k for k in kids if k["name"] == "pausePanel")
        pause["children"].append(text_button("RainTest", rect((1, 0), (-40, 40), (240, 70), pivot=(1, 0)), "RAIN TEST",
                                             [binding("RainDemo", "TogglePanel")], PANEL_RAISED, TEXT_MUTED, None, 24))
        # The level reads passengers, not the career level number.
        lvl = next(k for k in my["children"] if k["name"] == "Level")
        lvl["children"][0]["components"][1]["text"] = "OFFROAD ROUTE"
        return root, refs

    def debug_panel(self):
        """A small rain panel for testers, off unless switched on through the protocol."""
        rains = [obj(n, [comp("ParticleSystem", rate=rate, lifetime=1.1, startSpeed=-16, spread=0.05, boxSize=[44, 0, 44],
                              gravityScale=1.0, size=0.035, stretch=9, color=[0.75, 0.82, 0.95, 0.6], maxParticles=1400)],
                     active=False) for n, rate in (("RainLight", 200), ("RainModerate", 500), ("RainHeavy", 900))]
        # Below the top banner strip, over the middle of the screen.
        buttons = [text_button(n, rect((0.5, 1), ((i - 1.5) * 280, -300), (260, 90)), n.upper(), [binding("RainDemo", m)],
                               PANEL_RAISED, TEXT, None, 30)
                   for i, (n, m) in enumerate((("Light", "ShowLightRain"), ("Moderate", "ShowModerateRain"),
                                               ("Heavy", "ShowHeavyRain")))]
        panel = obj("RainDebug", [comp("Canvas", sortOrder=30), comp("RectTransform"),
                                  comp("RainDemo", prefabs=[f"RainDebug/Effects/{r['name']}" for r in rains],
                                       buttonText=[f"RainDebug/{b['name']}/Text" for b in buttons], defaultColor=TEXT_MUTED)],
                    children=[obj("Effects", children=rains),
                              node("Backdrop", rect((0.5, 1), (0, -300), (1500, 130)), [image("rounded", [0.05, 0.07, 0.11, 0.95])])]
                    + buttons + [
                        text_button("Close", rect((0.5, 1), (1.5 * 280, -300), (200, 90)), "CLOSE",
                                    [binding("RainDemo", "TogglePanel")], PANEL_RAISED, TEXT, None, 30)],
                    active=False, layer="UI")
        return panel

    def build(self, content):
        kinds, _ = people.passenger_kinds()
        stops, entries = self.stops()
        hud_root, hud_refs = self.hud()
        problems = hudcheck.check(hud_root)
        if problems:
            raise SystemExit("HUD layout:\n  " + "\n  ".join(problems))
        env = obj("Environment", [comp("SceneRenderSettings", ambientLight=[0.55, 0.58, 0.65, 1], fog=True,
                                       fogColor="#CFDCE6", fogMode=1, fogStartDistance=180, fogEndDistance=300,
                                       skybox="Materials/SkyClear", sun="Environment/Sun")],
                  children=[obj("Sun", [comp("Light", lightType=0, color="#FFF1DC", intensity=1.0, shadows=True,
                                             shadowStrength=0.6)], rot=[50, -35, 0])] + [
                      c for c in gameplay.environment()["children"] if c["name"] in ("Rain", "Leaves")])
        # The weather chosen in the menu, and the pause panel's weather buttons.
        weathers = [{"skyBox": CM.path(w[0]), "aColor": w[1], "dColor": w[2], "dIntensity": w[3], "dShadowStrength": w[4],
                     "rain": w[5], "thunder": w[6]} for w in gameplay.WEATHERS]
        weather = obj("WeatherSystem", [comp("WeatherSystem", directional="Environment/Sun", rain="Environment/Rain",
                                             leaves="Environment/Leaves", btns=hud_refs["weather"], weathers=weathers)])
        # The camera's sight line toward the bus: what it passes through (a fence panel)
        # fades. A kinematic body on a layer that meets only trigger volumes.
        sight = obj("SightLine", [comp("Rigidbody", isKinematic=True, useGravity=False),
                                  comp("BoxCollider", center=[0, 0, 6.5], size=[0.4, 0.4, 11])], layer="Ignore Raycast")
        cams = [obj("RccCamera", [comp("VehicleCamera", TPSDistance=15, TPSHeight=5.5, TPSRotationDamping=3,
                                       TPSLookAhead=3, topHeight=45, topDistance=12)],
                    children=[sight, obj("MainCamera", [comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=300,
                                                      cullingMask=~(1 << 5)),
                                                 comp("CameraBrain", enabled=False, blendTime=0.8),
                                                 comp("AudioListener")], tag="MainCamera")]),
                obj("Textures", children=[obj("Minimap", [comp("RenderTexture", width=256, height=256)]),
                                          obj("MapFull", [comp("RenderTexture", width=1280, height=720)])]),
                obj("MinimapRoute", [comp("RouteDrawer", color="#2EC4B6", width=7, refreshSeconds=0.5)])]
        info = vehicles.bus_info(content)
        buses = obj("Buses", children=[vehicles.bus_template(i, info[i]) for i in range(vehicles.BUS_COUNT)])
        for b in buses["children"]:
            b["children"].append(obj("Shadow", [comp("FakeShadow", Target="..", yOffset=0.05),
                                                comp("BlobShadow", size=[2.8, 11.5], projectToGround=True)]))
        passengers = obj("Passengers", children=[people.passenger(n, kw) for n, kw in kinds])
        stations = [self.station(f, n) for f, n in STATIONS]
        roots = [{"prefab": "prefabs/career/CareerMaterials.json"}, materials(), env, self.terrain(), self.road_mesh(),
                 self.river(), self.traffic(), self.network(), stops, obj("Stations", children=stations),
                 self.pickups(), self.coins(), self.villages(), self.countryside()]
        roots += self.stretcher_scene()
        roots += cams + self.controllers(entries, [k for k, _ in kinds]) + [weather, buses, passengers, hud_root,
                                                                           self.debug_panel()]
        roots.append(obj("PhysicsSettings", [comp("PhysicsSettings",
                                                  ignoreCollisions=[{"layer1": "TrafficCar", "layer2": "Trigger"},
                                                                    {"layer1": "Pedestrian", "layer2": "Ground"}] +
                                                  [{"layer1": "Ignore Raycast", "layer2": l}
                                                   for l in ("Default", "Ground", "Player", "TrafficCar", "Pedestrian",
                                                             "Ignore Raycast")])]))
        return {"objects": roots}

    def check(self):
        """The route's data: grades within reach of every bus, stops far enough apart."""
        r = self.road
        grades = [abs(r.h[(i + 1) % r.n] - r.h[i]) / 2.0 for i in range(r.n)]
        steepest = max(grades)
        if steepest > MAX_GRADE + 1e-6:
            at = grades.index(steepest)
            raise SystemExit(f"road grade {steepest:.3f} at {at * 2} m of the loop is above {MAX_GRADE}")
        # The river crosses the road once, under the bridge.
        wet = [i for i in range(r.n) if river_distance(*r.pts[i]) < 14]
        runs = sum(1 for i in wet if (i - 1) % r.n not in wet)
        if runs != 1:
            raise SystemExit(f"the river crosses the road {runs} times; it must cross once, at the bridge")
        return steepest


def scene_text(doc):
    doc = deep_round(doc)
    out = "// The offroad scene: hills, a dirt road through three villages, six stops, traffic and pick-ups.\n"
    out += f"// {HEADER}\n"
    out += '{"objects": [\n' + ",\n".join(json.dumps(o, separators=(",", ":")) for o in doc["objects"]) + "\n]}\n"
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", default=os.path.normpath(os.path.join(HERE, "..", "..", "content")))
    ap.add_argument("--check", action="store_true", help="compare with content/ instead of writing")
    args = ap.parse_args()
    off = Offroad()
    grade = off.check()
    files = {os.path.join("scenes", "Offroad.json"): scene_text(off.build(args.content)).encode(),
             os.path.join("terrain", "offroad.png"): off.ground.png()}
    if args.check:
        for rel, data in files.items():
            path = os.path.join(args.content, rel)
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                raise SystemExit(f"offroadgen: {path} differs from what tools/offroadgen/offroadgen.py writes")
        print("offroadgen: content matches")
        return
    for rel, data in files.items():
        path = os.path.join(args.content, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path))
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    print(f"offroad scene: {off.road.length:.0f} m loop, steepest grade {grade:.3f}, {len(STOPS)} stops")


if __name__ == "__main__":
    main()
