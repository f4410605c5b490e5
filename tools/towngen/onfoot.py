"""The open world's walking side, wired for OpenWorldManager (docs/openworld-content.md):
the nine buses twice (parked enter volume, drivable bus), the five playable characters and
their idle copies, the character camera, the on-foot canvas with its joystick and buttons,
the mission offer panel, the fader and the ragdoll the pedestrians fall as."""

from scene import obj, comp
from ui import node, rect, stretch, image, label, text_button, round_button, binding, button
from ui import PANEL, PANEL_RAISED, SCRIM, ACCENT, SECONDARY, SUCCESS, DANGER, TEXT, TEXT_MUTED, TEXT_ON_ACCENT
import people
import vehicles

OW = "OpenWorldManager"
ROOT = "OpenWorld"
CHARACTERS = 5
UI_LAYER = 5


def minimap_camera():
    """A top-down orthographic camera over its owner: the minimap shows it at the centre."""
    return obj("MinimapCamera", [comp("Camera", orthographic=True, orthographicSize=60, clearFlags=2,
                                      backgroundColor="#5E9A3A", nearClipPlane=1, farClipPlane=120,
                                      cullingMask=~(1 << UI_LAYER), depth=-6, enabled=False)],
               pos=[0, 60, 0], rot=[90, 0, 0])


def buses(info, spawn_of):
    """Each garage bus as a parked box with its enter volume (tag BusEnterTrigger) and as
    the full driving bus (tag Player), each naming the other as its `busPrefab`."""
    parked, driven = [], []
    for i in range(vehicles.BUS_COUNT):
        length = info[i]["length"]
        p, d = f"Buses/Parked/Bus{i}", f"Buses/Driven/Bus{i}"
        # The parked copy is the same bus at rest: no engine, a body that does not move.
        parked.append(obj(f"Bus{i}", [comp("CarController", enabled=False), comp("Rigidbody", isKinematic=True),
                                      comp("SpawnBusController", add=True, busNumber=i, busPrefab=d),
                                      comp("BoxCollider", add=True, isTrigger=True, center=[0, 1.5, 0],
                                           size=[6.0, 3.0, length + 3.0])],
                          pos=spawn_of(i), tag="BusEnterTrigger", prefab=f"prefabs/buses/Bus{i}.json"))
        bus = vehicles.bus_template(i, info[i])
        bus["tag"] = "Player"
        # Entered, it is the player's vehicle (the HUD and the protocol read that one).
        bus["components"] += [comp("CarController", registerAsPlayerVehicle=True),
                              comp("SpawnBusController", add=True, busNumber=i, busPrefab=p)]
        bus["children"].append(minimap_camera())
        driven.append(bus)
    return obj("Buses", children=[obj("Parked", children=parked), obj("Driven", children=driven)])


def looks():
    kinds, _ = people.passenger_kinds()
    return [kinds[k % len(kinds)] for k in range(CHARACTERS)]


def characters(start, dummy_at):
    """The playable characters (inactive, index = the menu's character number) and their
    idle copies standing about the bus park, each with its swap volume."""
    playable, idle = [], []
    for k, (kind, kw) in enumerate(looks()):
        walker = comp("ThirdPersonController", radius=0.35, height=1.8, walkSpeed=2.2, runSpeed=5.0,
                      playerControlled=True)
        tps = comp("TpsCollision", openWorldManager=ROOT)
        playable.append(obj(f"Character{k}", [walker, tps],
                            children=people.figure(kind, **kw) + [minimap_camera()], pos=start, active=False))
        swap = comp("CharacterTriggerSwap", characterIndex=k)
        volume = comp("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[2.5, 2, 2.5])
        idle.append(obj(f"Idle{k}", [swap, volume], children=people.figure(kind, **kw), pos=dummy_at(k),
                        rot=[0, 180, 0], layer="Trigger"))
    return obj("Characters", children=[obj("Playable", children=playable), obj("Idle", children=idle)])


def camera(start):
    return obj("CharacterCamera", [comp("Camera", fieldOfView=60, nearClipPlane=0.2, farClipPlane=300,
                                        cullingMask=~(1 << UI_LAYER)),
                                   comp("ThirdPersonCamera", target="Characters/Playable/Character0", distance=4.5, pivotHeight=1.5, pitch=15),
                                   comp("AudioListener")],
               pos=[start[0], start[1] + 2.5, start[2] - 4.5])


def interact(b):
    b["components"].append(comp("ActionShortcut", action="Interact"))  # E, pad South
    return b


def canvas():
    """The on-foot controls: the joystick bottom left, the bus and swap buttons bottom right,
    the emotes along the right edge."""
    c = f"{ROOT}Canvas"
    stick = node("Joystick", rect((0, 0), (240, 240), (320, 320)),
                 [image("circle", [1, 1, 1, 0.18]), comp("VirtualJoystick", handle=f"{c}/Controls/Joystick/Handle",
                                                         handleTravel=110, deadZone=0.1)],
                 [node("Handle", rect((0.5, 0.5), (0, 0), (140, 140)), [image("circle", [1, 1, 1, 0.6], raycast=False)])])
    enter = interact(text_button("CarIn", rect((1, 0), (-200, 220), (300, 110)), "ENTER", [binding(OW, "CarInDataHandling")],
                                 ACCENT, TEXT_ON_ACCENT, "icon:door", 36))
    enter["active"] = False
    with_ad = interact(text_button("CarInWithAd", rect((1, 0), (-200, 220), (300, 110)), "ENTER",
                                   [binding(OW, "CarInDataWithAdHandling")], SECONDARY, TEXT_ON_ACCENT, "icon:video", 36))
    with_ad["children"].insert(0, node("AdBadge", rect((1, 1), (-6, -6), (44, 44)), [image("icon:video", TEXT, raycast=False)]))
    with_ad["active"] = False
    swap = text_button("Swap", rect((1, 0), (-200, 350), (300, 100)), "SWAP", [], PANEL_RAISED, TEXT, "icon:video", 32)
    swap["active"] = False
    emotes = [round_button(f"Emote{n}", rect((1, 0.5), (-90, 160 - 140 * n), (110, 110)), "icon:star", [binding(OW, m)],
                           icon_size=50) for n, m in enumerate(("PlayFirstEmoteAd", "PlayAllEmoteAd", "EmoteInterstitial"))]
    controls = node("Controls", stretch(), [comp("CanvasGroup"), comp("OnFootControls", joystick=f"{c}/Controls/Joystick")],
                    [stick, enter, with_ad, swap] + emotes)
    # Shown while driving: leaving the bus and starting its engine.
    out = interact(text_button("CarOut", rect((1, 1), (-200, -260), (300, 100)), "EXIT", [binding(OW, "CarOutDataHandling")],
                               DANGER, TEXT, "icon:back", 34))
    out["active"] = False
    engine = text_button("EngineStart", rect((1, 1), (-200, -380), (300, 100)), "START", [], SUCCESS, TEXT_ON_ACCENT,
                         "icon:power", 34)
    engine["active"] = False
    offer = node("LevelAsk", stretch(), [image("", SCRIM)], [
        node("Dialog", rect((0.5, 0.5), (0, 0), (900, 480)), [image("rounded", PANEL)], [
            label("Title", "New mission", (0.5, 1), (0, -80), (820, 80), 56, TEXT, True),
            label("Countdown", "", (0.5, 1), (0, -170), (820, 60), 36, TEXT_MUTED),
            text_button("Accept", rect((0.5, 0), (-210, 60), (380, 120)), "ACCEPT", [binding(OW, "OnAccept")],
                        ACCENT, TEXT_ON_ACCENT, None, 40),
            text_button("Decline", rect((0.5, 0), (210, 60), (380, 120)), "LATER", [binding(OW, "OnDecline")],
                        PANEL_RAISED, TEXT, None, 40)])], active=False)
    fader = node("Fader", stretch(), [image("", [0, 0, 0, 1], raycast=False),
                                      comp("CanvasGroup", blocksRaycasts=False),
                                      comp("FadeOut", duration=0.5)], active=False)
    return obj(c, [comp("Canvas", sortOrder=12), comp("RectTransform")],
               children=[controls, out, engine, offer, fader], layer="UI")


def manager(start_point, others):
    c = f"{ROOT}Canvas"
    return obj(ROOT, [comp(OW, Buses=[f"Buses/Parked/Bus{i}" for i in range(vehicles.BUS_COUNT)],
                           playerBusSpawnPoint=start_point, otherSpawnPoints=others,
                           oRccCamera="RccCamera", oRccCanvas="HUD/rccCanvas", DashBoardRcc="HUD/myCanvas/myDash",
                           Characters=[f"Characters/Playable/Character{k}" for k in range(CHARACTERS)],
                           dummyCharacters=[f"Characters/Idle/Idle{k}" for k in range(CHARACTERS)],
                           characterUI=f"{c}/Controls", characterCamera="CharacterCamera",
                           characterCanvasGroup=f"{c}/Controls", carInButton=f"{c}/Controls/CarIn",
                           carInWithAdButton=f"{c}/Controls/CarInWithAd", carOutButton=f"{c}/CarOut",
                           engineStartButton=f"{c}/EngineStart", characterSwapButton=f"{c}/Controls/Swap",
                           levelAskPanel=f"{c}/LevelAsk", countdownText=f"{c}/LevelAsk/Dialog/Countdown",
                           faderUI=f"{c}/Fader", animationAudioSource=ROOT,
                           animationAudioClips=["voice_welcome", "buy_fanfare", "announce_chime"]),
                      comp("AudioSource", playOnAwake=False)])


def deadbody():
    """The figure a struck pedestrian falls as: its parts with bodies, inactive."""
    fig = people.figure("DeadBody", skin="Skin2", top="ClothHiVis", bottom="ClothJeans", hair="Hair")
    parts = [{"bone": "DeadBody/Body", "center": [0, 1.3, 0], "size": [0.5, 0.9, 0.3], "mass": 30},
             {"bone": "DeadBody/Legs", "center": [0, -0.45, 0], "size": [0.4, 0.9, 0.3], "mass": 20, "parent": 0,
              "joint": "hinge"}]
    return obj("DeadBody", [comp("RagdollTemplate", parts=parts)], children=fig, active=False, layer="Pedestrian")
