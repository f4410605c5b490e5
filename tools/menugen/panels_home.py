"""The main menu's home screens: the coin bar, the player card, the main menu with its
store entry, settings, exit and privacy, the reward pop-up and the toasts."""

from nodes import Node, MM, bind
from ui import *  # noqa: F401,F403 (the builders and the theme)


def coin_bar():
    bar = ui("coinBar", TR, (-40, -150), (330, 92), pivot=TR, comps=[image_c("pill", GLASS, True)])
    bar.comps.append(panel_animator(bar, 0.9))
    bar.add(img("CoinIcon", "icon:coin", COIN, L, (50, 0), (64, 64)))
    coin = bar.add(txt("coinText", "0", 50, COIN, True, MIDDLE_LEFT, L, (100, 0), (210, 80), wrap=False,
                       pivot=(0, 0.5)))
    coin.comps.append({"type": "TextCount"})
    return bar, coin


def player_card(avatars):
    """The card on the main menu: picture 1 the avatar, first text the name, second the age."""
    card = ui("cardParent", TL, (40, -150), (520, 150), pivot=TL, comps=[image_c("panel", GLASS, True)], active=False)
    card.add(pic("Avatar", avatars[0][1], L, (80, 0), (112, 112)))                 # picture 1
    card.add(img("AvatarRing", "ring-thin", RAISED, L, (80, 0), (124, 124)))
    card.add(txt("Name", "PlayerName", 44, TEXT, True, MIDDLE_LEFT, L, (160, 22), (340, 60), wrap=False,
                 pivot=(0, 0.5)))
    card.add(txt("Age", "0", 32, COIN, True, MIDDLE_LEFT, L, (240, -30), (120, 44), wrap=False, pivot=(0, 0.5)))
    card.add(txt("AgeLabel", "AGE", 28, MUTED, True, MIDDLE_LEFT, L, (160, -30), (80, 44), wrap=False,
                 pivot=(0, 0.5)))
    card.add(img("Badge", "icon:steering", MUTED, R, (-44, 36), (40, 40)))
    return card


def main_menu(P):
    """P: the panel table (name -> Node) for the buttons' targets."""
    m, _ = menu_panel("mainMenu", card=False)
    # Left column: the way into a level and the garage.
    left = m.add(ui("Actions", L, (60, -140), (520, 560), pivot=(0, 0.5)))
    left.add(button("PlayButton", "PLAY", [MM("EnableMenu", P["modeSelection"])], "primary", T, (0, -70),
                    (500, 140), icon="icon:play", fsize=64))
    left.add(button("GarageButton", "GARAGE",
                    [MM("EnableMenu", P["garagePanel"]), MM("MenuGarageButton")], "secondary", T, (0, -240),
                    (500, 110), icon="icon:bus", fsize=48))
    row = left.add(ui("Row", T, (0, -380), (500, 120)))
    for i, (name, sprite, binds, caption) in enumerate([
            ("SettingsButton", "icon:settings", [MM("EnableMenu", P["settingsPanel"]), MM("MenuSettingButton")],
             "SETTINGS"),
            ("CompanyButton", "icon:map", [MM("EnableMenu", P["companyPanel"])], "COMPANY"),
            ("PrivacyButton", "icon:info", [MM("EnableMenu", P["privacyPanel"])], "PRIVACY"),
            ("ExitButton", "icon:power", [MM("EnableMenu", P["exitPanel"])], "EXIT")]):
        row.add(icon_button(name, sprite, binds, "raised", L, (55 + i * 130, 10), 100, caption))

    # Right column: the rewards.
    right = m.add(ui("Rewards", R, (-40, 40), (300, 420), pivot=(1, 0.5)))
    # The red dot says a reward is due: the daily reward shows and hides it.
    dot = img("Dot", "circle", DANGER, TR, (-16, -16), (24, 24), active=False)
    right.add(button("DailyButton", "DAILY", [MM("EnableMenu", P["dailyRewardPanel"])], "raised", T, (0, -50),
                     (300, 100), icon="icon:gift", fsize=40, label_color=TEXT, children=[dot]))
    right.add(button("SpinBuuton", "SPIN", [MM("EnableMenu", P["spinPanel"])], "raised", T, (0, -170), (300, 100),
                     icon="icon:wheel", fsize=40))
    free = right.add(button("getfreeCoins", "FREE 500", [MM("MenuCoinRewardAsk")], "success", T, (0, -290),
                            (300, 100), icon="icon:video", fsize=38, extra=[shine_c()]))
    next(c for c in free.comps if c["type"] == "Button")["interactable"] = False  # the menu enables it once the main menu shows
    # Share and rate, small, bottom right.
    social = m.add(ui("Social", BR, (-40, 40), (400, 120), pivot=(1, 0)))
    for i, (name, sprite, op, caption) in enumerate([("RateButton", "icon:star", "RateUs", "RATE US"),
                                                     ("ShareButton", "icon:heart", "ShareGame", "SHARE"),
                                                     ("MoreButton", "icon:gamepad", "MoreGames", "MORE")]):
        social.add(icon_button(name, sprite, [MM(op)], "ghost", R, (-50 - i * 130, 20), 84, caption))
    # The profile shortcut: disabled until the first career level has been played.
    small = m.add(ui("smallPanel", TL, (40, -315), (300, 70), pivot=TL))
    small.add(button("EditProfile", "EDIT PROFILE", [MM("EnableMenu", P["privacyPanel"])], "ghost", C, (0, 0),
                     (300, 66), icon="icon:user", fsize=28))
    return m, free, dot


def store_entry(P):
    """The store shortcut beside the main menu (shown only there), holding the store
    button that the remote flag shows or hides."""
    holder = ui("storeBtn", R, (-40, -160), (300, 100), pivot=(1, 0.5), active=False)
    b = holder.add(button("StoreBuuton", "STORE", [MM("EnableMenu", P["storePanel"])], "raised", C, (0, 0),
                          (300, 100), icon="icon:cart", fsize=40))
    return holder, b


def settings_panel(P, src):
    p, card = menu_panel("settingsPanel", "SETTINGS", (1320, 860))
    card.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (80, -70)))
    card.add(txt("GraphicsTitle", "GRAPHICS", 32, MUTED, True, MIDDLE_LEFT, T, (-560, -185), (300, 50),
                 pivot=(0, 0.5)))
    graphics = []
    for i, name in enumerate(src["graphics"]):
        b = ui(f"Graphics{i}", T, (-330 + i * 330, -260), (300, 90),
               comps=[image_c("rounded", RAISED, True), button_c([MM("GraphicsSelect", i)])])
        b.add(img("Selected", "outline", ACCENT, C, (0, 0), (312, 102), active=i == 0))
        b.add(txt("Label", name, 38, TEXT, True, MIDDLE_CENTER, C, (0, 0), (280, 80), wrap=False))
        card.add(b)
        graphics.append(b)
    card.add(txt("ControlsTitle", "STEERING", 32, MUTED, True, MIDDLE_LEFT, T, (-560, -345), (300, 50),
                 pivot=(0, 0.5)))
    # Built like the graphics buttons: picture 1 of each is its selection mark.
    controls = []
    for i, (name, sprite) in enumerate(src["controls"]):
        b = ui(f"Controls{i}", T, (-330 + i * 330, -420), (300, 90),
               comps=[image_c("rounded", RAISED, True), button_c([MM("ControlsSelect", i)])])
        b.add(img("Selected", "outline", ACCENT, C, (0, 0), (312, 102), active=i == 0))
        b.add(img("Icon", sprite, TEXT, C, (-105, 0), (48, 48)))
        b.add(txt("Label", name, 34, TEXT, True, MIDDLE_CENTER, C, (25, 0), (210, 80), wrap=False))
        card.add(b)
        controls.append(b)
    sliders = {}
    for row, (key, label, sprite, op, y) in enumerate([("music", "MUSIC", "icon:music", "MusicBar", -540),
                                                      ("sound", "SOUND", "icon:sound", "SoundBar", -640)]):
        card.add(txt(label + "Label", label, 36, TEXT, True, MIDDLE_LEFT, T, (-560, y), (220, 60), pivot=(0, 0.5)))
        level = card.add(img(label + "Level", sprite, MUTED, T, (520, y), (64, 64)))
        fill_icon = level.add(img("Fill", sprite, TEAL, C, (0, 0), (64, 64), fillMethod=VERTICAL, fillAmount=1))
        s = card.add(ui(key + "Slider", T, (80, y), (700, 44)))
        s.add(img("Background", "pill", LINE, C, (0, 0), (700, 24), raycast=True))
        area = s.add(ui("FillArea", fill=True, inset=0))
        # The slider stretches the fill and the handle over its height: sizes are deltas.
        fill = area.add(ui("Fill", comps=[image_c("pill", TEAL, False)], fill=True))
        fill.comps[0]["sizeDelta"] = [0, -20]
        harea = s.add(ui("HandleArea", fill=True))
        handle = harea.add(img("Handle", "circle", TEXT, C, (0, 0), (56, 12)))
        s.comps.append({"type": "Slider", "fillRect": fill, "handleRect": handle, "minValue": 0, "maxValue": 1,
                        "value": 1, "onValueChanged": [MM(op, fill_icon)]})
        sliders[key] = s
    card.add(fps_toggle())
    card.add(button("DefaultsButton", "DEFAULTS", [MM("AudioDefaults")], "ghost", B, (-220, 80), (380, 100),
                    fsize=38))
    card.add(button("SaveButton", "SAVE", [MM("SaveSetting")], "primary", B, (220, 80), (380, 100), icon="icon:check",
                    fsize=44))
    return p, graphics, controls, sliders


def fps_toggle():
    """SHOW FPS: switches the frame-rate read-out (kept under the player setting
    "ShowFps"); the toggle shows the stored choice when the panel opens."""
    t = ui("FpsToggle", TR, (-90, -168), (300, 64), pivot=(1, 0.5),
           comps=[image_c("rounded", RAISED, True)])
    box = t.add(img("Box", "rounded", LINE, L, (40, 0), (44, 44)))
    box.add(img("Mark", "icon:check", ACCENT, C, (0, 0), (36, 36)))
    t.add(txt("Label", "SHOW FPS", 32, TEXT, True, MIDDLE_LEFT, L, (80, 0), (200, 60), pivot=(0, 0.5), wrap=False))
    t.comps.append({"type": "Toggle", "isOn": False, "graphic": "./Box/Mark",
                    "onValueChanged": [{"target": "FpsReadout", "method": "SetShowFps"}]})
    t.comps.append({"type": "FpsReadout", "toggle": "."})
    return t


def exit_panel(P):
    p, card = menu_panel("exitPanel", "LEAVING ALREADY?", (980, 520))
    card.add(txt("Message", "Your buses will wait for you in the garage.", 36, MUTED, False, MIDDLE_CENTER, C,
                 (0, 20), (800, 100)))
    card.add(button("StayButton", "STAY", [MM("EnableMenu", P["mainMenu"])], "primary", B, (-200, 90), (340, 100)))
    card.add(button("QuitButton", "QUIT", [MM("exitYes")], "ghost", B, (200, 90), (340, 100), icon="icon:power"))
    return p


def privacy_panel(P):
    """Privacy and data use; agreeing goes on to the profile (or the daily reward before
    the first level)."""
    p, card = menu_panel("privacyPanel", "PRIVACY", (1100, 700))
    card.add(back_button([MM("EnableMenu", P["mainMenu"])], TL, (80, -70)))
    card.add(img("ShieldBack", "circle", RAISED, T, (0, -230), (150, 150)))
    card.add(img("Shield", "icon:info", TEAL, T, (0, -230), (80, 80)))
    card.add(txt("Message", "We keep your driver profile on this device. Advertising partners may use an "
                 "advertising identifier to show you ads. Read our policy for the details.", 34, TEXT, False,
                 MIDDLE_CENTER, C, (0, -40), (900, 180)))
    card.add(button("PolicyButton", "READ POLICY", [MM("Privacy")], "ghost", B, (-230, 90), (400, 100),
                    icon="icon:info", fsize=36))
    card.add(button("AgreeButton", "I AGREE", [MM("specialfunc")], "primary", B, (230, 90), (400, 100),
                    icon="icon:check", fsize=40))
    return p


def reward_popup():
    """The menu's one reward pop-up (MMReward): the claim button is wired by code."""
    root = Node("RewardPopup", [stretch()])
    panel = root.add(Node("panel", [stretch()], active=False))
    panel.add(img("Scrim", "", SCRIM, fill=True, raycast=True))
    dialog = panel.add(img("Dialog", "panel", PANEL, C, (0, 0), (1000, 640), raycast=True))
    dialog.comps.append(panel_animator(dialog, 0.85))
    dialog.add(img("Glow", "glow", [1.0, 0.71, 0.15, 0.35], T, (0, -40), (520, 300)))
    dialog.add(img("IconBack", "circle", COIN, T, (0, -130), (150, 150)))
    dialog.add(img("Icon", "icon:gift", ON_ACCENT, T, (0, -130), (84, 84)))
    title = dialog.add(txt("titleTxt", "", 56, COIN, True, MIDDLE_CENTER, T, (0, -262), (880, 80), wrap=False))
    body = dialog.add(txt("bodyTxt", "", 38, TEXT, False, MIDDLE_CENTER, C, (0, -60), (860, 150)))
    claim = dialog.add(button("claimBtn", "", [], "primary", B, (0, 90), (420, 110), extra=[shine_c(True)]))
    claim.add(txt("Label", "", 46, ON_ACCENT, True, MIDDLE_CENTER, fill=True))
    root.comps.append({"type": "MMReward", "titleTxt": title, "bodyTxt": body, "claimBtn": claim, "panel": panel})
    return root


def toast(name, message, color, sprite):
    t = ui(name, T, (0, -170), (760, 96), comps=[image_c("pill", color, False)], active=False)
    t.add(img("Icon", sprite, ON_ACCENT, L, (60, 0), (52, 52)))
    t.add(txt("Label", message, 40, ON_ACCENT, True, MIDDLE_CENTER, C, (30, 0), (620, 90), wrap=False))
    return t
