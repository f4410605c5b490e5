#!/usr/bin/env python3
"""Writes the main-menu scene (content/scenes/Menu.json) from the compact source beside
this file (menu.src.json) and the builders in this folder.

    python3 tools/menugen/menugen.py          # writes content/scenes/Menu.json
    python3 tools/menugen/menugen.py --check  # regenerates into a temporary folder and
                                              # fails, naming the file, when content/ differs

The JSON is what the game loads; edit the source and the builders, then run this."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

import gencheck  # noqa: E402

from nodes import Node, MM, bind  # noqa: E402
from ui import *  # noqa: E402,F401,F403
import world  # noqa: E402
import panels_home as home  # noqa: E402
import panels_profile as profile  # noqa: E402
import panels_garage as garage  # noqa: E402
import panels_play as play  # noqa: E402

CANVAS = "MenuCanvas"
PANELS = CANVAS + "/Panels"
PANEL_NAMES = ["namePanel", "avatarPanel", "countryPanel", "exitPanel", "mainMenu", "settingsPanel", "garagePanel",
               "view360", "customizationPanel", "dailyRewardPanel", "weatherSelection", "modeSelection",
               "careerLevelSelection", "spinPanel", "storePanel", "speedoPanel", "companyPanel", "selectedPanel",
               "privacyPanel", "yourDataPanel", "welcomePanlel", "licencePanel"]
BUS_COLOURS = ["#F2B134", "#3A86FF", "#E63946", "#2A9D8F", "#8338EC", "#FB5607", "#06A77D", "#5B8DEF", "#D4AF37"]


def load_source():
    with open(os.path.join(HERE, "menu.src.json")) as f:
        src = json.load(f)
    with open(os.path.join(ROOT, src["careerSource"])) as f:
        career = json.load(f)
    # One level button per career level, in level order.
    src["levelStops"] = [len(level["stops"]) for level in career["levels"]]
    return src


def intro_overlay(cut):
    """Letterbox bars, the titles the timeline switches on and off, and the skip button."""
    canvas = cut.add(Node("IntroCanvas", [{"type": "Canvas", "sortOrder": 5}]))
    canvas.add(img("BarTop", "", "#000000", T, (0, 0), (1920, 110), pivot=(0.5, 1), raycast=False))
    canvas.add(img("BarBottom", "", "#000000", B, (0, 0), (1920, 110), pivot=(0.5, 0), raycast=False))
    title = canvas.add(ui("Title", C, (0, 60), (1400, 300), active=False))
    title.add(img("Glow", "glow", [0.05, 0.07, 0.11, 0.55], C, (0, 0), (1300, 360)))
    title.add(txt("Name", "BUSWAY", 170, ACCENT, True, MIDDLE_CENTER, C, (0, 30), (1300, 200), wrap=False))
    title.add(txt("Tag", "CITY BUS DRIVER", 50, TEXT, True, MIDDLE_CENTER, C, (0, -90), (1000, 70), wrap=False))
    line1 = canvas.add(txt("Line1", "EVERY CITY NEEDS ITS DRIVERS", 56, TEXT, True, MIDDLE_CENTER, B, (0, 170),
                           (1600, 80), active=False, wrap=False))
    line2 = canvas.add(txt("Line2", "THE BUSES ROLL OUT AT DAWN", 56, TEXT, True, MIDDLE_CENTER, B, (0, 170),
                           (1600, 80), active=False, wrap=False))
    line3 = canvas.add(txt("Line3", "YOUR SHIFT STARTS NOW", 64, ACCENT, True, MIDDLE_CENTER, B, (0, 170),
                           (1600, 90), active=False, wrap=False))
    skip = canvas.add(button("SkipButton", "SKIP", [], "ghost", BR, (-160, 170), (240, 90), icon="icon:next",
                             fsize=40))
    badge = skip.add(img("SkipImageAd", "circle", TEAL, TR, (0, 0), (56, 56)))
    badge.add(img("Icon", "icon:video", ON_ACCENT, C, (0, 0), (30, 30)))
    spans = [(title, 1.0, 7.0), (line1, 8.0, 14.0), (line2, 21.5, 27.5), (line3, 42.0, 47.5)]
    return skip, badge, [{"target": n, "start": a, "end": b} for n, a, b in spans]


def build():
    src = load_source()
    P = {name: f"{PANELS}/{name}" for name in PANEL_NAMES}
    M = world.make_materials()
    night, day = [], []
    env, ground, waters = world.environment(M, night, day)
    room, spawn, cars, rig, chars_root, characters = world.showroom(M, src["characters"])
    booth = world.phone_booth(M)
    depot, depot_lights = world.depot(M)
    night.append(depot_lights)
    cut, intro_cam, hero, others = world.intro(M, depot)
    skip, skip_badge, spans = intro_overlay(cut)
    timeline = next(c for c in cut.comps if c["type"] == "TimelinePlayer")
    timeline["activations"] = spans
    cut.comps.insert(0, {"type": "MMCutScene", "myBus": hero, "buses": others, "SkipButton": skip,
                         "SkipImageAd": skip_badge})

    # --- The user interface.
    canvas = Node(CANVAS, [{"type": "Canvas", "sortOrder": 0}])
    # The drag surface under everything: drags turn the camera in the 360 view and open
    # it from the garage.
    canvas.add(img("DragSurface", "", CLEAR, fill=True, raycast=True)).comps.append({"type": "CameraDrag"})
    panels_root = canvas.add(Node("Panels", [stretch()]))
    card = home.player_card(src["avatars"])
    main, free, daily_dot = home.main_menu(P)
    settings, graphics, controls, sliders = home.settings_panel(P, src)
    name_p, name_bar, age_bar, genders = profile.name_panel(P)
    avatar_p, avatars = profile.avatar_panel(src)
    country_p, countries = profile.country_panel(src)
    garage_p, gar = garage.garage_panel(P, src, BUS_COLOURS)
    custom_p, cust = garage.customization_panel(P, src)
    weather_p, weather_badges = play.weather_panel(P, src)
    level_p, levels = play.level_panel(P, src["levelStops"])
    company_p, companies = profile.company_panel(P, src)
    speedo_p, speedo = profile.speedo_panel()
    built = {
        "namePanel": name_p, "avatarPanel": avatar_p, "countryPanel": country_p, "exitPanel": home.exit_panel(P),
        "mainMenu": main, "settingsPanel": settings, "garagePanel": garage_p, "view360": garage.view360_panel(P),
        "customizationPanel": custom_p, "dailyRewardPanel": play.daily_panel(P, src, daily_dot), "weatherSelection": weather_p,
        "modeSelection": play.mode_panel(P, src), "careerLevelSelection": level_p,
        "spinPanel": play.spin_panel(P, src), "storePanel": play.store_panel(P, src),
        "speedoPanel": speedo_p, "companyPanel": company_p,
        "selectedPanel": profile.selected_panel(P, src), "privacyPanel": home.privacy_panel(P),
        "yourDataPanel": profile.your_data_panel(P, src), "welcomePanlel": profile.welcome_panel(src),
        "licencePanel": profile.licence_panel(src),
    }
    for name in PANEL_NAMES:
        panels_root.add(built[name])
        assert built[name].path == P[name], (built[name].path, P[name])
    chars_p, chars = garage.character_panel(src)
    canvas.add(chars_p)
    canvas.add(card)
    store_holder, store_button = home.store_entry(P)
    canvas.add(store_holder)
    bar, coin_text = home.coin_bar()
    canvas.add(bar)
    purchase = canvas.add(home.toast("purchaseText", "PURCHASED!", SUCCESS, "icon:check"))
    no_coins = canvas.add(home.toast("noCoinText", "NOT ENOUGH COINS", DANGER, "icon:coin"))
    blocker = canvas.add(img("uiBlocker", "", CLEAR, fill=True, raycast=True, active=False))
    canvas.add(home.reward_popup())

    # --- The controller and its customiser.
    mats = "BusMaterials/"
    manager = Node("MenuManager")
    manager.comp("MenuManager", **{name: built[name] for name in PANEL_NAMES},
                 smallPanel=main.child("smallPanel"), uiBlocker=blocker, coinBar=bar, coinText=coin_text,
                 careerLevels=levels, Cars=cars, carsScroll=gar["carsScroll"], spawn=spawn,
                 specsUI=gar["specsUI"], specsText=gar["specsText"], graphics=graphics, controls=controls,
                 soundSlider=sliders["sound"], musicSlider=sliders["music"], buy=gar["buy"], BusbuyAD=gar["BusbuyAD"],
                 customizeBtn=gar["customizeBtn"], next=gar["next"], locked=gar["locked"], purchaseText=purchase,
                 noCoinText=no_coins, getfreeCoins=free, camWithTouch=rig, canvas=canvas, avatars=avatars,
                 mmAvatars=[a[1] for a in src["avatars"]], licAvatars=[a[1] for a in src["avatars"]],
                 countries=countries, genders=genders, companies=companies, nameBar=name_bar, ageBar=age_bar,
                 cardParent=card, storeBtn=store_holder, carWindow=mats + "carWindow", carGlow=mats + "carGlow",
                 SpinBuuton=main.child("Rewards").child("SpinBuuton"), StoreBuuton=store_button,
                 characterDataToggle=chars_root, characterSelectionPanel=chars_p, characters=characters,
                 charactersPrices=[c[1] for c in src["characters"]], **chars)
    manager.comps.append(speedo)
    manager.comp("myCustomizer", camWithTouch=rig, windowColors=src["windowColours"],
                 neonColors=src["neonColours"], **cust)

    # --- The menu's day or night look: applied a second into every visit, alternating.
    look = Node("MenuWeather")
    look.comp("WeatherMM", ground=ground, wotirs=waters, sunnySky=M.by_name["SkyDay"],
              sunnyAmbient=[0.58, 0.62, 0.70, 1], sunnyTexture=M.by_name["GrassDay"], sunnyWotir=M.by_name["WaterDay"],
              dayObjects=day, nightSky=M.by_name["SkyNight"], nightAmbient=[0.3, 0.34, 0.48, 1],
              nightTexture=M.by_name["GrassNight"], nightWotir=M.by_name["WaterNight"], nightObjects=night,
              AdImages=weather_badges)
    look.comp("TimelinePlayer", playOnAwake=True, duration=0.2,
              signals=[{"time": 0.05, "onReached": [bind("WeatherMM", "UpdateWeatherReward")]}])

    roots = [M.root, env, room, booth, cut, canvas, manager, look]
    for r in roots:
        check_buttons(r)
    return {"objects": [r.to_json() for r in roots]}


# Buttons whose click the game wires in code when their controller wakes; a scene
# binding as well would run the operation twice.
CODE_BOUND = {"SkipButton": "MMCutScene.SkipFun", "claimBtn": "DailyReward.ClaimDaily / MMReward",
              "cWatchAdToBuyBtn": "MenuManager.ShowCharacterRewardedAd"}


def check_buttons(node):
    """Every button is bound to its operation by name, or wired by code (CODE_BOUND)."""
    for c in node.comps:
        if c.get("type") == "Button" and not c.get("onClick") and node.name not in CODE_BOUND:
            sys.exit(f"menugen: button {node.path} is bound to nothing")
    for child in node.children:
        check_buttons(child)


HEADER = ("Main menu scene, written by tools/menugen/menugen.py from tools/menugen/menu.src.json: "
          "edit those and run the tool instead of editing this file.")


def generate(content):
    """Writes the menu scene under the content folder `content`; returns its path."""
    doc = build()
    out = os.path.join(content, "scenes", "Menu.json")
    text = "// " + HEADER + "\n" + json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write(text)
    return out, text


def main():
    content = os.path.join(ROOT, "content")
    if "--check" in sys.argv:
        gencheck.check(generate, content, "tools/menugen/menugen.py")
        return
    out, text = generate(content)
    print(f"wrote {os.path.relpath(out, ROOT)} ({len(text) // 1024} KiB)")


if __name__ == "__main__":
    main()
