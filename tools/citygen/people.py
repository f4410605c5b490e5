"""Figures made of primitives: passengers (six kinds and the fifth level's school kids),
the fuel attendant, and the warden and driver of the traffic-fine scene.

A figure's origin is at its feet, facing +z. Its parts hang under "Body" (lowered and
tilted when it sits) and "Legs"; the Animator's "state" motions move them: 1 walking
(a bob of the body and a swing of the legs), 2 sitting."""

import materials as M
from scene import obj, comp


def _part(name, mesh, mat, pos, scale, rot=None, shadows=True):
    return obj(name, [comp("MeshRenderer", mesh=mesh, material=M.path(mat), castShadows=shadows)],
               pos=pos, rot=rot, scale=scale)


def figure(name, skin, top, bottom, hair, height=1.0, extras=(), hat=None, width=1.0):
    """The parts of a standing person about 1.75 m tall (scaled by `height`)."""
    h = height
    w = width
    body = [
        _part("Torso", "Capsule", top, [0, 1.22 * h, 0], [0.46 * w, 0.34 * h, 0.28 * w]),
        _part("Head", "Sphere", skin, [0, 1.66 * h, 0], [0.24 * h, 0.27 * h, 0.25 * h]),
        _part("Hair", "Sphere", hair, [0, 1.72 * h, -0.02], [0.25 * h, 0.18 * h, 0.26 * h]),
        _part("ArmL", "Capsule", top, [-0.29 * w, 1.2 * h, 0], [0.11, 0.3 * h, 0.11]),
        _part("ArmR", "Capsule", top, [0.29 * w, 1.2 * h, 0], [0.11, 0.3 * h, 0.11]),
        _part("HandL", "Sphere", skin, [-0.29 * w, 0.88 * h, 0], [0.09, 0.09, 0.09]),
        _part("HandR", "Sphere", skin, [0.29 * w, 0.88 * h, 0], [0.09, 0.09, 0.09]),
    ]
    if hat:
        body.append(_part("Hat", hat[0], hat[1], [0, 1.84 * h, 0], hat[2]))
    body += list(extras)
    # The legs hang from the hip, so sitting folds them forward about it.
    hip = 0.9 * h
    legs = [
        _part("LegL", "Capsule", bottom, [-0.11 * w, 0.45 * h - hip, 0], [0.15, 0.42 * h, 0.15]),
        _part("LegR", "Capsule", bottom, [0.11 * w, 0.45 * h - hip, 0], [0.15, 0.42 * h, 0.15]),
        _part("ShoeL", "Box", "Shoe", [-0.11 * w, 0.05 - hip, 0.05], [0.13, 0.1, 0.26], shadows=False),
        _part("ShoeR", "Box", "Shoe", [0.11 * w, 0.05 - hip, 0.05], [0.13, 0.1, 0.26], shadows=False),
    ]
    return [obj("Body", children=body), obj("Legs", children=legs, pos=[0, hip, 0])]


def walk_sit_motions(height=1.0):
    h = height
    return [
        # Walking: the body bobs twice a step, the legs swing.
        {"parameter": "state", "value": 1, "target": "./Body", "property": "bob", "on": [3.2, 0.035, 0],
         "duration": 0.2},
        {"parameter": "state", "value": 1, "target": "./Legs", "property": "bob", "on": [3.2, 0.02, 0],
         "duration": 0.2},
        # Sitting: body down onto the seat, legs folded forward.
        {"parameter": "state", "value": 2, "target": "./Body", "property": "localPosition", "off": [0, 0, 0],
         "on": [0, -0.42 * h, -0.05], "duration": 0.5},
        {"parameter": "state", "value": 2, "target": "./Legs", "property": "localEuler", "off": [0, 0, 0],
         "on": [-80, 0, 0], "duration": 0.5},
        {"parameter": "state", "value": 2, "target": "./Legs", "property": "localPosition", "off": [0, 0.9 * h, 0],
         "on": [0, 0.48 * h, 0.05], "duration": 0.5},
    ]


def passenger(name, parts_kwargs, speed=1.9):
    """A passenger template: inactive; the level script copies it at level start."""
    h = parts_kwargs.get("height", 1.0)
    return obj(name, [
        comp("Pessenger", spline=".", animator="."),
        comp("PathMover", speed=speed, orientToPath=True, moveToPath=True),
        comp("Animator", motions=walk_sit_motions(h)),
        # Its trigger tells it when it reaches the bus (the boarding effect and sound).
        comp("BoxCollider", isTrigger=True, center=[0, 0.9 * h, 0], size=[0.6, 1.8 * h, 0.6]),
    ], children=figure(name, **parts_kwargs), active=False, layer="Pedestrian")


def passenger_kinds():
    """Six kinds of passenger, in pool order, and the special one of the fifth level."""
    backpack = _part("Backpack", "Box", "Backpack", [0, 1.2, -0.22], [0.34, 0.42, 0.16])
    briefcase = _part("Briefcase", "Box", "ClothBrown", [0.32, 0.62, 0], [0.1, 0.3, 0.4])
    cane = _part("Cane", "Cylinder", "ClothBrown", [0.36, 0.5, 0.12], [0.04, 0.5, 0.04])
    bag = _part("Bag", "Box", "ClothRed", [-0.34, 0.72, 0], [0.12, 0.28, 0.32])
    kinds = [
        ("Commuter", dict(skin="Skin1", top="ClothSuit", bottom="ClothSuit", hair="Hair", extras=[briefcase])),
        ("Student", dict(skin="Skin2", top="ClothBlue", bottom="ClothJeans", hair="Hair", extras=[backpack])),
        ("Shopper", dict(skin="Skin3", top="ClothRed", bottom="ClothJeans", hair="Hair", extras=[bag], width=1.05)),
        ("Elder", dict(skin="Skin1", top="ClothBrown", bottom="ClothSuit", hair="HairGrey", extras=[cane],
                       height=0.95)),
        ("Worker", dict(skin="Skin2", top="ClothHiVis", bottom="ClothJeans", hair="Hair",
                        hat=("Sphere", "ClothYellow", [0.3, 0.14, 0.32]))),
        ("Tourist", dict(skin="Skin1", top="ClothGreen", bottom="ClothBrown", hair="Hair",
                         hat=("Cylinder", "ClothYellow", [0.42, 0.03, 0.42]))),
    ]
    special = ("SchoolKid", dict(skin="Skin2", top="ClothPurple", bottom="ClothJeans", hair="Hair", height=0.72,
                                 extras=[_part("Backpack", "Box", "ClothYellow", [0, 0.86, -0.18], [0.3, 0.34, 0.14])]))
    return kinds, special


def attendant():
    """The fuel attendant: its Animator's "fill" turns it to the bus (1), back (-1)."""
    parts = figure("Attendant", skin="Skin3", top="StationRed", bottom="ClothSuit", hair="Hair",
                   hat=("Box", "StationRed", [0.3, 0.08, 0.34]))
    return obj("Attendant", [comp("Animator", motions=[
        {"parameter": "fill", "value": 1, "target": "./Body/ArmR", "property": "localEuler", "off": [0, 0, 0],
         "on": [-70, 0, 0], "duration": 0.6},
        {"parameter": "fill", "value": 1, "target": "./Body", "property": "localEuler", "off": [0, 0, 0],
         "on": [0, -25, 0], "duration": 0.6},
        {"parameter": "fill", "value": -1, "target": "./Body", "property": "localEuler", "off": [0, 0, 0],
         "on": [0, 30, 0], "duration": 0.6},
        {"parameter": "fill", "value": -1, "target": "./Body/ArmR", "property": "localEuler", "off": [0, 0, 0],
         "on": [-20, 0, 0], "duration": 0.6},
    ])], children=parts, layer="Pedestrian")


def warden():
    cap = ("Cylinder", "Police", [0.3, 0.05, 0.3])
    extras = [_part("Badge", "Box", "ClothYellow", [0.1, 1.34, 0.15], [0.08, 0.08, 0.02], shadows=False),
              _part("Notebook", "Box", "ClothSuit", [0.3, 0.95, 0.12], [0.14, 0.2, 0.04])]
    return obj("Warden", [comp("Animator", motions=[
        {"parameter": "idle", "value": 0, "target": "./Body/ArmR", "property": "localEuler", "off": [-45, 0, 0],
         "on": [-45, 0, 0], "duration": 0.5}])],
        children=figure("Warden", skin="Skin1", top="Police", bottom="Police", hair="Hair", hat=cap,
                        extras=extras), active=False, layer="Pedestrian")


def driver():
    return obj("Driver", children=figure("Driver", skin="Skin2", top="ClothBlue", bottom="ClothSuit", hair="Hair",
                                         hat=("Sphere", "ClothSuit", [0.27, 0.12, 0.3])),
               active=False, layer="Pedestrian")
