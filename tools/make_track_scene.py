#!/usr/bin/env python3
"""Writes content/scenes/Track.json: the test track for driving by hand and for tests.

Flat ground, a road loop (a rounded rectangle of right-hand bends), a few trigger
volumes on the road, cones to knock over, the player's bus at the start, its follow
camera, a sun, and a disabled test driver set up to lap the loop.
Needs the shared bus materials (prefabs/buses/BusMaterials.json) loaded before it.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "Track.json")

W, H, R = 100.0, 160.0, 24.0   # loop width (x), length (z) and corner radius, metres
ROAD = 9.0                      # road width


def r(x):
    return round(float(x), 3)


def loop_points(step_deg=15):
    """Centre line of the loop, right-hand bends; x = 0 is its left straight."""
    pts = []
    corners = [((R, H - R), 180, 90), ((W - R, H - R), 90, 0), ((W - R, R), 0, -90), ((R, R), -90, -180)]
    for (cx, cz), a0, a1 in corners:
        n = int(abs(a1 - a0) / step_deg)
        for i in range(n + 1):
            a = math.radians(a0 + (a1 - a0) * i / n)
            pts.append((cx + math.cos(a) * R, cz + math.sin(a) * R))
    return pts


def mat(name, color, **kw):
    m = {"type": "Material", "color": color}
    m.update(kw)
    return {"name": name, "components": [m]}


def road_pieces(pts):
    pieces = []
    for i in range(len(pts)):
        (x0, z0), (x1, z1) = pts[i], pts[(i + 1) % len(pts)]
        dx, dz = x1 - x0, z1 - z0
        length = math.hypot(dx, dz)
        if length < 0.5:
            continue
        yaw = math.degrees(math.atan2(dx, dz))
        pieces.append({"name": "Road%d" % i, "layer": "Ground",
                       "position": [r((x0 + x1) / 2), 0.01, r((z0 + z1) / 2)], "rotation": [0, r(yaw), 0],
                       "scale": [ROAD, 0.02, r(length + 1.0)],
                       "components": [{"type": "MeshRenderer", "mesh": "Box", "material": "Materials/Road",
                                       "castShadows": False}]})
    return pieces


def main():
    pts = loop_points()
    route = [{"name": "P%d" % i, "position": [r(x), 0, r(z)]} for i, (x, z) in enumerate(pts)]
    triggers = []
    for i, (x, z, yaw) in enumerate([(0, 60, 0), (W / 2, H, 90), (W, 60, 0)]):
        triggers.append({"name": "Checkpoint%d" % i, "tag": "Checkpoint", "layer": "Trigger",
                         "position": [r(x), 1.5, r(z)], "rotation": [0, yaw, 0],
                         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [ROAD, 3, 4]},
                                        {"type": "MeshRenderer", "mesh": "Box", "material": "Materials/Zone",
                                         "castShadows": False}],
                         "scale": [1, 1, 1]})
    cones = []
    for i in range(6):
        cones.append({"name": "Cone%d" % i, "position": [r(W / 2 - 10 + 4 * i), 0.4, 6],
                      "components": [{"type": "Rigidbody", "mass": 4},
                                     {"type": "BoxCollider", "size": [0.5, 0.8, 0.5]}],
                      "children": [{"name": "Look", "scale": [0.5, 0.8, 0.5],
                                    "components": [{"type": "MeshRenderer", "mesh": "Cone",
                                                    "material": "Materials/Cone"}]}]})
    doc = {"objects": [
        {"name": "Materials", "children": [
            mat("Grass", "#6FB043", glossiness=0.05, texture="Grass", tiling=[0.08, 0.08], worldUV=True),
            mat("Road", "#FFFFFF", glossiness=0.1, texture="Asphalt", tiling=[0.1, 0.1], worldUV=True),
            mat("Zone", [1, 0.71, 0.15, 0.4], transparent=True, emission=[0.5, 0.35, 0.05, 1]),
            mat("Cone", "#FF7A1A"),
            mat("Sky", "#FFFFFF", shader=2, topColor="#3B78D0", horizonColor="#CFE6F7", bottomColor="#9AA3AD",
                exponent=2.2),
        ]},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.0, "shadows": True}]},
        {"name": "Ground", "layer": "Ground", "scale": [60, 1, 60], "position": [r(W / 2), 0, r(H / 2)],
         "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "Materials/Grass",
                         "castShadows": False},
                        {"type": "PlaneCollider"}]},
        {"name": "Roads", "children": road_pieces(pts)},
        {"name": "Route", "children": route},
        {"name": "Triggers", "children": triggers},
        {"name": "Cones", "children": cones},
        {"prefab": "prefabs/buses/Bus0.json", "name": "Bus", "position": [0, 0, 40],
         "components": [{"type": "CarController", "registerAsPlayerVehicle": True}]},
        {"name": "TestDriver",
         "components": [{"type": "AutopilotDriver", "enabled": False, "vehicle": "Bus", "route": "Route",
                         "loop": True, "cruiseSpeed": 40, "cornerSpeed": 22}]},
        {"name": "DrivingCamera", "position": [0, 5, 26],
         "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 800},
                        {"type": "VehicleCamera", "playerCar": "Bus"}]},
    ]}
    with open(OUT, "w") as f:
        f.write("// The test track. Written by tools/make_track_scene.py: edit that.\n")
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", OUT)


if __name__ == "__main__":
    main()
