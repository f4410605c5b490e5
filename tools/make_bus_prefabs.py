#!/usr/bin/env python3
"""Writes the nine bus prefabs and their shared materials (content/prefabs/buses/).

Each bus is built from primitives, and its handling is derived from its garage
stat bars: bar 1 top speed, bar 2 acceleration, bar 3 braking, bar 4 grip and
steering, bar 5 suspension (stiffer, less lean), and the figure as engine power.

The JSON files are the source the game loads. Running this again overwrites them, so
keep hand edits (components other developers add to the buses) in this script or
re-apply them: run with --force to overwrite existing files.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "prefabs", "buses")

# Garage bars (0..1) and figure of each bus, in garage order.
SPECS = [
    (0.15, 0.12, 0.13, 0.2, 0.18, 800),
    (0.2, 0.25, 0.27, 0.24, 0.3, 1300),
    (0.4, 0.45, 0.47, 0.44, 0.5, 1800),
    (0.5, 0.55, 0.57, 0.54, 0.6, 2000),
    (0.7, 0.75, 0.77, 0.74, 0.8, 2500),
    (0.75, 0.8, 0.82, 0.79, 0.85, 2700),
    (0.85, 0.9, 0.92, 0.89, 0.95, 3200),
    (0.9, 0.92, 0.94, 0.91, 0.97, 3500),
    (0.97, 0.98, 0.98, 0.98, 0.98, 4000),
]
BODY_COLOURS = ["#F2B134", "#3A86FF", "#E63946", "#2A9D8F", "#8338EC", "#FB5607", "#06A77D", "#1D3557", "#D4AF37"]
G = 9.81
WIDTH = 2.5
WHEEL_RADIUS = 0.5
TRAVEL = 0.3          # suspension travel, m
TARGET = 0.5          # spring relaxed half-way
REST = TRAVEL * (1 - TARGET)
WHEEL_X = 1.05
BODY_BOTTOM = 0.45    # ride height of the body's underside, m
BODY_TOP = 3.2
RIMS = ["Steel", "Spokes", "Gold", "Sport"]


def r(x, n=3):
    return round(float(x), n)


def v3(x, y, z):
    return [r(x), r(y), r(z)]


def part(name, mesh, material, pos, scale, rot=None, active=True):
    o = {"name": name, "position": v3(*pos), "scale": v3(*scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "material": "BusMaterials/" + material}]}
    if rot:
        o["rotation"] = v3(*rot)
    if not active:
        o["active"] = False
    return o


def handling(i):
    b1, b2, b3, b4, b5, figure = SPECS[i]
    mass = 7500 + 500 * i
    length = 9.5 + 0.3 * i
    sag = 0.7 - 0.3 * b5                 # static sag as a share of the relaxed travel
    load = mass * G / 4
    spring = load / (sag * REST)
    damper = (0.3 + 0.2 * b5) * 2 * math.sqrt(spring * mass / 4)
    return {
        "mass": mass,
        "length": length,
        "maxspeed": 70 + 50 * b1,        # km/h
        "engineForce": mass * (0.9 + 1.5 * b2),   # N: 0.9..2.4 m/s² off the line
        "enginePower": figure / 10.0,    # kW
        "brakeForce": mass * (5.0 + 3.0 * b3),    # N: 5..8 m/s²
        "frictionSlip": 1.1 + 0.9 * b4,
        "steerAngle": 32 + 8 * b4,
        "highspeedsteerAngle": 10 + 4 * b4,
        "spring": spring,
        "damper": damper,
        "rollInfluence": 0.8 - 0.35 * b5,
        "antiRoll": mass * (1.5 + 3.0 * b5),
        # The wheel's top of travel sits where the loaded wheel centre is at radius
        # height: the bus settles with its origin on the ground.
        "wheelTop": WHEEL_RADIUS + REST * (1 - sag),
        # Fuel units a km, heavier buses burning more. A level starts the tank at 30 and
        # warns below 12.5; the fuel stops of the longer levels lie some 330 m down the
        # route, so the gauge is in its warning zone when one comes, and a tank lasts
        # about half a kilometre: a player who wanders off the route runs dry.
        "fuelPerKilometre": 55 + 0.5 * i,
    }


def wheel(name, x, y, z, h, front):
    side = -1 if x < 0 else 1
    rims = []
    for k, style in enumerate(RIMS):
        rx = side * 0.165
        kids = []
        if style == "Steel":
            kids = [part("Disc", "Cylinder", "RimSilver", (0, 0, 0), (0.62, 0.02, 0.62), (0, 0, 90)),
                    part("Hub", "Cylinder", "Trim", (side * 0.02, 0, 0), (0.2, 0.03, 0.2), (0, 0, 90))]
        elif style == "Spokes":
            kids = [part("Disc", "Cylinder", "RimDark", (0, 0, 0), (0.64, 0.02, 0.64), (0, 0, 90))]
            kids += [part("Spoke%d" % s, "Box", "RimSilver", (side * 0.02, 0, 0), (0.03, 0.56, 0.07), (a, 0, 0))
                     for s, a in enumerate((0, 60, 120))]
        elif style == "Gold":
            kids = [part("Disc", "Cylinder", "RimGold", (0, 0, 0), (0.62, 0.02, 0.62), (0, 0, 90)),
                    part("Hub", "Cylinder", "RimSilver", (side * 0.02, 0, 0), (0.22, 0.03, 0.22), (0, 0, 90))]
        else:
            kids = [part("Disc", "Cylinder", "Trim", (0, 0, 0), (0.64, 0.02, 0.64), (0, 0, 90)),
                    part("Ring", "Cylinder", "RimRed", (side * 0.01, 0, 0), (0.5, 0.02, 0.5), (0, 0, 90)),
                    part("Hub", "Cylinder", "RimSilver", (side * 0.025, 0, 0), (0.16, 0.03, 0.16), (0, 0, 90))]
        rim = {"name": "Rim%d" % k, "position": v3(rx, 0, 0), "children": kids}
        if k != 0:
            rim["active"] = False
        rims.append(rim)
    model = {"name": "Model", "children": [
        {"name": "Rims", "children": rims},
        part("Tyre", "Cylinder", "Tyre", (0, 0, 0), (2 * WHEEL_RADIUS, 0.16, 2 * WHEEL_RADIUS), (0, 0, 90)),
    ]}
    return {
        "name": name,
        "position": v3(x, y, z),
        "components": [{
            "type": "WheelCollider",
            "radius": WHEEL_RADIUS,
            "suspensionDistance": TRAVEL,
            "suspensionSpring": {"spring": r(h["spring"], 0), "damper": r(h["damper"], 0), "targetPosition": TARGET},
            "frictionSlip": r(h["frictionSlip"]),
            "rollInfluence": r(h["rollInfluence"]),
            "wheelModel": "./Model",
        }],
        "children": [model],
    }


def bus(i):
    h = handling(i)
    L = h["length"]
    H = L / 2
    W = WIDTH
    zf, zr = H - 2.2, -H + 2.6
    y = h["wheelTop"]
    body_mat = "Body%d" % i
    body = {"name": "Body", "children": [
        part("Lower", "Box", body_mat, (0, 1.0, 0), (W, 1.1, L)),
        part("Stripe", "Box", "Stripe", (0, 1.42, 0), (W + 0.03, 0.12, L - 0.4)),
        part("Windows", "Box", "carWindow", (0, 2.05, 0.15), (W + 0.04, 1.0, L - 1.4)),
        part("Upper", "Box", body_mat, (0, 2.85, 0), (W, 0.7, L)),
        part("Roof", "Box", "Roof", (0, BODY_TOP, 0), (W - 0.2, 0.12, L - 0.4)),
        part("Windscreen", "Box", "carWindow", (0, 1.95, H + 0.01), (W - 0.2, 1.5, 0.05)),
        part("RearWindow", "Box", "carWindow", (0, 2.2, -H - 0.01), (W - 0.4, 0.8, 0.05)),
        part("Sign", "Box", "Sign", (0, 2.9, H + 0.02), (1.6, 0.3, 0.05)),
        part("BumperFront", "Box", "Trim", (0, 0.6, H + 0.06), (W, 0.3, 0.14)),
        part("BumperRear", "Box", "Trim", (0, 0.6, -H - 0.06), (W, 0.3, 0.14)),
    ]}
    lights = {"name": "Lights", "children": [
        part("HeadlightL", "Box", "Headlight", (-0.85, 0.95, H + 0.035), (0.4, 0.22, 0.05)),
        part("HeadlightR", "Box", "Headlight", (0.85, 0.95, H + 0.035), (0.4, 0.22, 0.05)),
        part("TailL", "Box", "TailLight", (-0.9, 1.0, -H - 0.035), (0.3, 0.2, 0.05)),
        part("TailR", "Box", "TailLight", (0.9, 1.0, -H - 0.035), (0.3, 0.2, 0.05)),
        part("BrakeL", "Box", "BrakeLight", (-0.9, 1.28, -H - 0.04), (0.3, 0.16, 0.05), active=False),
        part("BrakeR", "Box", "BrakeLight", (0.9, 1.28, -H - 0.04), (0.3, 0.16, 0.05), active=False),
        part("IndicatorFL", "Box", "Indicator", (-1.1, 1.2, H + 0.035), (0.18, 0.14, 0.05), active=False),
        part("IndicatorFR", "Box", "Indicator", (1.1, 1.2, H + 0.035), (0.18, 0.14, 0.05), active=False),
        part("IndicatorRL", "Box", "Indicator", (-1.1, 1.28, -H - 0.04), (0.18, 0.14, 0.05), active=False),
        part("IndicatorRR", "Box", "Indicator", (1.1, 1.28, -H - 0.04), (0.18, 0.14, 0.05), active=False),
        part("IndicatorSideL", "Box", "Indicator", (-W / 2 - 0.02, 1.2, zf + 1.2), (0.04, 0.1, 0.25), active=False),
        part("IndicatorSideR", "Box", "Indicator", (W / 2 + 0.02, 1.2, zf + 1.2), (0.04, 0.1, 0.25), active=False),
    ]}
    neon = part("Neon", "Box", "carGlow", (0, BODY_BOTTOM - 0.03, 0), (W - 0.1, 0.06, L - 2.0))
    # Doors on the kerb side (+x): they slide out and back when "open" is set.
    x_door = W / 2 + 0.02
    doors_closed = {"DoorFront": (x_door, 1.45, H - 0.9), "DoorMiddle": (x_door, 1.45, 0.2)}
    doors = {
        "name": "Doors",
        "components": [{
            "type": "Animator",
            "motions": [{"parameter": "open", "target": "./" + n, "property": "localPosition",
                         "off": v3(*p), "on": v3(p[0] + 0.12, p[1], p[2] - 1.0), "duration": 0.8}
                        for n, p in doors_closed.items()],
            "clips": [{"name": "open", "length": 0.8}, {"name": "close", "length": 0.8}],
        }],
        "children": [part(n, "Box", "DoorGlass", p, (0.05, 2.0, 1.0)) for n, p in doors_closed.items()],
    }
    wheels = {"name": "Wheels", "children": [
        wheel("WheelFL", -WHEEL_X, y, zf, h, True),
        wheel("WheelFR", WHEEL_X, y, zf, h, True),
        wheel("WheelRL", -WHEEL_X, y, zr, h, False),
        wheel("WheelRR", WHEEL_X, y, zr, h, False),
    ]}
    lamp = lambda n: "./Lights/" + n
    controller = {
        "type": "CarController",
        "maxspeed": r(h["maxspeed"], 1),
        "reverseSpeed": 20,
        "enginePower": r(h["enginePower"], 1),
        "engineForce": r(h["engineForce"], 0),
        "brakeForce": r(h["brakeForce"], 0),
        "handbrakeForce": r(h["mass"] * 3.5, 0),
        "steerAngle": r(h["steerAngle"], 1),
        "highspeedsteerAngle": r(h["highspeedsteerAngle"], 1),
        "steerSpeed": 2.5,
        "dragCoefficient": r(2.6 + 0.05 * L, 2),
        "rollingResistance": r(0.012 * h["mass"] * G, 0),
        "antiRoll": r(h["antiRoll"], 0),
        "totalGears": 6,
        "frontWheels": ["./Wheels/WheelFL", "./Wheels/WheelFR"],
        "rearWheels": ["./Wheels/WheelRL", "./Wheels/WheelRR"],
        "fuelTank": 100,
        "fuelTankCapacity": 100,
        "fuelConsumptionRate": 1,
        "fuelPerKilometre": r(h["fuelPerKilometre"], 1),
        "leftIndicators": [lamp("IndicatorFL"), lamp("IndicatorRL"), lamp("IndicatorSideL")],
        "rightIndicators": [lamp("IndicatorFR"), lamp("IndicatorRR"), lamp("IndicatorSideR")],
        "brakeLights": [lamp("BrakeL"), lamp("BrakeR")],
    }
    root = {
        "name": "Bus%d" % i,
        "tag": "Player",
        "layer": "Player",
        "components": [
            {"type": "Rigidbody", "mass": h["mass"], "angularDrag": 0.5, "automaticCenterOfMass": False,
             "centerOfMass": [0, 0.9, 0]},
            {"type": "BoxCollider", "size": v3(W, BODY_TOP - BODY_BOTTOM, L + 0.2),
             "center": v3(0, (BODY_TOP + BODY_BOTTOM) / 2, 0), "friction": 0.5},
            controller,
        ],
        "children": [body, lights, neon, doors, wheels],
    }
    return {"objects": [root]}


def materials():
    def mat(name, color, shader=0, gloss=0.2, emission=None):
        m = {"type": "Material", "shader": shader, "color": color, "glossiness": gloss}
        if emission:
            m["emission"] = emission
        return {"name": name, "components": [m]}
    kids = [
        mat("carWindow", "#1E3348", gloss=0.95),
        mat("carGlow", "#2EC4B6", shader=1),
        mat("DoorGlass", "#2B4158", gloss=0.9),
        mat("Roof", "#F1F1EE", gloss=0.4),
        mat("Stripe", "#FFFFFF", gloss=0.5),
        mat("Trim", "#222428", gloss=0.3),
        mat("Sign", "#FFB627", shader=1),
        mat("Headlight", "#FFF6D8", shader=1),
        mat("TailLight", "#7A1010", shader=1),
        mat("BrakeLight", "#FF2020", shader=1),
        mat("Indicator", "#FFA000", shader=1),
        mat("Tyre", "#26282C", gloss=0.1),
        mat("RimSilver", "#D8DCE2", gloss=0.8),
        mat("RimDark", "#4A4F57", gloss=0.6),
        mat("RimGold", "#D4AF37", gloss=0.85),
        mat("RimRed", "#E63946", gloss=0.6),
    ]
    kids += [mat("Body%d" % i, c, gloss=0.65) for i, c in enumerate(BODY_COLOURS)]
    return {"objects": [{"name": "BusMaterials", "persistent": True, "children": kids}]}


def write(name, doc, force):
    path = os.path.join(ROOT, name)
    if os.path.exists(path) and not force:
        print("exists, skipped (use --force):", path)
        return
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", path)


def main():
    force = "--force" in sys.argv
    os.makedirs(ROOT, exist_ok=True)
    write("BusMaterials.json", materials(), force)
    for i in range(len(SPECS)):
        write("Bus%d.json" % i, bus(i), force)


if __name__ == "__main__":
    main()
