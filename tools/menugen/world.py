"""The 3D side of the menu scene: materials, the day and night town around the
showroom, the showroom with its buses, spawn point, camera rig and characters, the
phone booth with its passers-by, and the bus depot of the intro cut-scene."""

import json
import math
import os

from nodes import Node, along, look_euler, bind

# The showroom stop point: buses arrive along +z (its forward axis) and stop here.
SPAWN = (0.0, 0.0, 0.0)
# Where the camera rig looks from: yawed so the camera stands front-right of the bus,
# out of the way of the bus that drives off along +z.
CAMERA_TARGET_YAW = 205.0
# The intro's bus depot, well away from the showroom.
DEPOT = (300.0, 0.0, 0.0)
INTRO_SECONDS = 48.0
BUS_COUNT = 9


class Materials:
    """Scene materials, one object each under the "MenuMaterials" root."""

    def __init__(self):
        self.root = Node("MenuMaterials")
        self.by_name = {}

    def add(self, name, color, shader=0, **fields):
        if name in self.by_name:
            return self.by_name[name]
        m = Node(name).comp("Material", shader=shader, color=color, **fields)
        self.root.add(m)
        self.by_name[name] = m
        return m

    def colour(self, hexcol, gloss=0.3):
        return self.add("Paint" + hexcol.lstrip("#"), hexcol, glossiness=gloss)


def mesh(name, meshname, material, pos, scale, rot=None, active=None, shadows=True):
    n = Node(name, pos=pos, scale=scale, rot=rot, active=active)
    c = {"type": "MeshRenderer", "mesh": meshname, "material": material}
    if not shadows:
        c["castShadows"] = False
    n.comps.append(c)
    return n


def make_materials():
    M = Materials()
    # Day and night looks of the ground, water and sky (swapped by WeatherMM).
    M.add("GrassDay", "#6DA34D", texture="Grass", tiling=[0.08, 0.08], worldUV=True, glossiness=0.05)
    M.add("GrassNight", "#24384A", texture="Grass", tiling=[0.08, 0.08], worldUV=True, glossiness=0.05)
    M.add("WaterDay", "#3C8DBC", glossiness=0.95)
    M.add("WaterNight", "#14263D", glossiness=0.95)
    M.add("SkyDay", "#FFFFFF", shader=2, topColor="#3F7FD6", horizonColor="#CFE6F7", bottomColor="#8FA5B5",
          exponent=1.6)
    M.add("SkyNight", "#FFFFFF", shader=2, topColor="#070B1A", horizonColor="#2B3A66", bottomColor="#0B1020",
          exponent=1.3)
    M.add("Road", "#5A5F66", texture="Road", tiling=[0.125, 0.05], glossiness=0.1)
    M.add("Asphalt", "#50555C", texture="Asphalt", tiling=[0.1, 0.1], worldUV=True, glossiness=0.1)
    M.add("Pavement", "#B9BDC3", texture="Noise", tiling=[0.3, 0.3], worldUV=True, glossiness=0.1)
    M.add("Kerb", "#DADDE1", glossiness=0.2)
    M.add("LineWhite", "#F4F4F0", shader=1)
    M.add("LineYellow", "#FFB627", shader=1)
    M.add("ShowroomFloor", "#1F2A40", glossiness=0.85)
    M.add("ShowroomRing", "#FFB627", shader=1)
    M.add("ShowroomEdge", "#2B3A57", glossiness=0.5)
    M.add("Steel", "#8C96A3", glossiness=0.7)
    M.add("DarkSteel", "#3A414B", glossiness=0.5)
    M.add("Glass", "#9CC7E6", transparent=True, glossiness=0.95)
    M.add("Canopy", "#E9ECEF", glossiness=0.3)
    M.add("SignYellow", "#FFB627", shader=1)
    M.add("SignTeal", "#2EC4B6", shader=1)
    for i, col in enumerate(["#D9CBB8", "#B8C4D0", "#C9A88E", "#9FB1BF", "#E3D9C6"]):
        M.add(f"Facade{i}", col, texture="Windows", tiling=[0.25, 0.25], worldUV=True, glossiness=0.35)
    M.add("Roof", "#5B6470", glossiness=0.2)
    M.add("WindowsLit", "#FFD98A", shader=1, texture="Windows", tiling=[0.25, 0.25], worldUV=True)
    M.add("Trunk", "#6B4A2F", glossiness=0.1)
    M.add("Leaves", "#3E8E41", glossiness=0.1)
    M.add("LeavesDark", "#2F6F3A", glossiness=0.1)
    M.add("LampPost", "#2B2F36", glossiness=0.5)
    M.add("LampOff", "#D8DDE3", glossiness=0.6)
    M.add("LampGlow", "#FFE7A8", shader=1)
    M.add("Booth", "#C0392B", glossiness=0.5)
    M.add("Phone", "#222428", glossiness=0.4)
    return M


# --- Figures (showroom characters and passers-by), built from primitives.

def figure(M, name, shirt, trousers, skin, hair, pos=None, yaw=0.0, active=None, extra=()):
    """A standing person about 1.8 m tall. The visible parts hang under "Body" so an
    animator can bob them while a path mover moves the root."""
    root = Node(name, pos=pos, rot=[0, yaw, 0], active=active)
    body = root.add(Node("Body"))
    cs, ct, ck, ch = M.colour(shirt), M.colour(trousers), M.colour(skin, 0.2), M.colour(hair, 0.2)
    body.add(mesh("LegL", "Box", ct, [-0.12, 0.45, 0], [0.18, 0.9, 0.22]))
    body.add(mesh("LegR", "Box", ct, [0.12, 0.45, 0], [0.18, 0.9, 0.22]))
    body.add(mesh("Torso", "Box", cs, [0, 1.2, 0], [0.5, 0.62, 0.28]))
    for side, x in (("L", -0.32), ("R", 0.32)):
        sh = body.add(Node("Shoulder" + side, pos=[x, 1.48, 0]))
        sh.add(mesh("Arm", "Box", cs, [0, -0.3, 0], [0.14, 0.6, 0.16]))
        sh.add(mesh("Hand", "Sphere", ck, [0, -0.64, 0], [0.13, 0.13, 0.13]))
    body.add(mesh("Neck", "Cylinder", ck, [0, 1.56, 0], [0.12, 0.05, 0.12]))
    body.add(mesh("Head", "Sphere", ck, [0, 1.72, 0], [0.3, 0.32, 0.3]))
    body.add(mesh("Hair", "Sphere", ch, [0, 1.8, -0.03], [0.32, 0.22, 0.32]))
    for c in extra:
        root.comps.append(c)
    return root


def showroom_character(M, spec, pos, yaw, first):
    name, price, shirt, trousers, skin, hair = spec
    f = figure(M, name, shirt, trousers, skin, hair, pos, yaw, active=first)
    f.comps.append({"type": "Animator",
                    "motions": [{"parameter": "Wave", "target": f.child("Body").child("ShoulderR"),
                                 "property": "localEuler", "off": [0, 0, 0], "on": [0, 0, 150], "duration": 0.5}],
                    "clips": [{"name": "Wave", "length": 1.2}]})
    f.comps.append({"type": "MenuCharacterAnimatorHandling", "characterAnimator": f, "animationName": "Wave"})
    return f


# --- The town.

def building(M, name, x, z, w, d, h, facade):
    b = Node(name, pos=[x, 0, z])
    b.add(mesh("Block", "Box", M.by_name[f"Facade{facade}"], [0, h / 2, 0], [w, h, d]))
    b.add(mesh("Roof", "Box", M.by_name["Roof"], [0, h + 0.25, 0], [w + 0.4, 0.5, d + 0.4]))
    return b


def tree(M, name, x, z, s=1.0, dark=False):
    t = Node(name, pos=[x, 0, z], scale=[s, s, s])
    t.add(mesh("Trunk", "Cylinder", M.by_name["Trunk"], [0, 1.2, 0], [0.35, 1.2, 0.35]))
    t.add(mesh("Crown", "Sphere", M.by_name["LeavesDark" if dark else "Leaves"], [0, 3.4, 0], [2.8, 3.0, 2.8]))
    return t


def lamp(M, name, x, z, yaw, lights):
    """A street lamp; its glowing head and light belong to the night look."""
    l = Node(name, pos=[x, 0, z], rot=[0, yaw, 0])
    l.add(mesh("Post", "Cylinder", M.by_name["LampPost"], [0, 3, 0], [0.18, 3, 0.18]))
    l.add(mesh("Arm", "Box", M.by_name["LampPost"], [0, 5.9, 0.6], [0.12, 0.12, 1.3]))
    l.add(mesh("Head", "Box", M.by_name["LampOff"], [0, 5.8, 1.2], [0.45, 0.15, 0.6]))
    glow = l.add(Node("Glow", active=False))
    glow.add(mesh("Bulb", "Box", M.by_name["LampGlow"], [0, 5.72, 1.2], [0.4, 0.06, 0.55], shadows=False))
    glow.add(Node("Light", pos=[0, 5.4, 1.2]).comp("Light", lightType=1, color="#FFD9A0", intensity=1.6, range=16))
    lights.append(glow)
    return l


def environment(M, night_objects, day_objects):
    env = Node("Environment")
    sun = env.add(Node("Sun", rot=[48, 215, 0]).comp("Light", lightType=0, color="#FFF1DC", intensity=1.05,
                                                       shadows=True, shadowStrength=0.55))
    moon = env.add(Node("Moon", rot=[55, 120, 0], active=False).comp("Light", lightType=0, color="#8FA8FF",
                                                                       intensity=0.35, shadows=True,
                                                                       shadowStrength=0.4))
    day_objects.append(sun)
    night_objects.append(moon)
    env.comp("SceneRenderSettings", ambientLight=[0.58, 0.62, 0.70, 1], fog=False, skybox=M.by_name["SkyDay"],
             sun=sun)

    ground = env.add(mesh("Ground", "Plane", M.by_name["GrassDay"], [0, -0.02, 0], [200, 1, 200]))
    ground.comps.append({"type": "PlaneCollider"})
    ground.layer = "Ground"
    water = env.add(mesh("Lake", "Plane", M.by_name["WaterDay"], [-70, 0.01, 40], [6, 1, 9], shadows=False))

    # The avenue the showroom buses use, along z through the stop point, with pavements.
    town = env.add(Node("Town"))
    # The avenue starts at the garage hall the buses come out of.
    town.add(mesh("Avenue", "Box", M.by_name["Road"], [0, 0.0, 80], [12, 0.04, 240], shadows=False))
    for side, x in (("L", -9), ("R", 9)):
        town.add(mesh("Pavement" + side, "Box", M.by_name["Pavement"], [x, 0.06, 84], [6, 0.12, 232],
                      shadows=False))
        town.add(mesh("Kerb" + side, "Box", M.by_name["Kerb"], [x * 6.1 / 9, 0.08, 84], [0.3, 0.16, 232],
                      shadows=False))
    # The showroom turntable the bus stops on.
    town.add(mesh("Turntable", "Cylinder", M.by_name["ShowroomFloor"], [0, 0.0, 0.5], [13, 0.05, 13],
                  shadows=False))
    town.add(mesh("TurntableRing", "Cylinder", M.by_name["ShowroomRing"], [0, -0.01, 0.5], [13.6, 0.04, 13.6],
                  shadows=False))
    # Garage hall behind the showroom: an open front with a lit sign.
    hall = town.add(Node("GarageHall", pos=[0, 0, -42], rot=[0, 0, 0]))
    hall.add(mesh("Back", "Box", M.by_name["ShowroomEdge"], [0, 6, -9], [34, 12, 1]))
    hall.add(mesh("SideL", "Box", M.by_name["ShowroomEdge"], [-16.5, 6, -1], [1, 12, 17]))
    hall.add(mesh("SideR", "Box", M.by_name["ShowroomEdge"], [16.5, 6, -1], [1, 12, 17]))
    hall.add(mesh("Roof", "Box", M.by_name["Roof"], [0, 12.3, -1], [35, 0.6, 18]))
    hall.add(mesh("Floor", "Box", M.by_name["ShowroomFloor"], [0, 0.05, -1], [33, 0.1, 16], shadows=False))
    hall.add(mesh("Sign", "Box", M.by_name["SignYellow"], [0, 10.2, 7.6], [18, 2.2, 0.3], shadows=False))
    hall.add(mesh("SignStripe", "Box", M.by_name["SignTeal"], [0, 8.8, 7.6], [18, 0.3, 0.32], shadows=False))
    for i, x in enumerate([-12, -6, 0, 6, 12]):
        hall.add(mesh(f"Pillar{i}", "Box", M.by_name["Steel"], [x, 6, 7.4], [0.6, 12, 0.6]))
    # Ceiling fans turning under the roof (Rotate: 8° a frame), and a sign cube turning
    # slowly on it (RotateGameObject); both share the pillars' and the stripe's draws.
    for i, x in enumerate([-8, 8]):
        fan = hall.add(Node(f"CeilingFan{i}", pos=[x, 11.3, -1]).comp("Rotate"))
        fan.add(mesh("BladeA", "Box", M.by_name["Steel"], [0, 0, 0], [5.2, 0.08, 0.45], shadows=False))
        fan.add(mesh("BladeB", "Box", M.by_name["Steel"], [0, 0, 0], [0.45, 0.08, 5.2], shadows=False))
    spinner = hall.add(Node("RoofSign", pos=[0, 14.4, 2]).comp("RotateGameObject", rotation=[0, 0.6, 0]))
    spinner.add(mesh("Cube", "Box", M.by_name["SignTeal"], [0, 0, 0], [3.2, 3.2, 3.2]))

    # City blocks framing the view, away from the avenue's lane.
    blocks = town.add(Node("Blocks"))
    rows = [(-34, -60, 14, 16, 22, 0), (-34, -85, 14, 18, 30, 1), (-52, -40, 16, 16, 18, 2),
            (-56, -70, 14, 20, 38, 3), (-40, 24, 14, 14, 16, 4), (-60, 70, 18, 18, 26, 1),
            (-30, 80, 14, 16, 20, 2), (36, -40, 14, 16, 24, 3), (26, -70, 16, 18, 34, 0),
            (24, 36, 14, 18, 18, 4), (30, 72, 16, 16, 28, 2), (-80, -20, 20, 20, 44, 1),
            (-90, 30, 18, 18, 32, 3), (60, 10, 18, 18, 40, 0), (-110, -70, 24, 22, 52, 4)]
    lit = Node("LitWindows", active=False)
    for i, (x, z, w, d, h, f) in enumerate(rows):
        blocks.add(building(M, f"Block{i}", x, z, w, d, h, f))
        lit.add(mesh(f"Lit{i}", "Box", M.by_name["WindowsLit"], [x, h * 0.45, z], [w + 0.06, h * 0.7, d + 0.06],
                     shadows=False))
    town.add(lit)
    night_objects.append(lit)

    trees = town.add(Node("Trees"))
    spots = [(-14, -28), (-14, -10), (-14, 14), (-14, 32), (14, -30), (14, -12), (14, 12), (14, 30),
             (-62, 20), (-78, 56), (-58, 58), (-84, 36), (40, -10), (46, 20), (-20, 52), (20, 58)]
    for i, (x, z) in enumerate(spots):
        trees.add(tree(M, f"Tree{i}", x, z, 0.9 + (i % 3) * 0.12, dark=i % 2 == 1))

    lights = []
    lamps = town.add(Node("Lamps"))
    # Along the outer edge of the pavements, clear of the showroom camera's view.
    for i, z in enumerate([-36, -8, 40]):
        lamps.add(lamp(M, f"LampL{i}", -11.5, z, 90, lights))
        lamps.add(lamp(M, f"LampR{i}", 11.5, z + 14, -90, lights))
    night_objects.extend(lights)
    return env, ground, [water]


# --- The showroom: stop point, camera rig, buses, characters.

def bus_shadow_shape(i):
    """Width, length and wheel radius of bus prefab i (metres), for its blob shadow."""
    root_dir = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    with open(os.path.join(root_dir, "content", "prefabs", "buses", f"Bus{i}.json")) as f:
        root = json.load(f)["objects"][0]
    size = next(c for c in root["components"] if c["type"] == "BoxCollider")["size"]
    wheels = next(c for c in root["children"] if c["name"] == "Wheels")
    wheel = next(c for c in wheels["children"] if c["name"] == "WheelFL")
    radius = next(c for c in wheel["components"] if c["type"] == "WheelCollider")["radius"]
    return size[0], size[2], radius


def fake_shadow(bus, i):
    """A soft dark disc under the bus; in the menu it stays on the bus and rides with it."""
    width, length, radius = bus_shadow_shape(i)
    return Node("FakeShadow").comp("BlobShadow", size=[round(width + 1.6, 2), round(length + 1.6, 2)],
                                   opacity=0.55).comp("FakeShadow", Target=bus,
                                                      anyTyreModel="../Wheels/WheelFL/Model",
                                                      yOffset=round(-radius + 0.06, 3))


def showroom_buses(parent):
    """The nine garage buses, hidden until the menu drives them in, each with its blob
    shadow."""
    cars = []
    for i in range(BUS_COUNT):
        b = Node(f"Bus{i}", prefab=f"prefabs/buses/Bus{i}.json", pos=list(SPAWN), rot=[0, 0, 0], tag="Untagged",
                 active=False)
        wheels = [f"./Wheels/Wheel{w}" for w in ("FL", "FR", "RL", "RR")]
        b.comps.append({"type": "myRCCEdit", "add": True, "doorAnim": "./Doors", "Body": "./Body",
                        "glow": "./Neon", "frontWheels": wheels[:2],
                        "wheelParents": [w + "/Model" for w in wheels],
                        "suspensionForce": 0.15, "spawnOffset": 0.05})
        b.add(fake_shadow(b, i))
        parent.add(b)
        cars.append(b)
    return cars


def showroom(M, spec_characters):
    room = Node("Showroom")
    spawn = room.add(Node("spawn", pos=list(SPAWN), rot=[0, 0, 0]))
    # The camera's follow target: a point above the stop, turned so the camera sees the
    # bus from its front-right corner.
    target = room.add(Node("CameraTarget", pos=[SPAWN[0], 1.6, SPAWN[2]], rot=[0, CAMERA_TARGET_YAW, 0]))
    buses = room.add(Node("Buses"))
    cars = showroom_buses(buses)

    rig = Node("ShowroomCamera", active=False)
    pivot = rig.add(Node("pivot"))
    pivot.add(Node("Camera", tag="MainCamera").comp("Camera", fieldOfView=60, nearClipPlane=0.3,
                                                    farClipPlane=900, clearFlags=1))
    rig.comp("RotateCamWithTouch", playerCar=target, pivot=pivot, TPSDistance=14, TPSHeight=5.8,
             TPSPitchAngle=0, TPSOffsetX=-3, TPSOffsetY=0.7, orbitY=-20, FOV=60, orbitReset=False,
             orbitSmooth=1)
    room.add(rig)

    # Characters for the open world: they wait in front of the bus, one shown at a time.
    chars_root = room.add(Node("Characters", active=False))
    characters = []
    front = along(SPAWN, CAMERA_TARGET_YAW, -5.0)
    for i, spec in enumerate(spec_characters):
        c = showroom_character(M, spec, [front[0], 0, front[2]], CAMERA_TARGET_YAW + 180, i == 0)
        chars_root.add(c)
        characters.append(c)
    return room, spawn, cars, rig, chars_root, characters


# --- The phone booth and its passers-by.

PASSERS = [("Walker0", "#2A9D8F", "#22223B", "#E0AC69", "#2E1A12"),
           ("Walker1", "#E76F51", "#3D405B", "#8D5524", "#0F0F0F"),
           ("Walker2", "#F4A261", "#264653", "#F1C27D", "#6B4226")]


def phone_booth(M):
    """A red phone booth on the pavement; passers-by walk up, make a call and walk on.
    Path waypoints: 0 far end, 1 approach, 2 at the door, 3 inside, 4 back out, 5 away."""
    root = Node("PhoneBooth")
    bx, bz = -10.0, 9.0
    booth = root.add(Node("Booth", pos=[bx, 0.12, bz], rot=[0, 90, 0]))
    red, glass = M.by_name["Booth"], M.by_name["Glass"]
    booth.add(mesh("Base", "Box", red, [0, 0.05, 0], [1.2, 0.1, 1.2]))
    booth.add(mesh("Roof", "Box", red, [0, 2.55, 0], [1.3, 0.2, 1.3]))
    for i, (x, z) in enumerate([(-0.57, -0.57), (0.57, -0.57), (-0.57, 0.57), (0.57, 0.57)]):
        booth.add(mesh(f"Post{i}", "Box", red, [x, 1.3, z], [0.1, 2.4, 0.1]))
    booth.add(mesh("Back", "Box", glass, [0, 1.3, -0.58], [1.05, 2.2, 0.04], shadows=False))
    booth.add(mesh("SideL", "Box", glass, [-0.58, 1.3, 0], [0.04, 2.2, 1.05], shadows=False))
    booth.add(mesh("SideR", "Box", glass, [0.58, 1.3, 0], [0.04, 2.2, 1.05], shadows=False))
    booth.add(mesh("Phone", "Box", M.by_name["Phone"], [0, 1.4, -0.5], [0.3, 0.4, 0.12]))
    hinge = booth.add(Node("DoorHinge", pos=[-0.55, 0, 0.6]))
    hinge.add(mesh("Door", "Box", glass, [0.55, 1.3, 0], [1.05, 2.2, 0.05], shadows=False))
    hinge.add(mesh("Frame", "Box", red, [0.55, 2.38, 0], [1.1, 0.08, 0.08]))
    hinge.comps.append({"type": "Animator",
                        "motions": [{"parameter": "open", "target": hinge, "property": "localEuler",
                                     "off": [0, 0, 0], "on": [0, -105, 0], "duration": 0.8}],
                        "clips": [{"name": "open", "length": 0.8}]})

    # Booth door faces +x (towards the avenue); people come along the pavement (z).
    door_at = [bx + 1.1, 0.12, bz]
    inside = [bx, 0.12, bz]
    movers = []
    for i, (name, shirt, trousers, skin, hair) in enumerate(PASSERS):
        start_z = bz - 34 if i % 2 == 0 else bz + 34
        side = -1 if i % 2 == 0 else 1
        path = root.add(Node(f"Path{i}"))
        pts = [[bx + 2.2, 0.12, start_z], [bx + 2.2, 0.12, bz + side * 3], door_at, inside,
               [bx + 1.3, 0.12, bz], [bx + 2.2, 0.12, bz - side * 34]]
        for k, p in enumerate(pts):
            path.add(Node(f"Point{k}", pos=p))
        f = figure(M, name, shirt, trousers, skin, hair, pos=pts[0], active=False)
        body = f.child("Body")
        f.comps.append({"type": "Animator",
                        "motions": [{"parameter": "state", "value": 0, "target": body, "property": "bob",
                                     "on": [1.9, 0.04, 0], "duration": 0.2},
                                    {"parameter": "state", "value": 2, "target": body.child("ShoulderR"),
                                     "property": "localEuler", "off": [0, 0, 0], "on": [-75, 0, 0],
                                     "duration": 0.4},
                                    {"parameter": "state", "value": 1, "target": body.child("ShoulderL"),
                                     "property": "localEuler", "off": [0, 0, 0], "on": [0, 0, 130],
                                     "duration": 0.6}]})
        f.comps.append({"type": "PathMover", "pathContainer": path, "speed": 1.3, "orientToPath": True})
        f.comps.append({"type": "PhonePerson", "sms": f, "ama": f})
        root.add(f)
        movers.append(f)
    root.comp("PhoneLine", sm=movers, door=hinge)
    return root


# --- The intro: a bus depot at dawn, the buses leaving one by one, then ours.

def depot(M):
    d = Node("Depot", pos=list(DEPOT))
    d.add(mesh("Yard", "Box", M.by_name["Asphalt"], [0, 0.02, 0], [60, 0.04, 40], shadows=False))
    d.add(mesh("Exit", "Box", M.by_name["Road"], [0, 0.01, 200], [44, 0.04, 360], shadows=False))
    for i, x in enumerate([-15, -9, -3, 3, 9, 15]):
        d.add(mesh(f"BayLine{i}", "Box", M.by_name["LineWhite"], [x, 0.05, -1], [0.15, 0.02, 12], shadows=False))
    canopy = d.add(Node("Canopy", pos=[0, 0, -3]))
    canopy.add(mesh("Roof", "Box", M.by_name["Canopy"], [0, 6.2, 0], [34, 0.35, 10]))
    canopy.add(mesh("Trim", "Box", M.by_name["SignYellow"], [0, 5.95, 5.05], [34, 0.35, 0.12], shadows=False))
    for i, x in enumerate([-16, -8, 0, 8, 16]):
        canopy.add(mesh(f"Post{i}", "Box", M.by_name["Steel"], [x, 3.0, -4.5], [0.35, 6, 0.35]))
    d.add(mesh("Building", "Box", M.by_name["Facade1"], [0, 7, -22], [48, 14, 12]))
    d.add(mesh("BuildingRoof", "Box", M.by_name["Roof"], [0, 14.25, -22], [48.5, 0.5, 12.5]))
    d.add(mesh("Sign", "Box", M.by_name["SignTeal"], [0, 11.5, -15.9], [20, 2.2, 0.3], shadows=False))
    for i, (x, z) in enumerate([(-26, 8), (26, 8), (-26, 30), (26, 30), (-26, 60), (26, 60)]):
        d.add(tree(M, f"Tree{i}", x, z, 1.1, dark=i % 2 == 0))
    # Lamps under the canopy, lit in the night look.
    lights = d.add(Node("CanopyLights", active=False))
    for i, x in enumerate([-12, -4, 4, 12]):
        lights.add(mesh(f"Strip{i}", "Box", M.by_name["LampGlow"], [x, 5.98, -3], [5, 0.08, 0.5], shadows=False))
        lights.add(Node(f"Light{i}", pos=[x, 5.2, -1]).comp("Light", lightType=1, color="#FFE2B0", intensity=1.8,
                                                             range=18))
    return d, lights


def intro(M, depot_node):
    """The cut-scene object: the timeline player with the intro camera, the buses, the
    title overlay and the skip button. Everything here is hidden when the intro ends."""
    cut = Node("IntroCutScene")
    cut.add(depot_node)
    cam = cut.add(Node("IntroCamera", tag="MainCamera").comp("Camera", fieldOfView=50, nearClipPlane=0.3,
                                                             farClipPlane=900, clearFlags=1))
    bays = [-12.0, -6.0, 0.0, 6.0, 12.0]
    buses_root = cut.add(Node("Buses"))
    intro_buses = []
    for i, x in enumerate(bays):
        prefab_index = [1, 2, 4, 6, 0][i]
        b = Node(f"IntroBus{i}", prefab=f"prefabs/buses/Bus{prefab_index}.json",
                 pos=[DEPOT[0] + x, 0.05, DEPOT[2]], rot=[0, 0, 0], tag="Untagged")
        buses_root.add(b)
        intro_buses.append(b)
    hero = intro_buses[-1]
    others = intro_buses[:-1]
    # The first bus idles from the start of the intro, the others start when they leave.
    others[0].comps.append({"type": "EngineStartScript", "add": True, "Bus": others[0]})

    D = DEPOT

    def at(x, y, z):
        return [D[0] + x, D[1] + y, D[2] + z]

    shots = [(0, at(-42, 34, -70), at(0, 0, 10)), (6, at(-26, 16, -38), at(0, 1, 4)),
             (12, at(-17, 2.2, 13), at(-4, 1.6, 0)), (18, at(9, 2.6, 14), at(2, 1.6, 0)),
             (21, at(24, 6, 20), at(-6, 1.5, 16)), (30, at(26, 9, 48), at(-4, 1.0, 42)),
             (35, at(26, 3.2, 8), at(12, 1.6, 0)), (41, at(12, 2.0, 17), at(12, 1.7, 2)),
             (44, at(20, 3.2, 28), at(12, 1.6, 12)), (INTRO_SECONDS, at(6, 5.5, 48), at(12, 1.5, 26))]
    keys = [{"time": t, "position": p, "euler": look_euler(p, l)} for t, p, l in shots]
    cut.comp("TimelinePlayer", duration=INTRO_SECONDS, moves=[{"target": cam, "keys": keys}])
    return cut, cam, hero, others
