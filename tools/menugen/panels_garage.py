"""The garage screens: the bus list with its stat bars and buy buttons, the
free 360-degree view, the four customisation pages, and the open-world character
choice."""

from nodes import Node, MM, bind
from ui import *  # noqa: F401,F403

SCROLL_SELECTED_PICTURE = 4


def cz(method, arg=None):
    return bind("myCustomizer", method) if arg is None else bind("myCustomizer", method, arg)


def garage_panel(P, src, bus_colours):
    p, _ = menu_panel("garagePanel", card=False)
    p.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (90, -200)))
    p.add(txt("Title", "GARAGE", 64, TEXT, True, MIDDLE_LEFT, TL, (170, -200), (500, 90), wrap=False, pivot=(0, 0.5)))

    # Stat bars.
    specs = p.add(img("Specs", "panel", GLASS, L, (40, 90), (520, 430), pivot=(0, 0.5)))
    specs.add(txt("Heading", "SPECIFICATIONS", 30, MUTED, True, MIDDLE_LEFT, TL, (36, -44), (400, 44),
                  pivot=(0, 0.5), wrap=False))
    bars, bar_texts = [], []
    for i, name in enumerate(src["specBars"]):
        y = -110 - i * 68
        specs.add(txt(f"Label{i}", name, 26, TEXT, True, MIDDLE_LEFT, TL, (36, y), (300, 36), pivot=(0, 0.5),
                      wrap=False))
        specs.add(img(f"Track{i}", "pill", LINE, TL, (36, y - 30), (360, 16), pivot=(0, 0.5)))
        bars.append(specs.add(img(f"Bar{i}", "pill", ACCENT if i == 0 else TEAL, TL, (36, y - 30), (360, 16),
                                  pivot=(0, 0.5), fillMethod=HORIZONTAL, fillAmount=0.5)))
        bar_texts.append(specs.add(txt(f"Value{i}", "50%", 28, TEXT, True, MIDDLE_RIGHT, TR, (-36, y - 22),
                                       (110, 40), pivot=(1, 0.5), wrap=False)))

    # Browse arrows beside the bus.
    p.add(icon_button("PrevBus", "chevron-left", [MM("CarScroll", -1)], "ghost", C, (-80, -230), 110))
    p.add(icon_button("NextBus", "chevron", [MM("CarScroll", 1)], "ghost", C, (640, -230), 110))
    locked = p.add(ui("locked", C, (230, 330), (300, 84), comps=[image_c("pill", GLASS, False)], active=False))
    locked.add(img("Icon", "icon:lock", DANGER, L, (50, 0), (46, 46)))
    locked.add(txt("Label", "LOCKED", 38, TEXT, True, MIDDLE_CENTER, C, (30, 0), (200, 70), wrap=False))
    p.add(txt("Hint", "DRAG TO LOOK AROUND", 26, MUTED, True, MIDDLE_CENTER, C, (280, -230), (500, 40), wrap=False))

    # The buttons for the bus shown.
    actions = p.add(ui("Buttons", R, (-40, 40), (380, 380), pivot=(1, 0.5)))
    nxt = actions.add(button("next", "SELECT", [MM("CarSelect")], "primary", T, (0, -60), (380, 120),
                             icon="icon:check", fsize=50))
    custom = actions.add(button("customizeBtn", "CUSTOMISE", [MM("CarSelect")], "ghost", T, (0, -200), (380, 96),
                                icon="icon:wheel", fsize=36))
    # Its first text is the price.
    buy = actions.add(button("buy", "", [MM("BuyCar")], "primary", T, (0, -60), (380, 120), active=False,
                             extra=[shake_animator()]))
    buy.add(img("Icon", "icon:coin", ON_ACCENT, L, (64, 0), (60, 60)))
    buy.add(txt("Price", "0", 52, ON_ACCENT, True, MIDDLE_CENTER, C, (36, 0), (260, 110), wrap=False))
    ad = actions.add(button("BusbuyAD", "UNLOCK", [MM("BuyCarWithAD")], "secondary", T, (0, -200), (380, 96),
                            icon="icon:video", fsize=40, active=False))

    # One entry per bus: picture 4 the selection mark, text 1 the figure, text 2 the price.
    scroll = p.add(ui("carsScroll", B, (0, 30), (1840, 196), pivot=(0.5, 0)))
    entries = []
    for i, name in enumerate(src["buses"]):
        e = ui(f"Car{i}", L, (100 + i * 205, 0), (190, 190),
               comps=[image_c("rounded", GLASS, True), button_c([MM("CarSwitch", i)])])
        e.add(img("BusIcon", "icon:bus", bus_colours[i], T, (0, -38), (60, 60)))           # picture 1
        e.add(txt("Name", name, 22, TEXT, True, MIDDLE_CENTER, T, (0, -84), (180, 30), wrap=False))  # text 0
        e.add(img("Divider", "", LINE, C, (0, -8), (150, 2)))                               # picture 2
        e.add(img("PowerIcon", "icon:power", MUTED, C, (-44, -32), (22, 22)))              # picture 3
        e.add(txt("Figure", "0", 24, MUTED, True, MIDDLE_LEFT, C, (-28, -32), (100, 30), wrap=False,
                  pivot=(0, 0.5)))                                                           # text 1
        e.add(txt("Price", "", 26, COIN, True, MIDDLE_CENTER, B, (0, 26), (180, 34), wrap=False))  # text 2
        e.add(img("Selected", "outline", ACCENT, C, (0, 0), (202, 202), active=False))     # picture 4
        scroll.add(e)
        entries.append(e)
    return p, {"buy": buy, "BusbuyAD": ad, "customizeBtn": custom, "next": nxt, "locked": locked,
               "carsScroll": entries, "specsUI": bars, "specsText": bar_texts}


def view360_panel(P):
    p, _ = menu_panel("view360", card=False)
    p.add(back_button([MM("EnableMenu", P["garagePanel"])], TL, (90, -200)))
    p.add(txt("Title", "360° VIEW", 56, TEXT, True, MIDDLE_LEFT, TL, (170, -200), (500, 90), wrap=False, pivot=(0, 0.5)))
    p.add(txt("Hint", "DRAG ANYWHERE TO TURN AROUND THE BUS", 30, MUTED, True, MIDDLE_CENTER, B, (0, 70), (1000, 50),
              wrap=False))
    cam = "RotateCamWithTouch"
    p.add(button("ResetView", "RESET VIEW", [bind(cam, "ChangeRccCamCustom", 0), bind(cam, "ChangeRccCamCustom", 1)],
                 "ghost", BR, (-230, 80), (360, 96), icon="icon:camera", fsize=34))
    return p


def item_button(name, index, binds, bg_sprite, bg_color, icon_sprite=None, icon_color=TEXT, label=None):
    """A customisation item: picture 1 the lock badge, picture 2 the selected mark."""
    b = ui(name, L, (80 + index * 170, 0), (140, 140),
           comps=[image_c(bg_sprite, bg_color, True), button_c(binds)])
    b.add(img("Lock", "icon:lock", DANGER, TR, (-8, -8), (40, 40), active=index != 0))
    b.add(img("Selected", "ring-thin", ACCENT, C, (0, 0), (160, 160), active=index == 0))
    if icon_sprite:
        b.add(img("Icon", icon_sprite, icon_color, C, (0, 8 if label else 0), (72, 72)))
    if label:
        b.add(txt("Label", label, 20, TEXT, True, MIDDLE_CENTER, B, (0, 18), (130, 28), wrap=False))
    return b


def customization_panel(P, src):
    p, _ = menu_panel("customizationPanel", card=False)
    p.add(back_button([cz("Save"), MM("EnableMenu", P["garagePanel"])], TL, (90, -200)))
    tabs_row = p.add(ui("Tabs", T, (0, -190), (1040, 100)))
    tabs = []
    for i, (name, sprite) in enumerate([("RIMS", "icon:wheel"), ("NEON", "icon:star"), ("WINDOWS", "icon:graphics"),
                                        ("HORN", "icon:horn")]):
        t = ui(f"Tab{i}", C, (-390 + i * 260, 0), (240, 90),
               comps=[image_c("rounded", GLASS, True), button_c([cz("EnableMenu", i)])])
        t.add(img("Icon", sprite, TEXT, L, (44, 0), (44, 44)))                         # picture 1
        t.add(img("Selected", "pill", ACCENT, B, (0, 4), (180, 8), active=i == 0))      # picture 2
        t.add(txt("Label", name, 30, TEXT, True, MIDDLE_CENTER, C, (28, 0), (170, 80), wrap=False))
        tabs_row.add(t)
        tabs.append(t)

    pages, per_page = [], []
    kinds = [
        ("RimsPage", "PICK YOUR RIMS", [
            item_button(f"Rim{i}", i, [cz("ChangeRimModel", i), cz("RimsSound")], "circle", RAISED, "icon:wheel",
                        src["rimColours"][i], src["rims"][i]) for i in range(len(src["rims"]))]),
        ("NeonsPage", "PICK YOUR NEON", [
            item_button(f"Neon{i}", i, [cz("ChangeNeonColor", i)], "circle", col, "icon:star", [1, 1, 1, 0.85])
            for i, col in enumerate(src["neonColours"])]),
        ("WindowsPage", "PICK YOUR WINDOW TINT", [
            item_button(f"Window{i}", i, [cz("ChangeWindowColor", i)], "rounded-large", col)
            for i, col in enumerate(src["windowColours"])]),
        ("HornsPage", "PICK YOUR HORN", [
            item_button(f"Horn{i}", i, [cz("ChangeHornSound", i), cz("HornSound")], "circle", RAISED, "icon:horn",
                        TEXT, name) for i, name in enumerate(src["horns"])]),
    ]
    for name, title, items in kinds:
        page = ui(name, BL, (40, 40), (max(700, 80 + len(items) * 170), 250), pivot=(0, 0), active=False,
                  comps=[image_c("panel", GLASS, True)])
        page.comps.append(panel_animator(page, 0.94))
        page.add(txt("Title", title, 30, MUTED, True, MIDDLE_LEFT, TL, (36, -36), (700, 44), pivot=(0, 0.5),
                     wrap=False))
        row = page.add(ui("Items", BL, (0, 16), (len(items) * 170 + 40, 160), pivot=(0, 0)))
        for it in items:
            row.add(it)
        p.add(page)
        pages.append(page)
        per_page.append(items)
    side = p.add(ui("Actions", BR, (-40, 40), (360, 400), pivot=(1, 0)))
    nxt = side.add(button("NextButton", "NEXT", [cz("NextPanel")], "primary", B, (0, 60), (360, 120),
                          icon="icon:next", fsize=50))
    buy = side.add(button("buyBtn", "500", [cz("Buy")], "primary", B, (0, 310), (360, 100), icon="icon:coin",
                          active=False, extra=[shake_animator()]))
    unlock = side.add(button("unlockBtn", "FREE", [cz("Unlock")], "secondary", B, (0, 200), (360, 96),
                             icon="icon:video", active=False))
    return p, {"panels": pages, "optionBtns": tabs, "rimBtns": per_page[0], "neonsBtns": per_page[1],
               "windowsBtns": per_page[2], "hornBtns": per_page[3], "buyBtn": buy, "unlockBtn": unlock}


def character_panel(src):
    """The open-world character choice, shown straight over the mode choice (no transition)."""
    p = Node("characterSelectionPanel", [stretch()], active=False)
    p.add(back_button([MM("CharacterSelectionBack")], TL, (90, -200)))
    p.add(txt("Title", "CHOOSE YOUR CHARACTER", 60, TEXT, True, MIDDLE_LEFT, TL, (170, -200), (900, 90), wrap=False,
              pivot=(0, 0.5)))
    p.add(icon_button("PrevCharacter", "chevron-left", [MM("characterSelection", -1)], "ghost", C, (-420, 0), 120))
    p.add(icon_button("NextCharacter", "chevron", [MM("characterSelection", 1)], "ghost", C, (420, 0), 120))
    bar = p.add(ui("Buttons", B, (0, 60), (1200, 130), pivot=(0.5, 0)))
    select = bar.add(button("characterSelectbtn", "SELECT", [MM("SelectCharacter")], "primary", C, (0, 0),
                            (420, 120), icon="icon:check", fsize=50))
    buy = bar.add(button("characterBuyBtn", "", [MM("BuyCharacter")], "primary", C, (-230, 0), (420, 120),
                         active=False))
    buy.add(img("Icon", "icon:coin", ON_ACCENT, L, (64, 0), (60, 60)))
    price = buy.add(txt("CharacterPointsText", "0", 52, ON_ACCENT, True, MIDDLE_CENTER, C, (36, 0), (300, 110),
                        wrap=False))
    ad = bar.add(button("cWatchAdToBuyBtn", "FREE", [], "secondary", C, (230, 0), (420, 120), icon="icon:video",
                        fsize=48, active=False))
    return p, {"characterSelectbtn": select, "characterBuyBtn": buy, "CharacterPointsText": price,
               "cWatchAdToBuyBtn": ad}
