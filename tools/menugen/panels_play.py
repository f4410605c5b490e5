"""The way into a level (mode, weather, level) and the reward screens: daily reward,
spin wheel and store."""

import math

from nodes import Node, MM, bind
from ui import *  # noqa: F401,F403

LEVEL_UNLOCKED, LEVEL_COMPLETED, LEVEL_LOCK = 1, 3, 5   # pictures of a level button
LEVEL_REWARD_TEXT = 3


def mode_panel(P, src):
    p, card = menu_panel("modeSelection", "CHOOSE A MODE", (1560, 820), scrim=SCRIM_LIGHT)
    card.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (80, -70)))
    colours = [ACCENT, TEAL, DANGER]
    for i, (title, caption, sprite) in enumerate(src["modes"]):
        b = ui(f"Mode{i}", C, (-480 + i * 480, -40), (440, 540),
               comps=[image_c("rounded-large", RAISED, True), button_c([MM("ModeNext", i)])])
        b.add(img("Band", "rounded-large", colours[i], T, (0, -120), (440, 240)))
        b.add(img("Glow", "glow", [1, 1, 1, 0.25], T, (0, -120), (300, 220)))
        b.add(img("Icon", sprite, ON_ACCENT, T, (0, -120), (130, 130)))
        b.add(txt("Title", title, 50, TEXT, True, MIDDLE_CENTER, C, (0, -40), (400, 70), wrap=False))
        b.add(txt("Caption", caption, 30, MUTED, False, MIDDLE_CENTER, C, (0, -140), (380, 110)))
        b.add(img("Go", "circle", colours[i], B, (0, 50), (80, 80)))
        b.add(img("GoIcon", "icon:play", ON_ACCENT, B, (0, 50), (40, 40)))
        card.add(b)
    return p


def weather_icon(kind):
    """A weather picture made of a few shapes (the renderer has no weather icons)."""
    parts = []
    cloud_col = [0.92, 0.94, 0.97, 1] if kind != "storm" else [0.55, 0.6, 0.7, 1]
    if kind in ("sun", "sunset"):
        parts.append(img("Rays", "ring", [1, 0.84, 0.28, 0.7], C, (0, 0), (190, 190)))
        if kind == "sun":
            parts.append(img("Disc", "circle", COIN, C, (0, 0), (130, 130)))
        else:
            parts.append(img("Disc", "circle", "#FF8C42", C, (0, 0), (130, 130), fillMethod=VERTICAL, fillOrigin=1,
                             fillAmount=0.55))
            parts.append(img("Horizon", "pill", "#FF5A5F", C, (0, -10), (200, 10)))
    else:
        parts.append(img("CloudA", "circle", cloud_col, C, (-40, 10), (100, 100)))
        parts.append(img("CloudB", "circle", cloud_col, C, (20, 30), (120, 120)))
        parts.append(img("CloudC", "circle", cloud_col, C, (65, 0), (80, 80)))
        parts.append(img("CloudBase", "pill", cloud_col, C, (10, -20), (200, 70)))
        if kind == "rain":
            for k in range(3):
                parts.append(img(f"Drop{k}", "pill", "#4CC9F0", C, (-40 + k * 45, -90), (14, 44), rot=[0, 0, -15]))
        if kind == "storm":
            parts.append(img("Bolt", "triangle", COIN, C, (10, -90), (60, 90), rot=[0, 0, 180]))
    holder = ui("Picture", T, (0, -130), (220, 220))
    for part in parts:
        holder.add(part)
    return holder


def weather_panel(P, src):
    p, card = menu_panel("weatherSelection", "PICK THE WEATHER", (1700, 760), scrim=SCRIM_LIGHT)
    card.add(back_button([MM("EnableMenu", P["modeSelection"])], TL, (80, -70)))
    badges = []
    for i, (name, kind) in enumerate(src["weathers"]):
        b = ui(f"Weather{i}", C, (-620 + i * 310, -40), (280, 420),
               comps=[image_c("rounded-large", RAISED, True), button_c([MM("WeatherSelect", i)])])
        b.add(weather_icon(kind))
        b.add(txt("Name", name, 40, TEXT, True, MIDDLE_CENTER, B, (0, 110), (260, 60), wrap=False))
        if i == 0:
            b.add(txt("Price", "FREE", 28, SUCCESS, True, MIDDLE_CENTER, B, (0, 50), (260, 40), wrap=False))
        else:
            badge = b.add(ui("AdBadge", B, (0, 50), (150, 48), comps=[image_c("pill", TEAL, False)]))
            badge.add(img("Icon", "icon:video", ON_ACCENT, L, (30, 0), (30, 30)))
            badge.add(txt("Label", "AD", 28, ON_ACCENT, True, MIDDLE_CENTER, C, (16, 0), (90, 44), wrap=False))
            badges.append(badge)
        card.add(b)
    return p, badges


def level_button(i, stops):
    """Pictures: 1 the unlocked mark, 3 the completed mark, 5 the lock; text 3 the reward."""
    b = ui(f"Level{i}", C, (0, 0), (290, 380),
           comps=[image_c("rounded-large", RAISED, True), button_c([MM("LevelSelect", i)]), shine_c()])
    b.add(img("Unlocked", "outline", ACCENT, C, (0, 0), (300, 390), active=False))               # picture 1
    b.add(img("Badge", "circle", PANEL, T, (0, -120), (150, 150)))                               # picture 2
    b.add(txt("Caption", "LEVEL", 26, MUTED, True, MIDDLE_CENTER, T, (0, -60), (200, 40), wrap=False))  # text 0
    b.add(txt("Number", str(i + 1), 80, TEXT, True, MIDDLE_CENTER, T, (0, -128), (150, 100), wrap=False))  # text 1
    b.add(txt("Stops", f"{stops} STOPS", 28, TEXT, True, MIDDLE_CENTER, C, (0, -40), (260, 40), wrap=False))  # 2
    b.add(img("Completed", "icon:check", SUCCESS, TR, (-34, -34), (52, 52), active=False))     # picture 3
    # The reward line is spaced by the game ("     REWARD    ...   1000"): the coin sits in
    # its leading spaces.
    b.add(img("CoinIcon", "icon:coin", COIN, B, (-127, 56), (24, 24)))                          # picture 4
    b.add(txt("Reward", "REWARD", 20, COIN, True, MIDDLE_LEFT, B, (-136, 56), (276, 36), wrap=False,
              pivot=(0, 0.5)))                                                                  # text 3
    lock = b.add(img("Lock", "rounded-large", [0.05, 0.07, 0.11, 0.72], C, (0, 0), (290, 380), active=True))  # 5
    lock.add(img("Icon", "icon:lock", MUTED, C, (0, 50), (90, 90)))
    return b


def level_panel(P, stops_per_level):
    n = len(stops_per_level)
    width = max(1200, 80 + n * 320)
    p, card = menu_panel("careerLevelSelection", "CAREER LEVELS", (width, 760), scrim=SCRIM_LIGHT)
    card.add(back_button([MM("EnableMenu", P["weatherSelection"])], TL, (80, -70)))
    row = card.add(ui("Levels", C, (0, -40), (n * 320, 400)))
    levels = []
    for i, stops in enumerate(stops_per_level):
        b = level_button(i, stops)
        b.comps[0]["anchoredPosition"] = [-(n - 1) * 160 + i * 320, 0]
        row.add(b)
        levels.append(b)
    return p, levels


def daily_panel(P, src, due_dot):
    """Pictures of each card (inactive ones included): 3 the countdown holder (its text
    is the countdown), 4 the claimed tick."""
    p, card = menu_panel("dailyRewardPanel", "DAILY REWARD", (1760, 800), subtitle="Come back every day for more coins")
    card.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (80, -70)))
    cards = []
    row = card.add(ui("Cards", C, (0, 10), (1640, 330)))
    for i, coins in enumerate(src["dailyRewards"]):
        last = i == len(src["dailyRewards"]) - 1
        c = ui(f"Day{i + 1}", C, (-705 + i * 235, 0), (215, 320),
               comps=[image_c("rounded-large", "#3A4E75" if last else RAISED, True), shine_c()])
        band = c.add(img("DayBand", "rounded", COIN if last else LINE, T, (0, -30), (195, 50)))        # 1
        band.add(txt("Day", f"DAY {i + 1}", 28, ON_ACCENT if last else TEXT, True, MIDDLE_CENTER, fill=True))
        c.add(img("Icon", "icon:gift" if last else "icon:coin", COIN, C, (0, 20), (96, 96)))            # 2
        c.add(txt("Amount", f"{coins}", 44, COIN, True, MIDDLE_CENTER, B, (0, 50), (200, 60), wrap=False))
        holder = c.add(img("Countdown", "pill", [0.05, 0.07, 0.11, 0.8], B, (0, 100), (190, 50),
                           active=False))                                                              # 3
        holder.add(txt("Time", "00:00:00", 30, TEXT, True, MIDDLE_CENTER, fill=True))
        tick = c.add(img("Claimed", "rounded-large", [0.3, 0.85, 0.39, 0.78], C, (0, 0), (215, 320),
                         active=False))                                                               # 4
        tick.add(img("Check", "icon:check", TEXT, C, (0, 10), (110, 110)))
        row.add(c)
        cards.append(c)
    claim = card.add(button("claimBtn", "CLAIM", [], "primary", B, (0, 90), (460, 110), icon="icon:gift",
                            extra=[shine_c(), shake_animator()]))
    card.comps.append({"type": "DailyReward", "dailyRewardCards": cards, "claimBtn": claim, "dueMark": due_dot})
    return p


def spin_panel(P, src):
    p, card = menu_panel("spinPanel", None, (1700, 900), scrim=SCRIM)
    radius = 330
    area = card.add(ui("WheelArea", L, (440, 0), (760, 760)))
    area.add(img("Rim", "circle", PANEL, C, (0, 0), (2 * radius + 60, 2 * radius + 60)))
    area.add(img("RimLine", "ring", ACCENT, C, (0, 0), (2 * radius + 48, 2 * radius + 48)))
    wheel = area.add(ui("wheel", C, (0, 0), (2 * radius, 2 * radius)))
    # Segment centres on the wheel (degrees counter-clockwise from the top): a segment
    # rests under the pin when the wheel has turned by its target angle.
    segs = [(-t, label, col) for t, label, col in src["spin"]]
    order = sorted(range(len(segs)), key=lambda k: segs[k][0])
    centres = [segs[k][0] for k in order]
    n = len(centres)
    bounds = []
    for j in range(n):
        a, b = centres[j], centres[(j + 1) % n] + (360 if j == n - 1 else 0)
        bounds.append((a + b) / 2)
    pegs = []
    for j, k in enumerate(order):
        lo = bounds[j - 1] - (360 if j == 0 else 0)
        hi = bounds[j]
        width = hi - lo
        c, label, col = segs[k]
        # A radial fill from the top, clockwise, turned so it spans lo..hi.
        wheel.add(img(f"Segment{k}", "circle", col, C, (0, 0), (2 * radius, 2 * radius), fillMethod=RADIAL,
                      fillOrigin=2, fillClockwise=True, fillAmount=round(width / 360.0, 4), rot=[0, 0, hi]))
        slot = wheel.add(ui(f"Label{k}", C, (0, 0), (10, 10), rot=[0, 0, c]))
        slot.add(txt("Text", label, 40 if "\n" not in label else 30, TEXT, True, MIDDLE_CENTER, C,
                     (0, radius * 0.66), (170, 90)))
    for j, b in enumerate(bounds):
        a = b if b <= 180 else b - 360
        peg = wheel.add(ui(f"Peg{j}", C, (0, 0), (10, 10), rot=[0, 0, a]))
        peg.add(img("Dot", "circle", TEXT, C, (0, radius - 14), (22, 22)))
        pegs.append(round(a, 2))
    wheel.add(img("Hub", "circle", PANEL, C, (0, 0), (150, 150)))
    wheel.add(img("HubStar", "icon:star", ACCENT, C, (0, 0), (80, 80)))
    big = area.add(img("bigCircle", "ring-thin", [1, 1, 1, 0.35], C, (0, 0), (2 * radius - 40, 2 * radius - 40),
                       active=False))
    # The pin springs back to upright (no rotation), so its arrow is turned inside it.
    pin = area.add(ui("pin", C, (0, radius + 30), (70, 90), pivot=(0.5, 0.85)))
    pin.add(img("Arrow", "triangle", DANGER, C, (0, 0), (70, 90), rot=[0, 0, 180]))
    pin.comps.append({"type": "SpinPin", "contactTilt": 20})
    info = card.add(ui("Info", R, (-80, 0), (640, 700), pivot=(1, 0.5)))
    info.add(txt("Title", "SPIN & WIN", 72, COIN, True, MIDDLE_CENTER, T, (0, -80), (620, 100), wrap=False))
    info.add(txt("Caption", "Watch a short video for a spin. Coins, a free spin, or more!", 34, TEXT, False,
                 MIDDLE_CENTER, T, (0, -220), (580, 130)))
    spin = info.add(button("SpinButton", "SPIN", [bind("SpinWheel", "Spin")], "primary", B, (0, 200), (420, 130),
                           icon="icon:video", fsize=56, extra=[shine_c(True)]))
    back = info.add(button("BackButton", "BACK", [MM("EnableMenu", P["mainMenu"])], "ghost", B, (0, 60), (420, 96),
                           icon="icon:back", fsize=40))
    p.comps.append({"type": "SpinWheel", "wheel": wheel, "bigCircle": big, "toDisable": [spin, back], "pin": pin,
                    "pegAngles": pegs, "pinAngle": 0, "pegHalfWidth": 4})
    return p


def store_panel(P, src):
    """Each offer's first text is its progress ("0/1")."""
    p, card = menu_panel("storePanel", "STORE", (1700, 880), subtitle="Watch videos to earn rewards")
    card.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (80, -70)))
    items = []
    grid = card.add(ui("Offers", C, (0, -60), (1600, 640)))
    for i, ((title, caption, sprite), ads) in enumerate(zip(src["store"], src["storeAds"])):
        col, row = (i % 4, i // 4)
        x = -585 + col * 390 if row == 0 else -390 + col * 390
        y = 155 - row * 310
        big = i == 6
        e = ui(f"Offer{i}", C, (x, y), (360, 290),
               comps=[image_c("rounded-large", "#3A4E75" if big else RAISED, True),
                      button_c([bind("StoreManager", "WatchVideo", i)])])
        prog = e.add(ui("Progress", TR, (-20, -20), (110, 50), pivot=(1, 1), comps=[image_c("pill", PANEL, False)]))
        prog.add(txt("Count", f"0/{ads}", 30, TEXT, True, MIDDLE_CENTER, fill=True, wrap=False))   # first text
        e.add(img("IconBack", "circle", COIN if "COINS" in title else TEAL, TL, (80, -80), (110, 110)))
        e.add(img("Icon", sprite, ON_ACCENT, TL, (80, -80), (64, 64)))
        e.add(txt("Title", title, 38, COIN if big else TEXT, True, MIDDLE_LEFT, L, (28, 6), (330, 50), wrap=False,
                  pivot=(0, 0.5)))
        e.add(txt("Caption", caption, 26, MUTED, False, MIDDLE_LEFT, L, (28, -36), (320, 40), wrap=False,
                  pivot=(0, 0.5)))
        watch = e.add(ui("Watch", B, (0, 16), (320, 54), pivot=(0.5, 0), comps=[image_c("pill", TEAL, False)]))
        watch.add(img("Icon", "icon:video", ON_ACCENT, L, (40, 0), (34, 34)))
        watch.add(txt("Label", f"WATCH {ads} AD{'S' if ads > 1 else ''}", 28, ON_ACCENT, True, MIDDLE_CENTER, C,
                      (20, 0), (240, 50), wrap=False))
        grid.add(e)
        items.append(e)
    card.comps.append({"type": "StoreManager", "storeItems": items})
    return p
