"""The scene's controllers and their wiring: the gameplay controller, the level script,
the cut-scene player, the weather, the cameras and minimap, the environment (sun, sky,
rain, leaves), the fine scene's figures, the bus templates and passenger templates, the
props the cut-scenes hide, and the traffic cars on their lanes."""

import random

import hud
import materials as M
import people
import vehicles
from scene import obj, comp, at_local

# The gameplay controller makes the bus here (the level script then moves it to the
# level's start): a pad keeps it from falling while the intro plays.
BUS_MAKE_POSITION = [1307, -39, 1128]

WEATHERS = [
    # sky, ambient, sun colour, intensity, shadow strength, rain, thunder
    ("SkyClear", [0.55, 0.58, 0.65, 1], "#FFF1DC", 1.0, 0.62, False, False),
    ("SkyOvercast", [0.60, 0.62, 0.66, 1], "#D8DCE2", 0.55, 0.25, False, False),
    ("SkyRain", [0.44, 0.47, 0.53, 1], "#B8C2CF", 0.45, 0.2, True, False),
    ("SkyStorm", [0.30, 0.32, 0.38, 1], "#9AA6B8", 0.5, 0.15, True, True),
    ("SkyDusk", [0.42, 0.36, 0.44, 1], "#FF9E5E", 0.8, 0.55, False, False),
]


def physics_settings():
    """The scene's layer collision matrix: traffic cars never pair with the signal,
    stop-line and level trigger volumes, nor passengers' trigger boxes with the ground:
    the handlers on both care about the player's bus only."""
    return obj("PhysicsSettings", [comp("PhysicsSettings",
                                        ignoreCollisions=[{"layer1": "TrafficCar", "layer2": "Trigger"},
                                                          {"layer1": "Pedestrian", "layer2": "Ground"}])])


def environment():
    w = WEATHERS[0]
    sun = obj("Sun", [comp("Light", lightType=0, color=w[2], intensity=w[3], shadows=True, shadowStrength=w[4])],
              rot=[50, -35, 0])
    rain = obj("Rain", [comp("ParticleSystem", rate=700, lifetime=1.1, startSpeed=-16, spread=0.05,
                             boxSize=[44, 0, 44], gravityScale=1.0, size=0.035, stretch=9, color=[0.75, 0.82, 0.95, 0.6],
                             endColor=[0.75, 0.82, 0.95, 0.35], maxParticles=1400)], active=False)
    leaves = obj("Leaves", [comp("ParticleSystem", rate=18, lifetime=4, startSpeed=-0.8, spread=1.6,
                                 boxSize=[30, 3, 30], gravityScale=0.05, size=0.16, color="#8A6A2E",
                                 endColor=[0.35, 0.5, 0.2, 0], maxParticles=120)], active=False)
    pad = obj("HoldingPad", [comp("BoxCollider", size=[40, 1, 40])],
              pos=[BUS_MAKE_POSITION[0], BUS_MAKE_POSITION[1] - 0.5, BUS_MAKE_POSITION[2]], layer="Ground")
    # Linear fog that starts beyond the map cameras' height (they look down from 150 m
    # and less) and closes before the driving camera's far plane.
    return obj("Environment", [comp("SceneRenderSettings", ambientLight=w[1], fog=True, fogColor="#C9D6E2",
                                    fogMode=1, fogStartDistance=200, fogEndDistance=300, skybox=M.path(w[0]), sun="Environment/Sun")],
               children=[sun, rain, leaves, pad])


def cameras():
    main = obj("MainCamera", [
        # The fog hides the far end: what lies beyond costs the CPU renderer a third of a frame.
        comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=300, cullingMask=~(1 << 5)),
        comp("CameraBrain", enabled=False, blendTime=0.8),
        comp("AudioListener"),
    ], tag="MainCamera")
    rig = obj("RccCamera", [comp("VehicleCamera", TPSDistance=15, TPSHeight=5.5, TPSRotationDamping=3,
                                 TPSLookAhead=3, topHeight=45, topDistance=12)], children=[main])
    textures = obj("Textures", children=[obj("Minimap", [comp("RenderTexture", width=256, height=256)]),
                                         obj("MapFull", [comp("RenderTexture", width=1280, height=720)])])
    route = obj("MinimapRoute", [comp("RouteDrawer", color="#2EC4B6", width=7, refreshSeconds=0.5)])
    return [rig, textures, route]


def hidden_props(levels):
    """Objects that level 1's and level 3's intros switch off (parked vehicles near their
    starts); every cut-scene end switches them on again."""
    net = levels.city.net
    out = {}
    groups = []
    for idx, count in ((1, 2), (3, 7)):
        p = levels.plans[idx]
        kids = []
        for j in range(count):
            rp = p.point_at(p.spawn.s + 30 + j * 9)
            side = -1 if j % 2 else 1
            lat = side * (levels.city.half + net.sidewalk + 1.5)
            pos = rp.lateral(lat)
            yaw = rp.yaw + (0 if side > 0 else 180)
            if idx == 1:
                kids.append(vehicles.van(f"Van{j}", ["CarWhite", "AwningRed"][j % 2], pos, yaw))
            elif j % 3 == 2:
                kids.append(vehicles.van(f"Prop{j}", "AwningBlue", pos, yaw))
            else:
                kids.append(vehicles.parked_car(f"Prop{j}", vehicles_paint(j), pos, yaw))
        groups.append(obj(f"Level{idx}", children=kids))
        out[idx] = [f"CutSceneProps/Level{idx}/{k['name']}" for k in kids]
    return obj("CutSceneProps", children=groups), out


def vehicles_paint(j):
    return M.CAR_PAINTS[j % len(M.CAR_PAINTS)]


def traffic_cars(city, levels, count, seed=11):
    """Cars spread over the lanes, away from the levels' starts (the bus appears there)."""
    rng = random.Random(seed)
    lanes = sorted(city.lane_points.keys())
    starts = [p.spawn.lateral(city.net.lane_offset) for p in levels.plans]
    cars = []
    used = set()
    tries = 0
    while len(cars) < count and tries < 2000:
        tries += 1
        x, y = lanes[rng.randrange(len(lanes))]
        target = rng.choice([1, 2])
        if (x, y, target) in used:
            continue
        start, stop, d = city.lane_points[(x, y)]
        at = start if target == 1 else [(start[0] + stop[0]) / 2, 0, (start[2] + stop[2]) / 2]
        if any((at[0] - s[0]) ** 2 + (at[2] - s[2]) ** 2 < 60 ** 2 for s in starts):
            continue
        used.add((x, y, target))
        paint = M.CAR_PAINTS[len(cars) % len(M.CAR_PAINTS)]
        name = f"Car{len(cars)}"
        react = [{"target": "myITSEdit", "method": "EmojiReaction", "path": f"Traffic/Cars/{name}"}]
        cars.append(obj(name, [comp("TrafficCar", lane=f"Traffic/Lanes/{city.lane_name(x, y)}", target=target),
                               comp("ContactRelay", onContact=react, onNear=react)],
                        prefab=f"prefabs/career/TrafficCar{paint[3:]}.json"))
    return obj("Cars", children=cars)


def controllers(levels, hud_refs, hidden):
    g = hud.gameplay_refs()
    gm = comp("GameplayManager", buses=[f"Buses/Bus{i}" for i in range(vehicles.BUS_COUNT)],
              mmRoutes="MinimapRoute", rccCam="RccCamera", brain="RccCamera/MainCamera",
              mmPlayerSprite="arrow-up", warden="FineScene/Warden", driver="FineScene/Driver",
              graphics=hud_refs["gfx"], controlBtns=hud_refs["controls"], **g)
    plans = levels.plans
    lm = comp("LevelManager", Levels=[f"Levels/{p.name}" for p in plans],
              pessengerPrefabs=[f"Passengers/{k[0]}" for k in levels.kinds],
              specialPessenger=f"Passengers/{levels.special[0]}", scene=0, **hud.level_refs())
    cut = []
    for p in plans:
        cut.append({"scenes": [f"CutScenes/Intro{p.index}"], "objects": hidden.get(p.index, [])})
    tl = comp("TimeLineManager", cutScenes=cut, myCanvas="CutSceneCanvas", SkipBuuton="CutSceneCanvas/SkipBuuton",
              SkipAdImage="CutSceneCanvas/SkipBuuton/SkipAdImage")
    weathers = [{"skyBox": M.path(w[0]), "aColor": w[1], "dColor": w[2], "dIntensity": w[3], "dShadowStrength": w[4],
                 "rain": w[5], "thunder": w[6]} for w in WEATHERS]
    ws = comp("WeatherSystem", directional="Environment/Sun", rain="Environment/Rain", leaves="Environment/Leaves",
              btns=hud_refs["weather"], weathers=weathers)
    return [obj("GameplayManager", [gm]), obj("LevelManager", [lm]), obj("TimeLineManager", [tl]),
            obj("WeatherSystem", [ws])]


def fine_scene():
    return obj("FineScene", children=[people.warden(), people.driver()])


def passengers(levels):
    kids = [people.passenger(n, kw) for n, kw in levels.kinds]
    kids.append(people.passenger(levels.special[0], levels.special[1], speed=1.6))
    return obj("Passengers", children=kids)


def buses(content):
    info = vehicles.bus_info(content)
    return obj("Buses", children=[vehicles.bus_template(i, info[i]) for i in range(vehicles.BUS_COUNT)])
