"""The driving HUD of the career scene: the overlay (`myCanvas`: coins, passengers, level,
minimap, tips, alerts, turn arrows, the dashboard with speedometer and fuel gauge, door
buttons, the fine and refill choices, the start-engine button), the driving controls
(`rccCanvas`: pedals, steering buttons and wheel, gear, horn, camera, seat belt and the
cabin toggles), and the pause, level-complete and full-screen map panels."""

import math

from ui import (ACCENT, BACKGROUND, COIN, DANGER, GLASS, MIDDLE_CENTER, MIDDLE_LEFT, MIDDLE_RIGHT, PANEL,
                PANEL_LINE, PANEL_RAISED, SCRIM, SECONDARY, SUCCESS, TEXT, TEXT_MUTED, TEXT_ON_ACCENT, badge,
                binding, button, icon, image, label, node, rect, round_button, slider, stretch, text, text_button)
from scene import obj, comp

ROOT = "HUD"
TOP = 232  # layout units kept clear at the top for the banner
GM = "GameplayManager"
LM = "LevelManager"
HONK_RADIUS = 20  # metres around the bus within which traffic drivers hear the horn


def P(*parts):
    return "/".join((ROOT,) + parts)


def pill(name, r, children, color=GLASS):
    return node(name, r, [image("pill", color, raycast=False)], children)


# --- the overlay --------------------------------------------------------------------------

def top_bar():
    # Below the top banner strip (about a fifth of the screen height on phones).
    cash = pill("Cash", rect((0, 1), (30, -TOP), (280, 84)), [
        icon("Icon", "icon:coin", (0, 0.5), (44, 0), (60, 60), COIN),
        label("Text", "0", (0, 0.5), (88, 0), (180, 70), 44, TEXT, True, MIDDLE_LEFT, pivot=(0, 0.5)),
    ])
    pes = pill("Passengers", rect((0, 1), (330, -TOP), (200, 84)), [
        icon("Icon", "icon:user", (0, 0.5), (44, 0), (56, 56), SECONDARY),
        label("Text", "0", (0, 0.5), (86, 0), (100, 70), 44, TEXT, True, MIDDLE_LEFT, pivot=(0, 0.5)),
    ])
    lvl = pill("Level", rect((0, 1), (550, -TOP), (420, 84)), [
        label("Text", "LEVEL:          1", (0.5, 0.5), (0, 0), (380, 70), 38, ACCENT, True),
    ])
    pause = round_button("PauseBtn", rect((1, 1), (-30, -TOP + 6), (96, 96)), "icon:pause", [binding(GM, "pausefun")])
    pause["components"].append(comp("ActionShortcut", action="Pause"))  # Esc, pad Start
    return [cash, pes, lvl, pause]


def minimap():
    view = node("View", rect((0.5, 0.5), (0, 0), (284, 284)), [image("rt:Textures/Minimap", TEXT, raycast=False)])
    # The bus itself is the map's own marker (drawn by the map camera), at the view's centre.
    expand = round_button("MapBtn", rect((0, 0), (-14, -14), (84, 84)), "icon:map", [binding(GM, "MapOn")],
                          color=PANEL, icon_size=46)
    return node("Minimap", rect((1, 1), (-30, -TOP - 108), (300, 300)), [image("rounded", PANEL, raycast=False)],
                [view, expand], active=False)


def tips():
    tip = node("tipBar", rect((0.5, 1), (0, -470), (1080, 118)), [image("rounded", [0.12, 0.16, 0.25, 0.92])], [
        icon("Icon", "icon:info", (0, 0.5), (54, 0), (64, 64), ACCENT),
        label("tipText", "", (0, 0.5), (110, 0), (930, 110), 36, TEXT, False, MIDDLE_LEFT, pivot=(0, 0.5)),
    ], active=False)
    alert = label("alertText", "", (0.5, 1), (0, -600), (1300, 90), 58, DANGER, True, active=False)
    left = node("leftTurn", rect((0.5, 1), (0, -690), (170, 170)), [image("circle", [0.12, 0.16, 0.25, 0.85],
                                                                          raycast=False)],
                [icon("Arrow", "arrow-left", size=(110, 110), color=ACCENT)], active=False)
    right = node("rightTurn", rect((0.5, 1), (0, -690), (170, 170)), [image("circle", [0.12, 0.16, 0.25, 0.85],
                                                                            raycast=False)],
                 [icon("Arrow", "arrow", size=(110, 110), color=ACCENT)], active=False)
    return [tip, alert, left, right]


def speedometer():
    """A dial 0..100 over 252 degrees: the needle turns -2.525 degrees per km/h from the
    lower left, clockwise over the top to the lower right."""
    ticks = []
    for k in range(11):
        a = 126 - k * 25.2
        rad = math.radians(a + 90)
        r = 112
        ticks.append(node(f"Tick{k}", rect((0.5, 0.5), (r * math.cos(rad), r * math.sin(rad)), (6, 24 if k % 5 == 0 else 14)),
                          [image("", ACCENT if k >= 8 else TEXT_MUTED, raycast=False)]))
        ticks[-1]["rotation"] = [0, 0, a]
    needle = node("Needle", rect((0.5, 0.5), (0, 0), (10, 10)), children=[
        node("Hand", rect((0.5, 0.5), (0, 0), (10, 104), pivot=(0.5, 0)), [image("pill", DANGER, raycast=False)]),
    ])
    needle["children"][0]["rotation"] = [0, 0, 126]
    return node("Speedometer", rect((0.5, 0), (0, 16), (290, 290)), [image("circle", GLASS, raycast=False)], [
        node("Ring", rect((0.5, 0.5), (0, 0), (272, 272)), [image("ring-thin", PANEL_LINE, raycast=False)]),
    ] + ticks + [
        needle,
        icon("Hub", "circle", size=(34, 34), color=TEXT),
        label("speedText", "0", (0.5, 0.5), (0, -70), (200, 70), 54, TEXT, True),
        label("Unit", "km/h", (0.5, 0.5), (0, -112), (160, 34), 26, TEXT_MUTED),
    ])


def fuel_gauge():
    return node("Fuel", rect((0.5, 0), (-265, 60), (230, 84)), [image("pill", GLASS, raycast=False)], [
        icon("fuelIcon", "icon:fuel", (0, 0.5), (42, 0), (52, 52), TEXT),
        node("Track", rect((0, 0.5), (140, 0), (140, 24)), [image("pill", PANEL_LINE, raycast=False)], [
            node("fuelBar", stretch(), [image("pill", ACCENT, raycast=False, fillMethod=0, fillAmount=0.3)]),
        ]),
    ])


def dashboard():
    """`myDash`: the speedometer, fuel gauge, gear and ignition, hidden during stop, fine
    and refill scenes."""
    gear = node("Gear", rect((0.5, 0), (240, 60), (140, 84)), [
        image("pill", GLASS),
        comp("Button", onClick=[binding("CarController", "ToggleGear"), binding(GM, "PlayClick")]),
        comp("Animator", motions=[{"parameter": "reverse", "target": "./Text", "property": "localScale",
                                   "off": [1, 1, 1], "on": [1.15, 1.15, 1], "duration": 0.15}]),
    ], [label("Text", "D / R", (0.5, 0.5), (0, 0), (130, 76), 38, TEXT, True)])
    # The label starts right of the icon: icon 10..46 px, label 50..146 px of the 150.
    start = node("StartBusBtn", rect((0.5, 0), (390, 60), (150, 84)), [
        image("pill", SUCCESS), comp("Button", onClick=[binding(GM, "StartMyBus")])], [
        icon("Icon", "icon:power", (0, 0.5), (28, 0), (36, 36), TEXT_ON_ACCENT),
        label("Text", "START", (0, 0.5), (50, 0), (96, 70), 28, TEXT_ON_ACCENT, True, pivot=(0, 0.5)),
        badge("StartEngineAdIcon", active=False),
    ], active=False)
    return node("myDash", stretch(), [], [speedometer(), fuel_gauge(), gear, start])


def doors():
    # Where the pedals are: the driving controls are hidden while the doors are used.
    open_btn = text_button("openDoor", rect((1, 0), (-60, 60), (400, 130)), "OPEN DOOR",
                           [binding(LM, "OpenDoor")], ACCENT, TEXT_ON_ACCENT, "icon:door", 40, active=False)
    close_btn = text_button("closeDoor", rect((1, 0), (-60, 220), (400, 130)), "CLOSE DOOR",
                            [binding(LM, "CloseDoor")], SECONDARY, TEXT_ON_ACCENT, "icon:door", 40, active=False)
    return [open_btn, close_btn]


def dialog(name, title, body, buttons, accent=DANGER, icon_sprite="icon:info", active=False, height=520):
    """A centred choice over a dimmed screen."""
    box = node("Dialog", rect((0.5, 0.5), (0, 0), (980, height)), [image("rounded", PANEL)], [
        node("Band", rect((0.5, 1), (0, 0), (980, 14)), [image("rounded-small", accent, raycast=False)]),
        icon("Icon", icon_sprite, (0.5, 1), (0, -60), (96, 96), accent),
        label("Title", title, (0.5, 1), (0, -160), (900, 80), 58, TEXT, True),
        label("Body", body, (0.5, 1), (0, -240), (860, 70), 34, TEXT_MUTED),
    ] + buttons)
    return node(name, stretch(), [image("", SCRIM)], [box], active=active)


def fine_panel():
    pay = text_button("PayCash", rect((0.5, 0), (-225, 56), (400, 120)), "PAY 500", [binding(GM, "PayWithCash")],
                      ACCENT, TEXT_ON_ACCENT, "icon:coin", 42)
    ad = text_button("PayAd", rect((0.5, 0), (225, 56), (400, 120)), "WATCH AD", [binding(GM, "ViolationAd")],
                     SECONDARY, TEXT_ON_ACCENT, "icon:video", 42)
    return dialog("payFineBtn", "Red light!", "You ran a red light. Pay the fine to drive on.", [pay, ad], DANGER,
                  "icon:info")


def refill_panel():
    coins = text_button("RefillCash", rect((0.5, 0), (-225, 56), (400, 120)), "REFILL 500", [binding(GM, "DoRefill")],
                        ACCENT, TEXT_ON_ACCENT, "icon:coin", 40)
    # Bound at the first frame to the rewarded or the plain refill (remote flag).
    ad = text_button("RefillAd", rect((0.5, 0), (225, 56), (400, 120)), "FREE REFILL", [], SECONDARY,
                     TEXT_ON_ACCENT, "icon:fuel", 40, extra=[badge("FuelPayWithAdIcon", active=False)])
    return dialog("refillBtn", "Out of fuel", "The tank is empty. Refill to drive on.", [coins, ad], ACCENT,
                  "icon:fuel")


def overlay():
    kids = top_bar() + [minimap()] + tips() + [dashboard()] + doors() + [fine_panel(), refill_panel()]
    return node("myCanvas", stretch(), [], kids, active=False)


# --- the driving controls -------------------------------------------------------------

def pedal(name, r, sprite_icon, color, caption):
    return node(name, r, [image("rounded-large", color), comp("Button")], [
        icon("Icon", sprite_icon, (0.5, 0.5), (0, 16), (84, 84), TEXT_ON_ACCENT),
        label("Text", caption, (0.5, 0), (0, 30), (180, 40), 28, TEXT_ON_ACCENT, True),
    ])


def toggle_button(name, x, sprite_icon, bindings, extra=()):
    """A cabin button in the row under the top bar."""
    return round_button(name, rect((0, 1), (x, -TOP - 104), (90, 90)), sprite_icon, bindings, extra=extra,
                        icon_size=48)


def controls():
    touch = node("TouchSteer", stretch(), [], [
        round_button("SteerLeft", rect((0, 0), (30, 30), (180, 180)), "arrow-left", [], icon_size=100),
        round_button("SteerRight", rect((0, 0), (230, 30), (180, 180)), "arrow", [], icon_size=100),
    ])
    # The wheel turns about its centre.
    wheel = node("WheelSteer", stretch(), [], [
        node("SteeringWheel", rect((0, 0), (180, 170), (300, 300), pivot=(0.5, 0.5)),
             [image("ring", GLASS), comp("SteeringWheelControl", maxAngle=270)], [
            icon("Spoke", "", size=(250, 24), color=TEXT_MUTED),
            icon("Top", "", (0.5, 0.5), (0, 118), (18, 40), ACCENT),
            icon("Hub", "icon:steering", size=(110, 110), color=TEXT),
        ]),
    ], active=False)
    tilt = node("TiltSteer", stretch(), [], [
        node("Hint", rect((0, 0), (40, 60), (380, 90)), [image("pill", GLASS, raycast=False)], [
            icon("Icon", "icon:gamepad", (0, 0.5), (50, 0), (52, 52), TEXT),
            label("Text", "Tilt to steer", (0, 0.5), (96, 0), (270, 60), 32, TEXT, True, MIDDLE_LEFT, pivot=(0, 0.5)),
        ]),
    ], active=False)
    pedals = node("Pedals", stretch(), [], [
        pedal("Brake", rect((1, 0), (-290, 30), (200, 240)), "icon:brake", DANGER, "BRAKE"),
        pedal("Gas", rect((1, 0), (-60, 30), (200, 280)), "icon:pedal", SUCCESS, "GAS"),
    ])
    # The horn is heard by the traffic cars around the bus: their drivers react.
    honk = dict(binding("ProximityPulse", "Pulse"), path=P("rccCanvas", "Horn"))
    horn = round_button("Horn", rect((0, 0), (440, 60), (110, 110)), "icon:horn", [binding(GM, "Horn", 1), honk],
                        icon_size=58)
    horn["components"].append(comp("ProximityPulse", sourceTag="Player", radius=HONK_RADIUS))
    horn["components"].append(comp("ActionShortcut", action="Horn"))  # H, pad North
    row = P("rccCanvas", "Cabin")
    cam = toggle_button("Camera", 30, "icon:camera", [binding("VehicleCamera", "ChangeCamera"),
                                                     binding(GM, "Cam", row + "/Camera")])
    cam["components"].append(comp("Animator", motions=[{"parameter": "change", "property": "localScale",
                                                        "off": [1, 1, 1], "on": [0.85, 0.85, 1], "duration": 0.08}]))
    belt = toggle_button("SeatBelt", 130, "icon:seatbelt", [binding(GM, "SeatBelt")])
    radio = toggle_button("Radio", 230, "icon:radio", [binding(GM, "NextMusic")],
                          extra=[badge("RadioBtnAdIcon", active=False)])
    fan = toggle_button("Fan", 330, "icon:fan", [binding(GM, "Fan", row + "/Fan/Icon")])
    # The fan icon's animator runs for 2 s after the fan is switched on: it swells once.
    fan["children"][0]["components"].append(comp("Animator", enabled=False, motions=[
        {"parameter": "spin", "property": "localScale", "off": [1, 1, 1], "on": [1.25, 1.25, 1], "duration": 0.3}]))
    wifi = toggle_button("Wifi", 430, "icon:wifi", [binding(GM, "Wifi", row + "/Wifi/Icon")])
    wifi["components"].append(comp("Animator", motions=[
        {"parameter": "wifi", "target": "./Icon", "property": "localScale", "off": [1, 1, 1], "on": [1.2, 1.2, 1],
         "duration": 0.08}]))
    wipers = toggle_button("Wipers", 530, "icon:wiper", [binding(GM, "Wipers", row + "/Wipers/Icon")])
    cabin = node("Cabin", stretch(), [], [cam, belt, radio, fan, wifi, wipers])
    c = P("rccCanvas")
    drive = comp("MobileControls", gasButton=c + "/Pedals/Gas", brakeButton=c + "/Pedals/Brake",
                 leftButton=c + "/TouchSteer/SteerLeft", rightButton=c + "/TouchSteer/SteerRight",
                 steeringWheel=c + "/WheelSteer/SteeringWheel", touchGroup=c + "/TouchSteer",
                 wheelGroup=c + "/WheelSteer", tiltGroup=c + "/TiltSteer")
    return node("rccCanvas", stretch(), [drive], [touch, wheel, tilt, pedals, horn, cabin])


# --- pause, complete and map panels ----------------------------------------------------

def choice_row(name, y, caption, entries, make_binding, child_mark=True):
    """A row of small option buttons; child image 1 of each marks the chosen one."""
    kids = [label(f"{name}Caption", caption, (0, 1), (40, y), (260, 70), 34, TEXT_MUTED, False, MIDDLE_LEFT)]
    kids[0]["components"][0]["pivot"] = [0, 0.5]
    buttons = []
    for i, e in enumerate(entries):
        b = node(e, rect((0, 1), (330 + i * 200, y), (184, 76)), [
            image("rounded-small", PANEL), comp("Button", onClick=[make_binding(i)])], [
            node("Mark", rect((0.5, 0.5), (0, 0), (184, 76)), [image("outline", ACCENT, raycast=False)]),
            label("Text", e, (0.5, 0.5), (0, 0), (176, 60), 28, TEXT, True),
        ])
        b["components"][0]["pivot"] = [0, 0.5]
        buttons.append(b)
    return kids, buttons


def pause_panel():
    left = node("Menu", rect((0, 0.5), (60, 0), (460, 640), pivot=(0, 0.5)), [], [
        text_button("Resume", rect((0.5, 1), (0, -60), (420, 120)), "RESUME", [binding(GM, "SaveAudio"), binding(GM, "pausefun")], ACCENT,
                    TEXT_ON_ACCENT, "icon:play", 44),
        text_button("Restart", rect((0.5, 1), (0, -210), (420, 120)), "RESTART", [binding(GM, "restart")],
                    PANEL_RAISED, TEXT, "icon:back", 44),
        text_button("MainMenu", rect((0.5, 1), (0, -360), (420, 120)), "MAIN MENU", [binding(GM, "mainmenu")],
                    PANEL_RAISED, TEXT, "icon:home", 44),
    ])
    rows = []
    k, gfx = choice_row("Graphics", -250, "Graphics", ["LOW", "MEDIUM", "HIGH"],
                        lambda i: binding(GM, "GraphicsSelect", i))
    rows += k + gfx
    k, ctl = choice_row("Controls", -350, "Steering", ["BUTTONS", "WHEEL", "TILT"],
                        lambda i: binding(GM, "ControlChange", i))
    # The steering choice is a toggle group beside the button: the mark follows the
    # last choice (the buttons first, as a fresh game starts).
    settings_path = P("pausePanel", "Panel", "Settings")
    for i, b in enumerate(ctl):
        b["components"].append(comp("Toggle", isOn=i == 0, graphic="./Mark", group=settings_path + "/ControlsCaption"))
    k[0]["components"].append(comp("ToggleGroup"))
    rows += k + ctl
    k, wx = choice_row("Weather", -450, "Weather", ["CLEAR", "CLOUDY", "RAIN", "STORM", "DUSK"],
                       lambda i: binding("WeatherSystem", "UpdateWeather", i))
    for b in wx:
        b["components"][0]["sizeDelta"] = [150, 76]
    for i, b in enumerate(wx):
        b["components"][0]["anchoredPosition"] = [330 + i * 160, -450]
        b["children"][1]["components"][0]["sizeDelta"] = [146, 60]
        # Image 1 is an underline, image 2 (own image first) the ad badge.
        b["children"][0] = node("Line", rect((0.5, 0), (0, 8), (96, 6)), [image("pill", ACCENT, raycast=False)])
        b["children"].append(badge("AdBadge", (1, 1), (8, 8)))
        b["children"][-1]["components"][0]["sizeDelta"] = [40, 40]
    rows += k + wx
    music_icon = node("MusicToggle", rect((0, 1), (330, -80), (60, 60)), [], [
        icon("On", "icon:music", size=(56, 56), color=TEXT),
        icon("Off", "icon:mute", size=(56, 56), color=DANGER, active=False),
    ])
    music_icon["components"][0]["pivot"] = [0, 0.5]
    music_fill = P("pausePanel", "Panel", "Settings", "MusicLevel")
    sound_fill = P("pausePanel", "Panel", "Settings", "SoundLevel")
    settings = node("Settings", rect((1, 0.5), (-50, 0), (1180, 640), pivot=(1, 0.5)),
                    [image("rounded", PANEL_RAISED, raycast=False)], [
        label("Caption", "Music", (0, 1), (40, -80), (260, 70), 34, TEXT_MUTED, False, MIDDLE_LEFT),
        music_icon,
        slider("MusicSlider", rect((0, 1), (420, -80), (560, 46), pivot=(0, 0.5)),
               [binding(GM, "MusicBar", music_fill), binding(GM, "SaveAudio")]),
        node("MusicLevel", rect((0, 1), (420, -118), (560, 8), pivot=(0, 0.5)),
             [image("pill", ACCENT, raycast=False, fillMethod=0, fillAmount=1)]),
        label("SoundCaption", "Sound", (0, 1), (40, -165), (260, 70), 34, TEXT_MUTED, False, MIDDLE_LEFT),
        icon("SoundIcon", "icon:sound", (0, 1), (360, -165), (56, 56), TEXT),
        slider("SoundSlider", rect((0, 1), (420, -165), (560, 46), pivot=(0, 0.5)),
               [binding(GM, "SoundBar", sound_fill), binding(GM, "SaveAudio")]),
        node("SoundLevel", rect((0, 1), (420, -203), (560, 8), pivot=(0, 0.5)),
             [image("pill", ACCENT, raycast=False, fillMethod=0, fillAmount=1)]),
    ] + rows)
    for ch in settings["children"]:
        r = ch["components"][0]
        if ch["name"].endswith("Caption"):
            r["pivot"] = [0, 0.5]
    # The menu on the left and the settings on the right, below the title.
    left["components"][0]["anchoredPosition"] = [60, -50]
    settings["components"][0]["anchoredPosition"] = [-50, -50]
    panel = node("Panel", rect((0.5, 0.5), (0, 0), (1780, 860)), [image("rounded", PANEL)], [
        label("Title", "PAUSED", (0.5, 1), (0, -70), (800, 90), 66, TEXT, True), left, settings])
    return node("pausePanel", stretch(), [image("", SCRIM)], [panel], active=False), gfx, ctl, wx


def complete_panel():
    def row(name, caption, y, color=TEXT, size=46):
        return [label(f"{name}Caption", caption, (0, 1), (110, y), (420, 70), 38, TEXT_MUTED, False, MIDDLE_LEFT),
                label(name, "0", (1, 1), (-110, y), (360, 70), size, color, True, MIDDLE_RIGHT)]

    rows = row("winrewardText1", "Level reward", -300) + row("winrewardText2", "Bonus", -380) + \
        row("winrewardText3", "Total", -480, COIN, 60)
    for r_ in rows:
        c = r_["components"][0]
        c["pivot"] = [0, 0.5] if c["anchorMin"][0] == 0 else [1, 0.5]
    stars = [icon(f"Star{i}", "icon:star", (0.5, 1), ((i - 1) * 130, -200 + (14 if i == 1 else 0)),
                  (110, 110) if i == 1 else (92, 92), COIN) for i in range(3)]
    box = node("Dialog", rect((0.5, 0.5), (0, 0), (1000, 820)), [image("rounded", PANEL)], [
        node("Band", rect((0.5, 1), (0, 0), (1000, 16)), [image("rounded-small", SUCCESS, raycast=False)]),
        label("Title", "LEVEL COMPLETE", (0.5, 1), (0, -80), (900, 90), 66, SUCCESS, True),
    ] + stars + rows + [
        node("Line", rect((0.5, 1), (0, -432), (780, 4)), [image("", PANEL_LINE, raycast=False)]),
        round_button("MainMenu", rect((0.5, 0), (-330, 70), (130, 130)), "icon:home", [binding(GM, "mainmenu")],
                     color=PANEL_RAISED, icon_size=64),
        round_button("Restart", rect((0.5, 0), (-170, 70), (130, 130)), "icon:back", [binding(GM, "restart")],
                     color=PANEL_RAISED, icon_size=64),
        text_button("Next", rect((0.5, 0), (170, 70), (420, 130), pivot=(0.5, 0)), "NEXT LEVEL",
                    [binding(GM, "next")], ACCENT, TEXT_ON_ACCENT, "icon:next", 44),
    ])
    box["children"][-1]["components"][0]["anchoredPosition"] = [150, 70]
    # Over the pause panel that completion also opens: a deeper scrim.
    return node("completePanel", stretch(), [image("", [0.05, 0.07, 0.11, 0.93])], [box], active=False)


def map_panel():
    view = node("Map", stretch(40), [image("rt:Textures/MapFull", TEXT), comp("PointerEvents")])
    close = round_button("Close", rect((1, 1), (-60, -60), (110, 110)), "icon:close", [binding(GM, "MapOff")],
                         color=PANEL, icon_size=56)
    cam = obj("MapCamera", [comp("Camera", orthographic=True, orthographicSize=200, fieldOfView=200,
                                 clearFlags=2, backgroundColor="#5E9A3A", nearClipPlane=1, farClipPlane=120,
                                 targetTexture="Textures/MapFull", cullingMask=~(1 << 5), depth=-5)],
              pos=[0, 70, 0], rot=[90, 0, 0])
    return node("mapPanle", stretch(), [image("", BACKGROUND)], [view, close, cam], active=False)


def hud():
    pause, gfx, ctl, wx = pause_panel()
    kids = [overlay(), controls(), pause, complete_panel(), map_panel()]
    root = obj(ROOT, [
        comp("Canvas", sortOrder=10),
        comp("RectTransform"),
        comp("myRCCCanvasEdit",
             openDoor=P("myCanvas", "openDoor"), closeDoor=P("myCanvas", "closeDoor"),
             payFineBtn=P("myCanvas", "payFineBtn"), refillBtn=P("myCanvas", "refillBtn"),
             brakeBtn=P("rccCanvas", "Pedals", "Brake"),
             fuelBar=P("myCanvas", "myDash", "Fuel", "Track", "fuelBar"),
             fuelIcon=P("myCanvas", "myDash", "Fuel", "fuelIcon"),
             speedText=P("myCanvas", "myDash", "Speedometer", "speedText"),
             speedNeedle=P("myCanvas", "myDash", "Speedometer", "Needle"),
             StartBusBtn=P("myCanvas", "myDash", "StartBusBtn"),
             leftTurn=P("myCanvas", "leftTurn"), rightTurn=P("myCanvas", "rightTurn"),
             tipBar=P("myCanvas", "tipBar"), tipText=P("myCanvas", "tipBar", "tipText"),
             myDash=P("myCanvas", "myDash"),
             camBtn=P("myCanvas", "myDash", "Gear", "Text"),
             rainy=P("pausePanel", "Panel", "Settings", "RAIN"),
             gearBtn=P("myCanvas", "myDash", "Gear")),
    ], children=kids, layer="UI")
    refs = {
        "gfx": [P("pausePanel", "Panel", "Settings", n) for n in ("LOW", "MEDIUM", "HIGH")],
        "controls": [P("pausePanel", "Panel", "Settings", n) for n in ("BUTTONS", "WHEEL", "TILT")],
        "weather": [P("pausePanel", "Panel", "Settings", n) for n in ("CLEAR", "CLOUDY", "RAIN", "STORM", "DUSK")],
    }
    return root, refs


def gameplay_refs():
    """The HUD objects the gameplay controller and the level script are wired to."""
    return dict(
        mmRenderer=P("myCanvas", "Minimap"), mmRendererFull=P("mapPanle", "Map"),
        fullScreenPoint=P("mapPanle", "MapCamera"),
        rccCanvas=P("rccCanvas"), myCanvas=P("myCanvas"), pausePanel=P("pausePanel"),
        completePanel=P("completePanel"), mapPanle=P("mapPanle"),
        winrewardText1=P("completePanel", "Dialog", "winrewardText1"),
        winrewardText2=P("completePanel", "Dialog", "winrewardText2"),
        winrewardText3=P("completePanel", "Dialog", "winrewardText3"),
        seatbeltBtn=P("rccCanvas", "Cabin", "SeatBelt"), seatbeltSprite=P("rccCanvas", "Cabin", "SeatBelt", "Icon"),
        musicToggle=P("pausePanel", "Panel", "Settings", "MusicToggle"),
        cashText=P("myCanvas", "Cash", "Text"), pessengerText=P("myCanvas", "Passengers", "Text"),
        musicSlider=P("pausePanel", "Panel", "Settings", "MusicSlider"),
        soundSlider=P("pausePanel", "Panel", "Settings", "SoundSlider"),
        FuelPayWithAdButton=P("myCanvas", "refillBtn", "Dialog", "RefillAd"),
        FuelPayWithAdIcon=P("myCanvas", "refillBtn", "Dialog", "RefillAd", "FuelPayWithAdIcon"),
        StartEngineAdIcon=P("myCanvas", "myDash", "StartBusBtn", "StartEngineAdIcon"),
        RadioBtnAdIcon=P("rccCanvas", "Cabin", "Radio", "RadioBtnAdIcon"),
        hornBtns=[P("rccCanvas", "Horn")],
    )


def level_refs():
    return dict(levelNoText=P("myCanvas", "Level", "Text"), alertText=P("myCanvas", "alertText"))


def cutscene_canvas():
    """The cut-scene overlay with its skip button (wired at the first frame)."""
    skip = text_button("SkipBuuton", rect((1, 0), (-50, 50), (300, 110), pivot=(1, 0)), "SKIP", [], PANEL, TEXT,
                       "icon:next", 42, extra=[badge("SkipAdImage", active=False)])
    bars = [node("BarTop", rect((0.5, 1), (0, 0), (4000, 110)), [image("", [0, 0, 0, 0.85], raycast=False)]),
            node("BarBottom", rect((0.5, 0), (0, 0), (4000, 110)), [image("", [0, 0, 0, 0.85], raycast=False)])]
    return obj("CutSceneCanvas", [comp("Canvas", sortOrder=20), comp("RectTransform")], children=bars + [skip],
               active=False, layer="UI")
