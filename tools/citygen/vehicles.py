"""The nine buses as career templates (the physics prefabs plus the career parts: seats,
door path, fuel filler, violation camera, boarding effect, passenger handler and the
scripted driver), the traffic-car prefab, and parked vehicles used as props."""

import json
import os
import re

import materials as M
from scene import obj, comp, look_euler, sub

BUS_COUNT = 9


def _read_json(path):
    with open(path) as f:
        text = f.read()
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def bus_info(content):
    """Door positions and body lengths of the bus prefabs (the career parts follow them)."""
    info = []
    for i in range(BUS_COUNT):
        doc = _read_json(os.path.join(content, "prefabs", "buses", f"Bus{i}.json"))
        root = doc["objects"][0]
        size = next(c for c in root["components"] if c["type"] == "BoxCollider")["size"]
        doors = next(c for c in root["children"] if c["name"] == "Doors")
        front = next(c for c in doors["children"] if c["name"] == "DoorFront")["position"]
        wheels = next(c for c in root["children"] if c["name"] == "Wheels")
        wheel = next(c for c in wheels["children"] if c["name"] == "WheelFL")
        radius = next(c for c in wheel["components"] if c["type"] == "WheelCollider")["radius"]
        info.append({"length": size[2], "width": size[0], "front": front, "wheelRadius": radius})
    return info


def fake_shadow(info):
    """A soft dark disc under the bus that follows it (it leaves the bus on its first
    frame, so the bus's pitch and roll never tip it into the road)."""
    return obj("FakeShadow", [
        comp("BlobShadow", size=[round(info["width"] + 1.6, 2), round(info["length"] + 1.6, 2)], opacity=0.55),
        comp("FakeShadow", Target="..", anyTyreModel="../Wheels/WheelFL/Model",
             yOffset=round(-info["wheelRadius"] + 0.06, 3)),  # over road markings (up to 4 cm)
    ])


def bus_template(i, info):
    """Bus i: the prefab, inactive, with the career components and children added."""
    length = info["length"]
    fx, fy, fz = info["front"]
    side = 1 if fx > 0 else -1  # the door side: +1 right (kerb side), -1 left
    half = length / 2
    # Seats: two columns, front to back, filled in this order.
    seats = []
    seat_objs = []
    rows = 5
    for r in range(rows):
        z = fz - 1.6 - r * ((fz - 1.6 + half - 1.2) / (rows - 1))
        for c, x in enumerate((0.62, -0.62)):
            n = f"Seat{r * 2 + c}"
            seat_objs.append(obj(n, pos=[x, 0.5, z]))
            seats.append({"point": f"./Seats/{n}"})
    # Door path: from the kerb outside the front door, up the step, into the aisle.
    path = [
        [side * 2.5, 0.15, fz],
        [side * 1.55, 0.35, fz],
        [side * 0.8, 0.5, fz - 0.4],
        [0, 0.5, fz - 1.2],
        [0, 0.5, fz - 2.6],
    ]
    # The fine camera looks at the warden and the driver on the door side ahead of the bus.
    vc_pos = [side * 7.5, 2.6, half + 8.0]
    vc_look = [side * 2.6, 1.2, half - 0.5]
    children = [
        obj("Seats", children=seat_objs),
        obj("SwsPath", children=[obj(f"W{k}", pos=p) for k, p in enumerate(path)]),
        obj("FuelFiller", pos=[side * 1.32, 1.0, -half + 1.8], rot=[0, -90 * side, 0]),
        obj("ViolationCam", [comp("VirtualCamera", priority=30, fieldOfView=55)], pos=vc_pos,
            rot=look_euler(vc_pos, vc_look), active=False),
        obj("BusParticle", [
            comp("ParticleSystem", rate=0, burst=24, lifetime=1.2, startSpeed=2.5, spread=0.8, boxSize=[0.6, 0.4, 0.6],
                 gravityScale=0.3, size=0.12, color="#FFD447", endColor=[1.0, 0.83, 0.28, 0], playOnAwake=False,
                 loop=False),
            comp("AudioSource", clip="coin", playOnAwake=False),
        ], children=[obj("Chime", [comp("AudioSource", clip="announce_chime", playOnAwake=False)])],
            pos=[side * 1.6, 1.6, fz]),
        fake_shadow(info),
    ]
    return obj(f"Bus{i}", [
        comp("myRCCEdit", add=True, doorAnim="./Doors", swsPath="./SwsPath", flip=side < 0, fuelPos="./FuelFiller",
             BusParticle="./BusParticle", seats=seats, violationCam="./ViolationCam",
             wheelParents=[f"./Wheels/{w}/Model/Rims" for w in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")],
             frontWheels=["./Wheels/WheelFL", "./Wheels/WheelFR"], Body="./Body"),
        comp("myRCCAI", add=True, enabled=False),
    ], children=children, active=False, prefab=f"prefabs/buses/Bus{i}.json")


# --- traffic cars -------------------------------------------------------------------------

def _p(name, mesh, mat, pos, scale, rot=None, shadows=True):
    return obj(name, [comp("MeshRenderer", mesh=mesh, material=M.path(mat), castShadows=shadows)],
               pos=pos, rot=rot, scale=scale)


def car_body(paint):
    parts = [
        _p("Lower", "Box", paint, [0, 0.62, 0], [1.8, 0.6, 4.3]),
        _p("Cabin", "Box", paint, [0, 1.15, -0.25], [1.62, 0.5, 2.3]),
        _p("Glass", "Box", "CarGlass", [0, 1.15, -0.25], [1.66, 0.4, 2.1]),
        _p("HeadL", "Box", "HeadLamp", [-0.6, 0.7, 2.16], [0.36, 0.16, 0.04], shadows=False),
        _p("HeadR", "Box", "HeadLamp", [0.6, 0.7, 2.16], [0.36, 0.16, 0.04], shadows=False),
        _p("TailL", "Box", "TailLamp", [-0.62, 0.74, -2.16], [0.32, 0.14, 0.04], shadows=False),
        _p("TailR", "Box", "TailLamp", [0.62, 0.74, -2.16], [0.32, 0.14, 0.04], shadows=False),
    ]
    for k, (x, z) in enumerate(((-0.82, 1.35), (0.82, 1.35), (-0.82, -1.35), (0.82, -1.35))):
        parts.append(_p(f"Wheel{k}", "Cylinder", "Tyre", [x, 0.34, z], [0.66, 0.12, 0.66], rot=[0, 0, 90]))
    return parts


def emoji(name, face, mouth_up):
    """One emoji figure: a face with eyes and a mouth."""
    mouth_y = -0.12 if mouth_up else -0.16
    parts = [
        _p("Face", "Sphere", face, [0, 0, 0], [0.7, 0.7, 0.3], shadows=False),
        _p("EyeL", "Sphere", "EmojiDark", [-0.13, 0.08, 0.14], [0.1, 0.14, 0.05], shadows=False),
        _p("EyeR", "Sphere", "EmojiDark", [0.13, 0.08, 0.14], [0.1, 0.14, 0.05], shadows=False),
        _p("Mouth", "Box", "EmojiDark", [0, mouth_y, 0.145], [0.3, 0.05, 0.03],
           rot=[0, 0, 0], shadows=False),
    ]
    return obj(name, [comp("Animator")], children=parts, active=False)


def traffic_car_prefab(paint):
    """The traffic car: lane driving, a kinematic body the bus collides with, and the
    driver's emoji panel above the roof."""
    emojis = [emoji("Angry", "EmojiAngry", False), emoji("Shocked", "EmojiFace", False),
              emoji("Grumpy", "EmojiFace", True)]
    return obj("TrafficCar", [
        # A car the bus stands nose to nose with leaves the road after 6 s. It yields to
        # the bus ("Player"): 12 m long, in the car's path within 2.5 m of its line.
        comp("TrafficCar", acceleration=2.5, braking=6, gap=6, length=4.5, giveUpSeconds=6,
             yieldTo="Player", yieldToHalfLength=6, yieldToHalfWidth=2.5),
        comp("Rigidbody", mass=1200, isKinematic=True, useGravity=False),
        comp("BoxCollider", center=[0, 0.8, 0], size=[1.8, 1.5, 4.3]),
        comp("myITSEdit", myRoot=".", myCanvas="./EmojiPanel",
             emojies=["./EmojiPanel/Angry", "./EmojiPanel/Shocked", "./EmojiPanel/Grumpy"]),
        # The bus running into the car (or honking at it) sets off the driver's emoji;
        # each car in the scene binds the events to its own myITSEdit.
        comp("ContactRelay", otherTag="Player", minImpactSpeed=1.0),
    ], children=[obj("Body", children=car_body(paint)), obj("EmojiPanel", children=emojis, pos=[0, 2.6, 0])],
        tag="TrafficCar", layer="TrafficCar")


def parked_car(name, paint, pos, yaw, police=False):
    parts = car_body(paint)
    if police:
        parts.append(_p("Siren", "Box", "Siren", [0, 1.48, -0.25], [0.9, 0.12, 0.25], shadows=False))
    return obj(name, [comp("BoxCollider", center=[0, 0.8, 0], size=[1.8, 1.5, 4.3])], children=parts, pos=pos,
               rot=[0, yaw, 0])


def van(name, paint, pos, yaw):
    parts = [
        _p("Box", "Box", paint, [0, 1.4, -0.6], [2.1, 2.2, 4.2]),
        _p("Cab", "Box", paint, [0, 1.0, 2.0], [2.0, 1.4, 1.4]),
        _p("Glass", "Box", "CarGlass", [0, 1.45, 2.4], [1.9, 0.6, 0.7]),
    ]
    for k, (x, z) in enumerate(((-0.95, 1.9), (0.95, 1.9), (-0.95, -1.7), (0.95, -1.7))):
        parts.append(_p(f"Wheel{k}", "Cylinder", "Tyre", [x, 0.4, z], [0.8, 0.14, 0.8], rot=[0, 0, 90]))
    return obj(name, [comp("BoxCollider", center=[0, 1.3, 0], size=[2.1, 2.6, 5.6])], children=parts, pos=pos,
               rot=[0, yaw, 0])


def cone(name, pos):
    return _p(name, "Cone", "Cone", [pos[0], 0.4, pos[2]], [0.45, 0.8, 0.45])


def barrier(name, pos, yaw):
    return _p(name, "Box", "Barrier", [pos[0], 0.55, pos[2]], [2.4, 0.35, 0.15], rot=[0, yaw, 0])
