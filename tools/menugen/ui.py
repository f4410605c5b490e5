"""UI builders for the menu (layout units of the 1920 x 1080 reference canvas, y up).

Colours are the game's one scheme (runtime/render/Theme.h); sprites are the renderer's
procedural ones (runtime/render/Sprites.h)."""

from nodes import Node, bind, NO_ARG

# Theme colours.
BACKGROUND = "#141A28"
PANEL = "#1F2A40"
RAISED = "#2B3A57"
LINE = "#3E5175"
ACCENT = "#FFB627"
ACCENT_DARK = "#D99414"
TEAL = "#2EC4B6"
SUCCESS = "#4CD964"
DANGER = "#FF5A5F"
COIN = "#FFD447"
TEXT = "#FFFFFF"
MUTED = "#AEB9D1"
ON_ACCENT = "#1B2233"
DISABLED = "#596579"
SCRIM = [0.05, 0.07, 0.11, 0.72]
SCRIM_LIGHT = [0.05, 0.07, 0.11, 0.45]
GLASS = [0.12, 0.16, 0.25, 0.86]
CLEAR = [0, 0, 0, 0]

# Text alignments (runtime/ui/Text.h).
UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT = 0, 1, 2
MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 3, 4, 5
LOWER_LEFT, LOWER_CENTER, LOWER_RIGHT = 6, 7, 8

# Anchors.
C, T, B, L, R = (0.5, 0.5), (0.5, 1), (0.5, 0), (0, 0.5), (1, 0.5)
TL, TR, BL, BR = (0, 1), (1, 1), (0, 0), (1, 0)

# Image fill methods.
HORIZONTAL, VERTICAL, RADIAL = 0, 1, 2

# Panel in/out: the menu waits for clips whose names end in "IN".
PANEL_IN_SECONDS = 0.3


def rect(anchor=C, pos=(0, 0), size=(100, 100), pivot=None):
    """`pos` places the object's centre (or its `pivot`) relative to the anchor point."""
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot else (0.5, 0.5)), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": [-2 * inset, -2 * inset]}


def image_c(sprite="", color=TEXT, raycast=True, **extra):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text_c(s, size=36, color=TEXT, bold=False, align=MIDDLE_CENTER, wrap=True):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}
    if bold:
        c["bold"] = True
    if not wrap:
        c["wrap"] = False
    return c


def ui(name, anchor=C, pos=(0, 0), size=(100, 100), pivot=None, comps=(), children=(), active=None, rot=None,
       scale=None, fill=False, inset=0):
    r = stretch(inset) if fill else rect(anchor, pos, size, pivot)
    return Node(name, [r] + list(comps), children, active=active, rot=rot, scale=scale)


def img(name, sprite="", color=TEXT, anchor=C, pos=(0, 0), size=(100, 100), raycast=False, active=None,
        children=(), fill=False, inset=0, pivot=None, rot=None, **extra):
    return ui(name, anchor, pos, size, pivot, [image_c(sprite, color, raycast, **extra)], children, active=active,
              fill=fill, inset=inset, rot=rot)


def picture_c(picture):
    """A multi-colour picture of the sprite generator ("flag:jp", "avatar:rookie"): it
    stacks its layers on the object's Image and on children made for them."""
    return {"type": "SpritePicture", "picture": picture}


def pic(name, picture, anchor=C, pos=(0, 0), size=(100, 100), raycast=False, active=None, children=(), pivot=None):
    """An image showing a multi-colour picture (give it the picture's aspect: 3:2 flags)."""
    return ui(name, anchor, pos, size, pivot, [image_c("", TEXT, raycast), picture_c(picture)], children,
              active=active)


def txt(name, s, fsize=36, color=TEXT, bold=False, align=MIDDLE_CENTER, anchor=C, pos=(0, 0), size=(400, 60),
        active=None, wrap=True, fill=False, pivot=None):
    return ui(name, anchor, pos, size, pivot, [text_c(s, fsize, color, bold, align, wrap)], active=active, fill=fill)


STYLES = {
    # background, label colour
    "primary": (ACCENT, ON_ACCENT),
    "secondary": (TEAL, ON_ACCENT),
    "raised": (RAISED, TEXT),
    "danger": (DANGER, TEXT),
    "success": (SUCCESS, ON_ACCENT),
    "ghost": (LINE, TEXT),
}


def button_c(binds=()):
    c = {"type": "Button", "targetGraphic": ".", "pressedColor": [0.78, 0.78, 0.78, 1],
         "disabledColor": [0.55, 0.55, 0.6, 0.55]}
    if binds:
        c["onClick"] = list(binds)
    return c


def button(name, label, binds=(), style="primary", anchor=C, pos=(0, 0), size=(360, 110), icon=None, fsize=44,
           sprite="rounded", active=None, extra=(), children=(), icon_size=None, label_color=None):
    """A button: its own image is the background (picture 0), then an optional icon
    (picture 1) and its label."""
    bg, fg = STYLES[style]
    comps = [image_c(sprite, bg, True), button_c(binds)] + list(extra)
    b = ui(name, anchor, pos, size, comps=comps, active=active)
    w, h = size
    if icon:
        isz = icon_size or int(h * 0.5)
        if label:
            b.add(img("Icon", icon, label_color or fg, L, (int(h * 0.32) + isz // 2, 0), (isz, isz)))
        else:
            b.add(img("Icon", icon, label_color or fg, C, (0, 0), (isz, isz)))
    if label:
        off = (int(h * 0.32) + (icon_size or int(h * 0.5))) // 2 if icon else 0
        b.add(txt("Label", label, fsize, label_color or fg, True, MIDDLE_CENTER, C, (off, 0), (w - 2 * abs(off) - 24, h),
                  wrap=False))
    for c in children:
        b.add(c)
    return b


def icon_button(name, sprite, binds=(), style="raised", anchor=C, pos=(0, 0), size=110, caption=None, active=None,
                children=()):
    """A round icon button, with an optional caption under it."""
    bg, fg = STYLES[style]
    b = ui(name, anchor, pos, (size, size), (0.5, 0.5), comps=[image_c("circle", bg, True), button_c(binds)],
           active=active)
    b.add(img("Icon", sprite, fg, C, (0, 0), (int(size * 0.5), int(size * 0.5))))
    if caption:
        b.add(txt("Caption", caption, 26, MUTED, True, MIDDLE_CENTER, B, (0, -24), (size + 80, 36), wrap=False))
    for c in children:
        b.add(c)
    return b


def back_button(binds, anchor=TL, pos=(60, -60)):
    return icon_button("BackButton", "icon:back", binds, "ghost", anchor, pos, 96)


def panel_animator(target, off_scale=0.92):
    """The panel's in/out motion: `target` grows in when "in" turns true and shrinks out."""
    return {"type": "Animator",
            "motions": [{"parameter": "in", "target": target, "property": "localScale",
                         "off": [off_scale, off_scale, 1], "on": [1, 1, 1], "duration": 0.25}],
            "clips": [{"name": "panelIN", "length": PANEL_IN_SECONDS}, {"name": "panelOUT", "length": 0.5}]}


def shake_animator(target="."):
    """The alert shake: a quick swell while "shake" is true."""
    return {"type": "Animator",
            "motions": [{"parameter": "shake", "target": target, "property": "localScale", "off": [1, 1, 1],
                         "on": [1.08, 1.08, 1], "duration": 0.12},
                        {"parameter": "shake", "target": target, "property": "localEuler", "off": [0, 0, 0],
                         "on": [0, 0, 3], "duration": 0.08}],
            "clips": [{"name": "shake", "length": 0.5}]}


def shine_c(play=False):
    return {"type": "ShineEffect", "duration": 0.9, "interval": 2.2, "playOnEnable": play}


def menu_panel(name, title=None, card_size=(1400, 820), scrim=SCRIM, card=True, card_pos=(0, -50),
               subtitle=None):
    """One of the menu's switchable panels. With a card: a scrim over the showroom and a
    centred dialog card (returned second) that grows in; without: the panel itself grows
    in over the 3D view."""
    p = Node(name, [stretch()], active=False)
    if not card:
        p.comps.append(panel_animator(p, 0.97))
        return p, p
    if scrim:
        p.add(img("Scrim", "", scrim, fill=True, raycast=True))
    c = p.add(img("Card", "panel", PANEL, C, card_pos, card_size, raycast=True))
    p.comps.append(panel_animator(c))
    if title:
        c.add(txt("Title", title, 60, TEXT, True, MIDDLE_CENTER, T, (0, -70), (card_size[0] - 300, 90), wrap=False))
    if subtitle:
        c.add(txt("Subtitle", subtitle, 32, MUTED, False, MIDDLE_CENTER, T, (0, -132), (card_size[0] - 200, 50)))
    return p, c
