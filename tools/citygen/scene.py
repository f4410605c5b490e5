"""Helpers that build scene-file objects (the JSON the game loads) and the small
vector maths the generator needs. Coordinates follow the game: y up, yaw 0 faces +z,
yaw 90 faces +x, the right of a heading (fx, fz) is (fz, -fx)."""

import math


def r(v, nd=3):
    """Rounds numbers (and lists of numbers) so the data file stays readable."""
    if isinstance(v, (list, tuple)):
        return [r(x, nd) for x in v]
    if isinstance(v, float):
        x = round(v, nd)
        if x == int(x) and abs(x) < 1e9:
            return int(x)
        return x
    return v


def obj(name, components=None, children=None, pos=None, rot=None, scale=None, active=None, tag=None,
        layer=None, prefab=None, static=False):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if active is not None:
        o["active"] = active
    if static:
        o["static"] = True  # never moves: physics reads its colliders' poses once
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if pos is not None:
        o["position"] = r(list(pos))
    if rot is not None:
        o["rotation"] = r(list(rot), 2)
    if scale is not None:
        o["scale"] = r(list(scale))
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def deep_round(v):
    """Rounds every float of a document to millimetres (and whole numbers to ints)."""
    if isinstance(v, dict):
        return {k: deep_round(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [deep_round(x) for x in v]
    if isinstance(v, float):
        return r(v)
    return v


def mesh(name, mesh_name, material, pos=None, scale=None, rot=None, shadows=True, active=None, extra=None,
         children=None):
    comps = [comp("MeshRenderer", mesh=mesh_name, material=material, castShadows=shadows)]
    if extra:
        comps += extra
    return obj(name, comps, children=children, pos=pos, rot=rot, scale=scale, active=active)


def box(name, material, pos, size, rot=None, shadows=True, collider=False, layer=None, extra=None):
    comps = [comp("MeshRenderer", mesh="Box", material=material, castShadows=shadows)]
    if collider:
        comps.append(comp("BoxCollider"))
    if extra:
        comps += extra
    return obj(name, comps, pos=pos, rot=rot, scale=size, layer=layer)


def empty(name, pos=None, rot=None, children=None, components=None, active=None):
    return obj(name, components, children=children, pos=pos, rot=rot, active=active)


# --- vectors on the ground plane and in space -----------------------------------------

def add(a, b):
    return [a[i] + b[i] for i in range(len(a))]


def sub(a, b):
    return [a[i] - b[i] for i in range(len(a))]


def mul(a, s):
    return [x * s for x in a]


def length(a):
    return math.sqrt(sum(x * x for x in a))


def norm(a):
    m = length(a)
    return [x / m for x in a] if m > 1e-9 else [0.0 for _ in a]


def yaw_of(d):
    """Yaw in degrees of a heading (dx, dz), or of a 3-vector's x and z."""
    if len(d) == 3:
        d = (d[0], d[2])
    return math.degrees(math.atan2(d[0], d[1]))


def heading(yaw):
    a = math.radians(yaw)
    return [math.sin(a), math.cos(a)]


def right_of(h):
    return [h[1], -h[0]]


def look_euler(frm, to):
    """Euler degrees [pitch, yaw, 0] of a camera at `frm` looking at `to`."""
    d = sub(to, frm)
    horiz = math.hypot(d[0], d[2])
    pitch = -math.degrees(math.atan2(d[1], horiz))
    return [pitch, yaw_of(d), 0]


def rotate_local(yaw, local):
    """A local offset (x right, y up, z forward) of an object with that yaw, in world axes."""
    h = heading(yaw)
    rt = right_of(h)
    return [rt[0] * local[0] + h[0] * local[2], local[1], rt[1] * local[0] + h[1] * local[2]]


def at_local(origin, yaw, local):
    return add(origin, rotate_local(yaw, local))
