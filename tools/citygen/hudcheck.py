"""Checks the HUD layout: in each state of play, no two touch targets on screen overlap
(a covered button cannot be pressed) and every one lies inside the 1920 x 1080 canvas."""

W, H = 1920, 1080

# What is on screen in each state: objects shown beyond their data default, and the
# subtrees hidden. Paths are relative to the HUD root.
STATES = {
    "driving, buttons": ({"myCanvas", "myCanvas/Minimap", "myCanvas/myDash/StartBusBtn"},
                         {"rccCanvas/WheelSteer", "rccCanvas/TiltSteer"}),
    "driving, wheel": ({"myCanvas", "myCanvas/Minimap", "myCanvas/myDash/StartBusBtn", "rccCanvas/WheelSteer"},
                       {"rccCanvas/TouchSteer", "rccCanvas/TiltSteer"}),
    "driving, tilt": ({"myCanvas", "myCanvas/Minimap", "myCanvas/myDash/StartBusBtn", "rccCanvas/TiltSteer"},
                      {"rccCanvas/TouchSteer", "rccCanvas/WheelSteer"}),
    "at a stop": ({"myCanvas", "myCanvas/openDoor", "myCanvas/closeDoor"}, {"rccCanvas", "myCanvas/myDash"}),
    "fine": ({"myCanvas", "myCanvas/payFineBtn"}, {"rccCanvas", "myCanvas/myDash"}),
    "refill": ({"myCanvas", "myCanvas/refillBtn"}, {"rccCanvas", "myCanvas/myDash"}),
    "paused": ({"pausePanel"}, set()),
    "complete": ({"completePanel"}, set()),
    "map": ({"mapPanle"}, set()),
}


def _rect(node_, parent):
    r = next((c for c in node_.get("components", []) if c["type"] == "RectTransform"), None)
    if r is None:
        return parent
    amin = r.get("anchorMin", [0.5, 0.5])
    amax = r.get("anchorMax", [0.5, 0.5])
    piv = r.get("pivot", [0.5, 0.5])
    ap = r.get("anchoredPosition", [0, 0])
    sd = r.get("sizeDelta", [100, 100])
    px, py, pw, ph = parent
    minx, maxx = px + pw * amin[0], px + pw * amax[0]
    miny, maxy = py + ph * amin[1], py + ph * amax[1]
    w = maxx - minx + sd[0]
    h = maxy - miny + sd[1]
    return (minx + ap[0] - sd[0] * piv[0], miny + ap[1] - sd[1] * piv[1], w, h)


def _walk(node_, path, rect, shown, hidden, out, top):
    active = node_.get("active", True) or path in shown
    if not active or path in hidden:
        return
    rr = _rect(node_, rect)
    if any(c["type"] in ("Button", "Slider", "SteeringWheelControl") for c in node_.get("components", [])):
        out.append((path, rr))
    for ch in node_.get("children", []) or []:
        _walk(ch, f"{path}/{ch['name']}" if path else ch["name"], rr, shown, hidden, out, False)


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def _labels_clear_icons(node_, path, rect, problems):
    """A button's "Icon" and its label ("Text" or "Label") must not overlap."""
    rr = _rect(node_, rect)
    kids = {ch["name"]: _rect(ch, rr) for ch in node_.get("children", []) or []}
    if any(c["type"] == "Button" for c in node_.get("components", [])) and "Icon" in kids:
        for name in ("Text", "Label"):
            if name in kids and _overlap(kids["Icon"], kids[name]):
                problems.append(f"{path}: its {name} overlaps its Icon")
    for ch in node_.get("children", []) or []:
        _labels_clear_icons(ch, f"{path}/{ch['name']}" if path else ch["name"], rr, problems)


def check(hud_root):
    problems = []
    _labels_clear_icons(hud_root, "", (0, 0, W, H), problems)
    for state, (shown, hidden) in STATES.items():
        targets = []
        for ch in hud_root["children"]:
            name = ch["name"]
            if ch.get("active", True) or name in shown:
                if name in ("pausePanel", "completePanel", "mapPanle") and name not in shown:
                    continue
                if state in ("paused", "complete", "map") and name not in shown:
                    continue
                _walk(ch, name, (0, 0, W, H), shown, hidden, targets, True)
        for i, (pa, a) in enumerate(targets):
            if a[0] < -1 or a[1] < -1 or a[0] + a[2] > W + 1 or a[1] + a[3] > H + 1:
                problems.append(f"{state}: {pa} leaves the screen {tuple(round(v) for v in a)}")
            for pb, b in targets[i + 1:]:
                if pb.startswith(pa + "/") or pa.startswith(pb + "/"):
                    continue
                if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]:
                    problems.append(f"{state}: {pa} overlaps {pb}")
    return problems
