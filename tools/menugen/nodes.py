"""The object tree the generator builds before it writes scene data.

A Node is one scene object. Component fields may hold other Nodes (written as their
absolute object path), so references are made by handing objects around, never by
spelling paths. Coordinates follow the game: y up, yaw 0 faces +z, yaw 90 faces +x."""

import math

NO_ARG = object()


def rnd(v, nd=3):
    """Rounds numbers (and lists of numbers) so the data file stays readable."""
    if isinstance(v, (list, tuple)):
        return [rnd(x, nd) for x in v]
    if isinstance(v, float):
        x = round(v, nd)
        if x == int(x) and abs(x) < 1e9:
            return int(x)
        return x
    return v


class Node:
    def __init__(self, name, comps=(), children=(), active=None, pos=None, rot=None, scale=None, tag=None,
                 layer=None, prefab=None):
        self.name = name
        self.comps = list(comps)
        self.children = []
        self.parent = None
        self.active = active
        self.pos, self.rot, self.scale = pos, rot, scale
        self.tag, self.layer, self.prefab = tag, layer, prefab
        for c in children:
            self.add(c)

    def add(self, child):
        if child is None:
            return None
        if child.parent is not None:
            raise ValueError(f"{child.name} already has a parent")
        if any(c.name == child.name for c in self.children):
            raise ValueError(f"two children named {child.name} under {self.path}")
        child.parent = self
        self.children.append(child)
        return child

    def extend(self, children):
        for c in children:
            self.add(c)
        return self

    def comp(self, type_, **fields):
        c = {"type": type_}
        c.update(fields)
        self.comps.append(c)
        return self

    def child(self, name):
        for c in self.children:
            if c.name == name:
                return c
        raise KeyError(f"{self.path} has no child {name}")

    @property
    def path(self):
        return self.name if self.parent is None else self.parent.path + "/" + self.name

    def to_json(self):
        o = {}
        if self.prefab:
            o["prefab"] = self.prefab
        o["name"] = self.name
        if self.active is not None:
            o["active"] = self.active
        if self.tag:
            o["tag"] = self.tag
        if self.layer:
            o["layer"] = self.layer
        if self.pos is not None:
            o["position"] = rnd(list(self.pos))
        if self.rot is not None:
            o["rotation"] = rnd(list(self.rot), 2)
        if self.scale is not None:
            o["scale"] = rnd(list(self.scale))
        if self.comps:
            o["components"] = [value(c) for c in self.comps]
        if self.children:
            o["children"] = [c.to_json() for c in self.children]
        return o


def value(v):
    """Field values as scene data: Nodes become object paths."""
    if isinstance(v, Node):
        return v.path
    if isinstance(v, dict):
        return {k: value(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [value(x) for x in v]
    return rnd(v)


def bind(target, method, arg=NO_ARG, path=None):
    """A button binding: call `method` of the component of class `target`."""
    b = {"target": target, "method": method}
    if path is not None:
        b["path"] = path
    if arg is not NO_ARG:
        b["arg"] = arg
    return b


def MM(method, arg=NO_ARG):
    return bind("MenuManager", method, arg)


# --- Small vector helpers for the 3D parts.

def look_euler(frm, to):
    """Euler degrees [pitch, yaw, 0] of an object at `frm` facing `to` (yaw 0 = +z,
    positive pitch looks down)."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def along(origin, yaw_deg, forward=0.0, right=0.0, up=0.0):
    """A point `forward` metres along heading `yaw_deg` from `origin`, `right` to its right."""
    y = math.radians(yaw_deg)
    fx, fz = math.sin(y), math.cos(y)
    rx, rz = fz, -fx
    return [origin[0] + fx * forward + rx * right, origin[1] + up, origin[2] + fz * forward + rz * right]
