#!/usr/bin/env python3
"""Writes the open-world town (content/scenes/OpenWorld.json, build index 3): a small grid
of streets with pavements, a square and buildings; a bus park with nine bays behind a
barrier gate and a rotary parking lift; a fairground with a Ferris wheel; a street
sweeper and a fork-lift on their rounds; balloons and birds drifting about; traffic cars
on the lanes and people walking the pavements; the driving HUD of the career scene and
its cameras, with the player's bus at its own spawn point so the town can be driven.
The game loads only the written file; run this again after changing it:

    python3 tools/towngen/towngen.py [--content DIR] [--check]

With --check nothing is written: it exits non-zero, naming the first file that differs,
when the files in content/ are not what it would write."""

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "citygen"))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import gameplay  # noqa: E402
import gencheck  # noqa: E402
import hud  # noqa: E402
import hudcheck  # noqa: E402
import materials as CM  # noqa: E402
import onfoot  # noqa: E402
import people  # noqa: E402
import vehicles  # noqa: E402
from city import City, WALK_H  # noqa: E402
from scene import obj, comp, deep_round  # noqa: E402

HEADER = "Written by tools/towngen/towngen.py: edit that, not this."
M = "TownMaterials"

# The town's streets: a three-by-three grid 100 m apart, two lanes each way as in the
# career city. Blocks are numbered from the ring of land outside the grid, so the four
# inner blocks are (1, 1) to (2, 2).
SRC = {
    "grid": {"columns": [-100, 0, 100], "rows": [-100, 0, 100], "removedSegments": []},
    "road": {"width": 16, "laneOffset": 4, "sidewalk": 4},
    "city": {"parks": [], "plazas": [[1, 2]]},
}
SETBACK = 15            # metres from a street's centre line to a block's buildable land
LOT = (15, -85, 85, -15)  # the bus park (x0, z0, x1, z1): block (2, 1)
FAIR = (15, 15, 85, 85)   # the fairground: block (2, 2)
SQUARE = (-50, 50)        # centre of the square: block (1, 2)

BAY_Z = -60.0           # the bays' centre line; buses park facing north, to the gate
BAY_X0, BAY_DX = 22.0, 6.5
PLAYER_BAY = 4          # the middle bay, straight in front of the gate
GATE = (BAY_X0 + PLAYER_BAY * BAY_DX, -18.0)
GATE_HALF = 4.5         # half the gate's opening, metres

LIFT = (78.0, -32.0)    # the rotary lift on the park's east side, its open face to the park
LIFT_PLATFORMS = 8
LIFT_RADIUS = 5.0
LIFT_AXLE = 7.5

FERRIS = (50.0, 62.0)
FERRIS_AXLE = 17.0
FERRIS_RADIUS = 14.0
FERRIS_CABINS = 10


def mat(name):
    return f"{M}/{name}"


def cm(name):
    return CM.path(name)


def material(name, color, gloss=0.2, **extra):
    c = comp("Material", color=color, glossiness=gloss)
    c.update(extra)
    return obj(name, [c])


def materials():
    return obj(M, children=[
        material("LiftSteel", "#5B6B7D", 0.6),
        material("Deck", "#9AA3AD", 0.3),
        material("Safety", "#F2B61E", 0.4),
        material("WheelSteel", "#E8ECF1", 0.7),
        material("CabinRed", "#D64545", 0.5),
        material("CabinBlue", "#3D6FD1", 0.5),
        material("CabinYellow", "#FFB627", 0.5),
        material("CabinTeal", "#2EC4B6", 0.5),
        material("BalloonRed", "#E8414B", 0.7),
        material("BalloonYellow", "#FFD23C", 0.7),
        material("BalloonBlue", "#4A86E8", 0.7),
        material("Bird", "#2B2F36", 0.1),
        material("Sweeper", "#F5F7FA", 0.5),
        material("Brush", "#3A3F47", 0.1),
        material("ForkLift", "#F5A300", 0.5),
        material("Pallet", "#B08455", 0.1),
        material("BayLine", "#F4F4F4", 0.1),
        material("ParkAsphalt", "#5E636B", 0.1, texture="Asphalt", tiling=[0.1, 0.1], worldUV=True),
    ])


def part(name, mesh, material_path, pos, scale, rot=None, collider=False, shadows=True, static=False, extra=None,
         children=None):
    comps = [comp("MeshRenderer", mesh=mesh, material=material_path, castShadows=shadows)]
    if collider:
        comps.append(comp("BoxCollider"))
    if extra:
        comps += extra
    return obj(name, comps, pos=pos, rot=rot, scale=scale, static=static, children=children)


class Town:
    def __init__(self, content):
        self.content = content
        self.city = City(SRC, seed=3)
        # The bus park and the fairground are built here, not by the city's lots.
        for x0, z0, x1, z1 in (LOT, FAIR):
            self.city.reserve(x0 - SETBACK + 2, z0 - SETBACK + 2, x1 + SETBACK - 2, z1 + SETBACK - 2)
        self.city.keep_walk_free([GATE[0], 0, -10], 8)

    # --- the bus park -------------------------------------------------------------------
    def bay_position(self, k):
        return [BAY_X0 + k * BAY_DX, 0.05, BAY_Z]

    def parking(self):
        x0, z0, x1, z1 = LOT
        kids = [part("Pad", "Box", mat("ParkAsphalt"), [(x0 + x1) / 2, 0.025, (z0 + z1) / 2], [x1 - x0, 0.05, z1 - z0],
                     shadows=False, static=True)]
        # Bay lines either side of every bay.
        for k in range(10):
            x = BAY_X0 + (k - 0.5) * BAY_DX
            kids.append(part(f"Line{k}", "Box", mat("BayLine"), [x, 0.06, BAY_Z], [0.15, 0.02, 12], shadows=False,
                             static=True))
        # The player's own place, and the other eight in bay order.
        spawn = obj("PlayerBusSpawnPoint", pos=self.bay_position(PLAYER_BAY))
        others = [obj(f"Place{n}", pos=self.bay_position(k))
                  for n, k in enumerate(k for k in range(vehicles.BUS_COUNT) if k != PLAYER_BAY)]
        kids += [spawn, obj("OtherSpawnPoints", children=others)]
        # A fence along the street side of the park, open at the gate.
        gx = GATE[0]
        for n, (a, b) in enumerate(((x0, gx - GATE_HALF - 0.6), (gx + GATE_HALF + 0.6, x1))):
            kids.append(part(f"Fence{n}", "Box", cm("Hedge"), [(a + b) / 2, 0.6, z1 - 0.5], [b - a, 1.2, 0.8],
                             collider=True, static=True))
        return obj("Parking", children=kids + [self.gate(), self.lift(), self.forklift()])

    def gate(self):
        """Two arms over the opening, hinged at posts either side. -90 degrees about an
        arm's z axis turns its local -x upwards, so each arm lies along its local -x and the
        left post is turned about so that its -x points across the opening too."""
        gx, gz = GATE
        arm_len = GATE_HALF - 0.25
        posts = []
        refs = []
        for n, (side, yaw) in enumerate(((1, 0), (-1, 180))):
            name = f"Post{n + 1}"
            arm = obj(f"Arm{n + 1}", children=[
                part("Bar", "Box", cm("Barrier"), [-arm_len / 2, 0, 0], [arm_len, 0.14, 0.1]),
                part("Tip", "Box", cm("StationRed"), [-arm_len + 0.15, 0, 0], [0.3, 0.16, 0.12])],
                pos=[0, 1.05, 0])
            posts.append(obj(name, children=[
                part("Pillar", "Box", cm("StationRed"), [0, 0.55, 0], [0.4, 1.1, 0.4], collider=True), arm],
                pos=[side * (GATE_HALF + 0.3), 0, 0], rot=[0, yaw, 0]))
            refs.append(f"Parking/Gate/{name}/Arm{n + 1}")
        gc = comp("GateController", barrier1=refs[0], barrier2=refs[1], animationDuration=0.6)
        # The bus drives through the volume: it opens as the bus comes up and closes once
        # it is through.
        trigger = comp("BoxCollider", isTrigger=True, center=[0, 1.5, 0], size=[GATE_HALF * 2, 3, 16])
        return obj("Gate", [gc, trigger], children=posts, pos=[gx, 0, gz], layer="Trigger")

    def lift(self):
        """Eight platforms on a vertical loop. Each platform's animator turns its arm
        about the axle by "Blend" x 360 degrees and turns its deck back by as much, so the
        deck stays level as it goes round."""
        lx, lz = LIFT
        kids = [
            part("Back", "Box", mat("LiftSteel"), [0, LIFT_AXLE, -3.2], [2 * LIFT_RADIUS + 5, 2 * LIFT_AXLE + 2, 0.3],
                 collider=True),
            part("PostL", "Box", mat("LiftSteel"), [-(LIFT_RADIUS + 2.8), LIFT_AXLE + 0.5, 0], [0.5, 2 * LIFT_AXLE + 1, 6],
                 collider=True),
            part("PostR", "Box", mat("LiftSteel"), [LIFT_RADIUS + 2.8, LIFT_AXLE + 0.5, 0], [0.5, 2 * LIFT_AXLE + 1, 6],
                 collider=True),
            part("Axle", "Cylinder", mat("Safety"), [0, LIFT_AXLE, -1.5], [0.8, 1.6, 0.8], rot=[90, 0, 0]),
        ]
        paints = CM.CAR_PAINTS
        for k in range(LIFT_PLATFORMS):
            car = vehicles.parked_car("Car", paints[k % len(paints)], [0, 0.1, 0], 0)
            car["components"] = []  # a prop on the deck: the deck is what carries it
            deck = obj("Deck", children=[
                part("Floor", "Box", mat("Deck"), [0, 0, 0], [2.6, 0.12, 5.2]),
                part("Hanger", "Box", mat("Safety"), [0, 0.9, -2.5], [0.2, 1.8, 0.2]),
                car], pos=[0, -LIFT_RADIUS, 0])
            motions = [
                {"parameter": "Blend", "property": "localEuler", "off": [0, 0, 0], "on": [0, 0, -360], "duration": 0},
                {"parameter": "Blend", "target": "./Deck", "property": "localEuler", "off": [0, 0, 0], "on": [0, 0, 360],
                 "duration": 0},
            ]
            kids.append(obj(f"Platform{k}", [comp("Animator", motions=motions), comp("LiftParking")],
                            children=[deck], pos=[0, LIFT_AXLE, 0]))
        return obj("RotaryLift", [comp("VLift")], children=kids, pos=[lx, 0, lz], rot=[0, -90, 0])

    def forklift(self):
        """A fork-lift shuttling pallets on the park's west side; it waits at the stack."""
        x0, z0 = LOT[0] + 6, -44.0
        pts = [[x0, 0.05, z0], [x0, 0.05, z0 + 14], [x0 + 12, 0.05, z0 + 14], [x0 + 12, 0.05, z0]]
        path = obj("ForkLiftPath", children=[obj(f"W{k}", pos=p) for k, p in enumerate(pts)])
        events = [{"index": k, "onReached": [{"target": "ForkLiftDelay", "method": "DelayAtWaypoint",
                                              "path": "Parking/Yard/ForkLift", "arg": k}]} for k in range(len(pts))]
        body = [
            part("Body", "Box", mat("ForkLift"), [0, 0.8, -0.3], [1.3, 1.0, 2.0], collider=False),
            part("Roof", "Box", cm("Tyre"), [0, 2.2, -0.5], [1.3, 0.08, 1.3]),
            part("Mast", "Box", cm("Tyre"), [0, 1.4, 0.8], [1.0, 2.6, 0.12]),
            part("Forks", "Box", cm("LampPost"), [0, 0.25, 1.4], [0.9, 0.06, 1.1]),
            part("Pallet", "Box", mat("Pallet"), [0, 0.4, 1.4], [1.0, 0.2, 1.1]),
        ] + [part(f"Wheel{n}", "Cylinder", cm("Tyre"), [x, 0.3, z], [0.6, 0.12, 0.6], rot=[0, 0, 90])
             for n, (x, z) in enumerate(((-0.7, 0.6), (0.7, 0.6), (-0.7, -1.0), (0.7, -1.0)))]
        mover = comp("PathMover", pathContainer="Parking/Yard/ForkLiftPath", speed=2.2, loopType=1, orientToPath=True,
                     onStart=True, events=events)
        lift = obj("ForkLift", [mover, comp("ForkLiftDelay")], children=body, pos=pts[0])
        stack = [part(f"Stack{n}", "Box", mat("Pallet"), [x0 - 2.2, 0.15 + 0.3 * n, z0 + 14], [1.1, 0.28, 1.2],
                      static=True) for n in range(4)]
        return obj("Yard", children=[path, lift] + stack)

    # --- the square: its sweeper and balloons --------------------------------------------
    def square(self):
        cx, cz = SQUARE
        d = 15
        pts = [[cx - d, 0.12, cz - d], [cx + d, 0.12, cz - d], [cx + d, 0.12, cz + d], [cx - d, 0.12, cz + d]]
        path = obj("SweeperPath", children=[obj(f"W{k}", pos=p) for k, p in enumerate(pts)])
        events = [{"index": k, "onReached": [{"target": "Sweaper", "method": "Pause", "path": "Square/Sweeper"}]}
                  for k in range(len(pts))]
        brushes = [part(f"Brush{n}", "Cylinder", mat("Brush"), [x, 0.15, 1.3], [0.7, 0.08, 0.7]) for n, x in
                   enumerate((-0.6, 0.6))]
        body = [
            part("Body", "Box", mat("Sweeper"), [0, 1.0, -0.2], [1.4, 1.3, 2.6]),
            part("Cab", "Box", cm("CarGlass"), [0, 1.5, 0.8], [1.3, 0.6, 0.7]),
            part("Beacon", "Sphere", mat("Safety"), [0, 1.8, -0.8], [0.25, 0.2, 0.25]),
            obj("Brushes", children=brushes),
        ] + [part(f"Wheel{n}", "Cylinder", cm("Tyre"), [x, 0.35, z], [0.7, 0.14, 0.7], rot=[0, 0, 90])
             for n, (x, z) in enumerate(((-0.75, 0.8), (0.75, 0.8), (-0.75, -1.0), (0.75, -1.0)))]
        # The brushes shake while it sweeps ("walk") and rest while it waits.
        anim = comp("Animator", motions=[{"parameter": "walk", "target": "./Brushes", "property": "bob",
                                          "on": [6, 0.04, 0], "duration": 0.3}])
        mover = comp("PathMover", pathContainer="Square/SweeperPath", speed=2.5, loopType=1, orientToPath=True,
                     onStart=True, events=events)
        sweeper = obj("Sweeper", [mover, anim, comp("Sweaper")], children=body, pos=pts[0])
        balloons = []
        colours = ["BalloonRed", "BalloonYellow", "BalloonBlue"]
        for n in range(6):
            a = n * math.tau / 6
            p = [cx + 9 * math.cos(a), 7 + (n % 3), cz + 9 * math.sin(a)]
            balloons.append(obj(f"Balloon{n}", [comp("RandomMovement", radius=3.5, changeInterval=6 + n % 3)], children=[
                part("Ball", "Sphere", mat(colours[n % 3]), [0, 0, 0], [0.9, 1.1, 0.9]),
                part("String", "Cylinder", cm("StopLine"), [0, -1.3, 0], [0.02, 0.8, 0.02], shadows=False)], pos=p))
        return obj("Square", children=[path, sweeper, obj("Balloons", children=balloons)])

    # --- the fairground ---------------------------------------------------------------------
    def fair(self):
        x0, z0, x1, z1 = FAIR
        fx, fz = FERRIS
        kids = [part("Paving", "Box", cm("Plaza"), [(x0 + x1) / 2, 0.05, (z0 + z1) / 2], [x1 - x0, 0.1, z1 - z0],
                     shadows=False, static=True)]
        spokes = [part(f"Spoke{n}", "Box", mat("WheelSteel"), [0, 0, 0], [0.25, 2 * FERRIS_RADIUS, 0.25],
                       rot=[0, 0, n * 180 / 5]) for n in range(5)]
        rim = []
        for n in range(20):
            a = n * math.tau / 20
            rim.append(part(f"Rim{n}", "Box", mat("WheelSteel"),
                            [FERRIS_RADIUS * math.cos(a + math.pi / 20), FERRIS_RADIUS * math.sin(a + math.pi / 20), 0],
                            [0.3, 2 * FERRIS_RADIUS * math.sin(math.pi / 20) + 0.2, 0.3],
                            rot=[0, 0, math.degrees(a + math.pi / 20)]))
        cabins = []
        paints = ["CabinRed", "CabinBlue", "CabinYellow", "CabinTeal"]
        for n in range(FERRIS_CABINS):
            a = n * math.tau / FERRIS_CABINS
            cabins.append(obj(f"Cabin{n}", children=[
                part("Car", "Box", mat(paints[n % 4]), [0, -1.5, 0], [1.8, 1.6, 1.6]),
                part("Roof", "Box", mat("WheelSteel"), [0, -0.55, 0], [2.0, 0.12, 1.8]),
                part("Hook", "Box", mat("WheelSteel"), [0, -0.25, 0], [0.12, 0.5, 0.12])],
                pos=[FERRIS_RADIUS * math.cos(a), FERRIS_RADIUS * math.sin(a), 0]))
        hub = part("Hub", "Cylinder", mat("Safety"), [0, 0, 0], [1.4, 0.8, 1.4], rot=[90, 0, 0])
        wheel = obj("Wheel", children=[hub] + spokes + rim + cabins, pos=[0, FERRIS_AXLE, 0])
        legs = []
        for n, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
            lean = math.degrees(math.atan2(6, FERRIS_AXLE))
            legs.append(part(f"Leg{n}", "Box", mat("LiftSteel"), [sx * 3, FERRIS_AXLE / 2, sz * 1.2],
                             [0.5, FERRIS_AXLE / math.cos(math.radians(lean)), 0.5], rot=[0, 0, sx * lean],
                             collider=True))
        ferris = obj("FerrisWheel", [comp("FerrisWheel", wheel="Fair/FerrisWheel/Wheel",
                                          cabins=[f"Fair/FerrisWheel/Wheel/Cabin{n}" for n in range(FERRIS_CABINS)],
                                          speed=6)],
                     children=legs + [wheel], pos=[fx, 0, fz])
        birds = []
        for n in range(5):
            p = [fx - 20 + 10 * n, 26 + 2 * (n % 2), fz - 10 + 5 * (n % 3)]
            birds.append(obj(f"Bird{n}", [comp("RandomMovement", radius=10, changeInterval=5)], children=[
                part("Body", "Sphere", mat("Bird"), [0, 0, 0], [0.35, 0.25, 0.6], shadows=False),
                part("Wings", "Box", mat("Bird"), [0, 0.05, 0], [1.4, 0.04, 0.3], shadows=False)], pos=p))
        return obj("Fair", children=kids + [ferris, obj("Birds", children=birds)])

    # --- traffic and people --------------------------------------------------------------------
    def traffic_cars(self):
        class NoLevels:
            plans = []
        return gameplay.traffic_cars(self.city, NoLevels(), 8, seed=5)

    def pedestrians(self):
        """People walking round the pavements of block (1, 1) and the square, each from a
        different corner."""
        kinds, _ = people.passenger_kinds()
        loops = [
            ("BlockWalk", [[-90, WALK_H, -90], [-10, WALK_H, -90], [-10, WALK_H, -10], [-90, WALK_H, -10]]),
            ("SquareWalk", [[-72, 0.12, 28], [-28, 0.12, 28], [-28, 0.12, 72], [-72, 0.12, 72]]),
        ]
        paths, walkers = [], []
        for name, pts in loops:
            paths.append(obj(name, children=[obj(f"W{k}", pos=p) for k, p in enumerate(pts)]))
        for n in range(6):
            loop, pts = loops[n % 2]
            kind, kw = kinds[n % len(kinds)]
            start = (n // 2) % len(pts)
            mover = comp("PathMover", pathContainer=f"People/Paths/{loop}", speed=1.3 + 0.1 * (n % 3), loopType=1,
                         orientToPath=True, onStart=True, startPoint=start)
            # Struck by a driven bus they fall as the ragdoll.
            die = comp("CharacterDie", myDeadbody="DeadBody", gender=n % 2 == 1)
            capsule = comp("CapsuleCollider", isTrigger=True, radius=0.35, height=1.8, center=[0, 0.9, 0])
            walkers.append(obj(f"{kind}{n}", [mover, die, capsule], children=people.figure(kind, **kw), pos=pts[start],
                               layer="Pedestrian"))
        return obj("People", children=[obj("Paths", children=paths)] + walkers)

    # --- driving: the bus, cameras, HUD ----------------------------------------------------------
    def driving(self, content):
        """The buses, the driving camera (inactive until a bus is entered), the HUD and its
        free-roam GameplayManager, and the walking side."""
        spawn = self.bay_position(PLAYER_BAY)
        others = [k for k in range(vehicles.BUS_COUNT) if k != PLAYER_BAY]
        info = vehicles.bus_info(content)
        # Where each bus stands before OpenWorldManager parks them (the player's own in the
        # middle bay).
        buses = onfoot.buses(info, lambda i: self.bay_position(PLAYER_BAY if i == 0 else others[(i - 1) % len(others)]))
        rig, textures, route = gameplay.cameras()
        rig["position"] = [spawn[0], 6, spawn[2] - 15]
        rig["active"] = False
        root, _ = hud.hud()
        problems = hudcheck.check(root)
        if problems:
            raise SystemExit("HUD layout:\n  " + "\n  ".join(problems))
        # The touch driving controls show only while a bus is driven.
        next(k for k in root["children"] if k["name"] == "rccCanvas")["active"] = False
        g = hud.gameplay_refs()
        gm = comp("GameplayManager", mmRoutes="MinimapRoute", rccCam="RccCamera", brain="RccCamera/MainCamera",
                  mmPlayerSprite="arrow-up", modeNumberSelectedFromMenu=1, **g)
        # The player steps out of the bus park's gate, facing into the park.
        start = [GATE[0], 0.1, GATE[1] - 6]
        idle = [[BAY_X0 + 2 * k * BAY_DX - 2, 0.1, BAY_Z + 9] for k in range(onfoot.CHARACTERS)]
        # The manager wakes before the GameplayManager: it sets the free-roam mode that one reads.
        return [onfoot.manager("Parking/PlayerBusSpawnPoint",
                               [f"Parking/OtherSpawnPoints/Place{n}" for n in range(vehicles.BUS_COUNT - 1)]),
                buses, rig, textures, route, root, obj("GameplayManager", [gm]),
                onfoot.characters(start, lambda k: idle[k]), onfoot.camera(start), onfoot.canvas(), onfoot.deadbody()]

    def environment(self):
        env = gameplay.environment()
        env["children"] = [c for c in env["children"] if c["name"] in ("Sun", "Rain", "Leaves")]
        env["components"][0]["fogStartDistance"] = 160
        env["components"][0]["fogEndDistance"] = 290
        return env

    def build(self):
        city_root, traffic = self.city.build()
        traffic["children"].append(self.traffic_cars())
        network = self.city.road_network()
        roots = [{"prefab": "prefabs/career/CareerMaterials.json"}, materials(), self.environment(), city_root,
                 traffic, network, self.parking(), self.square(), self.fair(), self.pedestrians()]
        roots += self.driving(self.content)
        roots.append(gameplay.physics_settings())
        return {"objects": roots}


def scene_text(doc):
    doc = deep_round(doc)
    out = ("// The open-world town: streets, a square, a bus park with its gate and rotary lift, a fairground,\n"
           "// traffic and people, and the driving HUD.\n")
    out += f"// {HEADER}\n"
    out += '{"objects": [\n' + ",\n".join(json.dumps(o, separators=(",", ":")) for o in doc["objects"]) + "\n]}\n"
    return out


def generate(out, content):
    path = os.path.join(out, "scenes", "OpenWorld.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(scene_text(Town(content).build()))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", default=os.path.normpath(os.path.join(HERE, "..", "..", "content")))
    ap.add_argument("--check", action="store_true", help="compare with --content instead of writing it")
    args = ap.parse_args()
    if args.check:
        gencheck.check(lambda out: generate(out, args.content), args.content, "tools/towngen/towngen.py")
    else:
        generate(args.content, args.content)
        print("open-world town: 9 bus places, lift of", LIFT_PLATFORMS, "platforms,", FERRIS_CABINS, "cabins")


if __name__ == "__main__":
    main()
