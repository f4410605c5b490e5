"""The driver profile screens: the dashboard start-up, welcome and your-data panels,
name / age / gender, avatar, country, the driving licence, the bus company and its
summary. Marks and pictures sit in the child order the menu addresses them by."""

from nodes import Node, MM, bind
from ui import *  # noqa: F401,F403

FEMALE, MALE = 0, 1


# --- Dashboard start-up, welcome, your data.

def dial(name, pos, caption, unit_text):
    """A round gauge: track ring, radial fill, ticks, needle on a turned base."""
    d = ui(name, C, pos, (520, 520))
    d.add(img("Face", "circle", [0.08, 0.11, 0.17, 1], C, (0, 0), (520, 520)))
    d.add(img("Track", "ring", LINE, C, (0, 0), (470, 470)))
    fill = d.add(img("Fill", "ring", TEAL, C, (0, 0), (470, 470), fillMethod=RADIAL, fillOrigin=0,
                     fillClockwise=True, fillAmount=0.11))
    for k in range(9):
        # Ticks over the needle's sweep: 116 degrees either side of straight up.
        a = 116 - k * 29
        holder = d.add(ui(f"Tick{k}", C, (0, 0), (10, 400), rot=[0, 0, a]))
        holder.add(img("Mark", "rounded-small", MUTED, T, (0, 0), (8, 34)))
    base = d.add(ui("NeedleBase", C, (0, 0), (10, 10), rot=[0, 0, 116]))
    needle = base.add(img("Needle", "rounded-small", DANGER, C, (0, 0), (14, 200), pivot=(0.5, 0.08)))
    d.add(img("Cap", "circle", RAISED, C, (0, 0), (70, 70)))
    value = d.add(txt("Value", "0", 76, TEXT, True, MIDDLE_CENTER, C, (0, -120), (300, 90), wrap=False))
    d.add(txt("Unit", unit_text, 28, MUTED, True, MIDDLE_CENTER, C, (0, -180), (300, 40), wrap=False))
    d.add(txt("Caption", caption, 30, MUTED, True, MIDDLE_CENTER, C, (0, 120), (300, 40), wrap=False))
    return d, needle, value, fill


def speedo_panel():
    p, _ = menu_panel("speedoPanel", card=False)
    p.add(img("Backdrop", "", BACKGROUND, fill=True, raycast=True))
    p.add(img("Vignette", "gradient", [0.17, 0.23, 0.34, 1], T, (0, 0), (1920, 700)))
    rpm, rpm_needle, rpm_text, rpm_fill = dial("RpmDial", (-470, 40), "ENGINE", "RPM")
    kmh, kmh_needle, kmh_text, kmh_fill = dial("KmhDial", (470, 40), "SPEED", "KM/H")
    p.add(rpm)
    p.add(kmh)
    # Gear lamps between the dials: dim lamps, lit ones shown as the gears come in.
    lamps = p.add(ui("Gears", C, (0, 160), (180, 300)))
    lit = []
    for i, name in enumerate(["one", "two", "three", "four"]):
        y = 105 - i * 70
        lamps.add(img(f"Dim{i}", "rounded-small", RAISED, C, (0, y), (150, 56)))
        on = lamps.add(img(name, "rounded-small", SUCCESS, C, (0, y), (150, 56), active=False))
        lamps.add(txt(f"Gear{i}", f"GEAR {i + 1}", 26, TEXT, True, MIDDLE_CENTER, C, (0, y), (150, 56), wrap=False))
        lit.append(on)
    bars = {}
    for i, (name, label, sprite, color) in enumerate([("heatImage", "TEMP", "icon:fan", DANGER),
                                                      ("fuelImage", "FUEL", "icon:fuel", ACCENT)]):
        x = -820 + i * 1640
        p.add(img(f"{label}Back", "pill", RAISED, C, (x, 60), (44, 300)))
        bars[name] = p.add(img(name, "pill", color, C, (x, 60), (44, 300), fillMethod=VERTICAL, fillAmount=0))
        p.add(img(f"{label}Icon", sprite, MUTED, C, (x, -130), (46, 46)))
    start = p.add(ui("StartButton", B, (0, 170), (240, 240),
                     comps=[image_c("circle", DANGER, True), button_c([bind("SpeedoPanel", "StartBus")]),
                            shine_c(True)]))
    start.add(img("Ring", "ring-thin", TEXT, C, (0, 0), (214, 214)))
    start.add(img("Icon", "icon:power", TEXT, C, (0, 30), (80, 80)))
    start.add(txt("Label", "START", 34, TEXT, True, MIDDLE_CENTER, C, (0, -50), (200, 44), wrap=False))
    p.add(txt("Hint", "PRESS START TO WAKE UP YOUR BUS", 30, MUTED, True, MIDDLE_CENTER, B, (0, 330), (900, 50),
              wrap=False))
    # The dashboard sequence must outlive this panel (it hands over after the welcome
    # panel has replaced it), so its component sits on the menu controller's object.
    speedo = {"type": "SpeedoPanel", "rpmNeedle": rpm_needle, "kmhNeedle": kmh_needle,
                    "one": lit[0], "two": lit[1], "three": lit[2], "four": lit[3],
                    "rpmText": rpm_text, "kmhText": kmh_text, "rpmImage": rpm_fill, "kmhImage": kmh_fill,
                    "heatImage": bars["heatImage"], "fuelImage": bars["fuelImage"]}
    return p, speedo


def welcome_panel(src):
    p, card = menu_panel("welcomePanlel", None, (1200, 520))
    card.add(img("IconBack", "circle", ACCENT, T, (0, -120), (150, 150)))
    card.add(img("Icon", "icon:bus", ON_ACCENT, T, (0, -120), (90, 90)))
    line = card.add(txt("Message", "", 64, TEXT, True, MIDDLE_CENTER, C, (0, -40), (1100, 100), wrap=False))
    line.comps.append({"type": "TypeWriter", "objectiveText": line, "typingSpeed": 0.04, "message": src["welcome"]})
    card.add(txt("Caption", "Your shift is about to begin", 34, MUTED, False, MIDDLE_CENTER, B, (0, 80), (900, 50)))
    return p


def your_data_panel(P, src):
    p, card = menu_panel("yourDataPanel", "YOUR DRIVER DATA", (1200, 700))
    card.add(img("IconBack", "circle", RAISED, T, (0, -240), (150, 150)))
    card.add(img("Icon", "icon:user", ACCENT, T, (0, -240), (84, 84)))
    card.add(txt("Message", src["yourData"], 36, TEXT, False, MIDDLE_CENTER, C, (0, -50), (960, 200)))
    card.add(button("PolicyButton", "PRIVACY", [MM("Privacy")], "ghost", B, (-250, 90), (380, 100),
                    icon="icon:info", fsize=36))
    card.add(button("SetUpButton", "SET UP PROFILE", [MM("EnableMenu", P["namePanel"])], "primary", B, (200, 90),
                    (480, 100), icon="icon:next", fsize=38))
    return p


# --- Name, age and gender.

def input_field(name, placeholder, content_type, limit, pos, on_end):
    f = ui(name, C, pos, (760, 100), comps=[image_c("rounded", RAISED, True)])
    f.comps.append(shake_animator())
    ph = f.add(txt("Placeholder", placeholder, 38, MUTED, False, MIDDLE_LEFT, C, (0, 0), (700, 90), wrap=False))
    shown = f.add(txt("Text", "", 40, TEXT, True, MIDDLE_LEFT, C, (0, 0), (700, 90), wrap=False))
    f.comps.append({"type": "InputField", "targetGraphic": ".", "textComponent": shown, "placeholder": ph,
                    "characterLimit": limit, "contentType": content_type, "onEndEdit": on_end})
    return f


def name_panel(P):
    p, card = menu_panel("namePanel", "WHO IS DRIVING?", (1300, 860), subtitle="Your name and age go on your licence")
    name_path = P["namePanel"] + "/Card/Fields/nameBar"
    age_path = P["namePanel"] + "/Card/Fields/ageBar"
    fields = card.add(ui("Fields", C, (0, 90), (1000, 260)))
    fields.add(txt("NameLabel", "NAME", 32, MUTED, True, MIDDLE_LEFT, C, (-480, 65), (200, 50), pivot=(0, 0.5)))
    name_bar = fields.add(input_field("nameBar", "Your name", 0, 20, (110, 65), [MM("NameSubmit", name_path)]))
    fields.add(txt("AgeLabel", "AGE", 32, MUTED, True, MIDDLE_LEFT, C, (-480, -65), (200, 50), pivot=(0, 0.5)))
    age_bar = fields.add(input_field("ageBar", "Your age", 1, 3, (110, -65), [MM("AgeSubmit", age_path)]))
    genders_row = card.add(ui("Genders", C, (0, -150), (800, 130)))
    genders_row.comps.append(shake_animator())
    genders = []
    for i, (label, sprite) in enumerate([("FEMALE", "icon:user"), ("MALE", "icon:user")]):
        g = ui(f"Gender{i}", C, (-200 + i * 400, 0), (360, 120),
               comps=[image_c("rounded", RAISED, True), button_c([MM("GenderSelection", i)])])
        g.add(img("Selected", "outline", ACCENT, C, (0, 0), (372, 132), active=False))
        g.add(img("Icon", sprite, [1.0, 0.45, 0.62, 1] if i == FEMALE else [0.35, 0.65, 1.0, 1], L, (70, 0),
                  (64, 64)))
        g.add(txt("Label", label, 40, TEXT, True, MIDDLE_CENTER, C, (40, 0), (240, 100), wrap=False))
        genders_row.add(g)
        genders.append(g)
    card.add(button("SaveButton", "NEXT", [MM("NameSave")], "primary", B, (0, 90), (420, 100), icon="icon:next"))
    return p, name_bar, age_bar, genders


# --- Avatar and country.

def avatar_panel(src):
    p, card = menu_panel("avatarPanel", "CHOOSE YOUR AVATAR", (1300, 820))
    grid = card.add(ui("Avatars", C, (0, 30), (1100, 440)))
    grid.comps.append(shake_animator())
    avatars = []
    for i, (label, picture) in enumerate(src["avatars"]):
        x = -380 + (i % 3) * 380
        y = 130 - (i // 3) * 240
        a = ui(f"Avatar{i}", C, (x, y), (170, 170),
               comps=[image_c("circle", RAISED, True), button_c([MM("AvatarSelection", i)])])
        a.add(pic("Portrait", picture, C, (0, 0), (156, 156)))                        # picture 1
        a.add(img("Selected", "ring-thin", ACCENT, C, (0, 0), (196, 196), active=False))  # picture 2
        a.add(txt("Label", label, 28, MUTED, True, MIDDLE_CENTER, B, (0, -34), (220, 40), wrap=False))
        grid.add(a)
        avatars.append(a)
    card.add(button("SaveButton", "NEXT", [MM("AvatarSave")], "primary", B, (0, 80), (420, 100), icon="icon:next"))
    return p, avatars


def country_panel(src):
    p, card = menu_panel("countryPanel", "WHERE ARE YOU FROM?", (1300, 820))
    grid = card.add(ui("Countries", C, (0, 20), (1160, 460)))
    grid.comps.append(shake_animator())
    countries = []
    columns = 5
    for i, (cname, picture) in enumerate(src["countries"]):
        x = (i % columns - (columns - 1) / 2) * 232
        y = 110 - (i // columns) * 230
        # The button's own image is the flag (picture 0, what the licence copies).
        b = ui(f"Country{i}", C, (x, y + 10), (192, 128),
               comps=[image_c("", TEXT, True), picture_c(picture), button_c([MM("CountrySelection", i)])])
        b.add(img("Selected", "outline", ACCENT, C, (0, 0), (216, 152), active=False))  # picture 1
        grid.add(b)
        grid.add(txt(f"Name{i}", cname, 26, TEXT, True, MIDDLE_CENTER, C, (x, y - 88), (228, 40), wrap=False))
        countries.append(b)
    card.add(button("SaveButton", "NEXT", [MM("CountrySave")], "primary", B, (0, 80), (420, 100), icon="icon:next"))
    return p, countries


# --- The driving licence.

def licence_panel(src):
    """Pictures (inactive ones included): 6 the avatar, 13 the flag emblem; texts: 9 the
    licence number, 11 the name, 13 the age, 15 the gender. The scrim is picture 0 and
    the card picture 1."""
    p, card = menu_panel("licencePanel", None, (1280, 760), card_pos=(0, 10))
    ink = "#1B2233"
    paper = card.add(img("Licence", "rounded-large", "#F4F1E8", C, (0, 40), (1160, 620)))   # 2
    paper.add(img("Header", "rounded", ACCENT, T, (0, -55), (1120, 90)))                       # 3
    paper.add(txt("Title", "DRIVING LICENCE", 48, ink, True, MIDDLE_LEFT, T, (-380, -55), (700, 80), wrap=False,
                  pivot=(0, 0.5)))                                                              # t0
    paper.add(img("HeaderIcon", "icon:bus", ink, T, (-480, -55), (64, 64)))                    # 4
    paper.add(txt("Authority", "BUSWAY CITY TRANSIT", 26, ink, True, MIDDLE_RIGHT, T, (520, -55), (420, 60),
                  wrap=False, pivot=(1, 0.5)))                                                   # t1
    paper.add(img("PhotoFrame", "rounded", "#D9D4C7", L, (170, -20), (250, 300)))               # 5
    paper.add(pic("Photo", src["avatars"][0][1], L, (170, -10), (212, 212)))                  # 6 avatar
    paper.add(img("Divider", "", "#D9D4C7", C, (300, -30), (4, 330)))                           # 7
    paper.add(img("ClassBadge", "circle", TEAL, L, (110, -215), (84, 84)))                      # 8
    paper.add(txt("ClassLabel", "CLASS", 22, "#6B7280", True, MIDDLE_LEFT, L, (170, -200), (120, 30),
                  wrap=False, pivot=(0, 0.5)))                                                  # t2
    paper.add(txt("ClassValue", "D", 44, TEXT, True, MIDDLE_CENTER, L, (110, -215), (84, 84), wrap=False))  # t3
    paper.add(txt("IssuedLabel", "ISSUED", 22, "#6B7280", True, MIDDLE_LEFT, L, (170, -232), (120, 30),
                  wrap=False, pivot=(0, 0.5)))                                                  # t4
    paper.add(txt("IssuedValue", "TODAY", 24, ink, True, MIDDLE_LEFT, L, (260, -232), (140, 30), wrap=False,
                  pivot=(0, 0.5)))                                                              # t5
    paper.add(img("Hologram", "ring-thin", [0.18, 0.77, 0.71, 0.6], R, (-120, -180), (150, 150)))  # 9
    paper.add(img("Seal", "icon:star", [0.18, 0.77, 0.71, 0.8], R, (-120, -180), (70, 70)))        # 10
    paper.add(txt("ValidLabel", "VALID FOR", 22, "#6B7280", True, MIDDLE_LEFT, C, (-130, 150), (200, 30),
                  wrap=False, pivot=(0, 0.5)))                                                  # t6
    paper.add(txt("ValidValue", "ALL CITY ROUTES", 28, ink, True, MIDDLE_LEFT, C, (-130, 118), (420, 36),
                  wrap=False, pivot=(0, 0.5)))                                                  # t7
    rows = [("NumberLabel", "LICENCE NO.", "Number", "00000000-000000", 50),
            ("NameLabel", "NAME", "Name", "PlayerName", -20),
            ("AgeLabel", "AGE", "Age", "0", -90),
            ("GenderLabel", "GENDER", "Gender", "Male", -160)]
    for label, label_text, value, value_text, y in rows:
        paper.add(txt(label, label_text, 22, "#6B7280", True, MIDDLE_LEFT, C, (-130, y + 18), (260, 30),
                      wrap=False, pivot=(0, 0.5)))                                              # t8, 10, 12, 14
        paper.add(txt(value, value_text, 38, ink, True, MIDDLE_LEFT, C, (-130, y - 14), (520, 46), wrap=False,
                      pivot=(0, 0.5)))                                                          # t9, 11, 13, 15
    paper.add(img("Strip", "gradient-h", [0.11, 0.13, 0.2, 0.25], B, (-40, 40), (700, 18)))        # 11
    paper.add(img("FlagField", "rounded-small", "#D9D4C7", R, (-120, 40), (162, 110)))            # 12 frame
    paper.add(pic("Flag", src["countries"][0][1], R, (-120, 40), (150, 100)))                   # 13
    card.add(txt("Caption", "Your first shift starts in a moment...", 34, MUTED, False, MIDDLE_CENTER, B,
                 (0, 26), (1000, 50)))                                                          # t16
    return p


# --- Bus company and summary.

def company_panel(P, src):
    p, card = menu_panel("companyPanel", "PICK YOUR BUS COMPANY", (1400, 800))
    card.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (80, -70)))
    row = card.add(ui("Companies", C, (0, 10), (1240, 340)))
    row.comps.append(shake_animator())
    companies = []
    for i, (name, sprite) in enumerate(src["companies"]):
        # White until picked; the picked one turns green (the menu tints the button's image).
        b = ui(f"Company{i}", C, (-465 + i * 310, 0), (280, 320),
               comps=[image_c("rounded-large", "#FFFFFF", True), button_c([MM("CompanySelection", i)])])
        b.add(img("Logo", sprite, ON_ACCENT, C, (0, 40), (130, 130)))                     # picture 1
        b.add(txt("Name", name, 30, ON_ACCENT, True, MIDDLE_CENTER, B, (0, 60), (260, 80)))
        row.add(b)
        companies.append(b)
    card.add(button("SaveButton", "JOIN", [MM("CompanySave")], "primary", B, (0, 80), (420, 100), icon="icon:check"))
    return p, companies


def selected_panel(P, src):
    """The summary after joining: picture 5 the company logo, 8 the avatar, 11 the flag
    (scrim 0, card 1)."""
    p, card = menu_panel("selectedPanel", "YOU ARE ALL SET!", (1300, 780))
    card.add(img("Check", "icon:check", SUCCESS, T, (0, -150), (70, 70)))                    # 2
    tiles = card.add(ui("Tiles", C, (0, 0), (1100, 320)))
    for k, (title, x) in enumerate([("COMPANY", -360), ("DRIVER", 0), ("COUNTRY", 360)]):
        t = tiles.add(img(f"{title.title()}Tile", "rounded-large", RAISED, C, (x, 0), (320, 300)))   # 3, 6, 9
        t.add(txt("Caption", title, 28, MUTED, True, MIDDLE_CENTER, B, (0, 36), (300, 40), wrap=False))
        if k == 0:
            t.add(img("LogoBack", "rounded", "#FFFFFF", C, (0, 24), (190, 190)))             # 4
            t.add(img("Logo", src["companies"][0][1], ON_ACCENT, C, (0, 24), (120, 120)))     # 5
        elif k == 1:
            t.add(img("AvatarBack", "circle", PANEL, C, (0, 24), (190, 190)))               # 7
            t.add(pic("Avatar", src["avatars"][0][1], C, (0, 24), (176, 176)))               # 8
        else:
            t.add(img("FlagField", "rounded-small", PANEL, C, (0, 24), (234, 158)))         # 10 frame
            t.add(pic("Flag", src["countries"][0][1], C, (0, 24), (222, 148)))               # 11
    card.add(button("DoneButton", "LET'S DRIVE", [MM("EnableMenu", P["mainMenu"])], "primary", B, (0, 80),
                    (460, 100), icon="icon:play"))
    return p
