"""Small builders for UI objects in scene data (layout units of a 1920 x 1080 canvas)."""

from scene import obj, comp

# The game's colours (runtime/render/Theme.h).
BACKGROUND = "#141A28"
PANEL = "#1F2A40"
PANEL_RAISED = "#2B3A57"
PANEL_LINE = "#3E5175"
ACCENT = "#FFB627"
SECONDARY = "#2EC4B6"
SUCCESS = "#4CD964"
DANGER = "#FF5A5F"
COIN = "#FFD447"
TEXT = "#FFFFFF"
TEXT_MUTED = "#AEB9D1"
TEXT_ON_ACCENT = "#1B2233"
SCRIM = [0.05, 0.07, 0.11, 0.72]
GLASS = [0.12, 0.16, 0.25, 0.82]

# Text alignments.
UPPER_LEFT, UPPER_CENTER, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 0, 1, 3, 4, 5


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor),
                pivot=list(pivot if pivot else anchor), anchoredPosition=list(pos), sizeDelta=list(size))


def stretch(inset=0):
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0],
                sizeDelta=[-2 * inset, -2 * inset])


def image(sprite="", color=TEXT, raycast=True, **extra):
    c = comp("Image", color=color, **extra)
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(s, size=36, color=TEXT, bold=False, align=MIDDLE_CENTER):
    c = comp("Text", text=s, fontSize=size, color=color, alignment=align, raycastTarget=False)
    if bold:
        c["bold"] = True
    return c


def node(name, r, comps=(), children=(), active=None):
    return obj(name, [r] + list(comps), children=list(children) or None, active=active)


def label(name, s, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 60), fsize=36, color=TEXT, bold=False,
          align=MIDDLE_CENTER, active=None, pivot=(0.5, 0.5)):
    """A text whose `pos` is its centre (or the `pivot` given) from the anchor."""
    return node(name, rect(anchor, pos, size, pivot), [text(s, fsize, color, bold, align)], active=active)


def icon(name, sprite, anchor=(0.5, 0.5), pos=(0, 0), size=(56, 56), color=TEXT, active=None):
    """A picture centred at `pos` from the anchor."""
    return node(name, rect(anchor, pos, size, (0.5, 0.5)), [image(sprite, color, raycast=False)], active=active)


def binding(target, method, arg=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, r, bindings, sprite="rounded", color=ACCENT, children=(), active=None, interactable=True):
    comps = [image(sprite, color), comp("Button", onClick=list(bindings))]
    if not interactable:
        comps[1]["interactable"] = False
    return node(name, r, comps, children, active)


def text_button(name, r, caption, bindings, color=ACCENT, fg=TEXT_ON_ACCENT, icon_sprite=None, fsize=40,
                extra=(), active=None, sprite="rounded"):
    kids = []
    w = r["sizeDelta"][0]
    if icon_sprite:
        kids.append(icon("Icon", icon_sprite, (0, 0.5), (62, 0), (56, 56), fg))
        kids.append(label("Text", caption, (0, 0.5), (108, 0), (w - 124, 80), fsize, fg, True, MIDDLE_LEFT,
                          pivot=(0, 0.5)))
    else:
        kids.append(node("Text", stretch(), [text(caption, fsize, fg, True)]))
    kids += list(extra)
    return button(name, r, bindings, sprite, color, kids, active)


def round_button(name, r, sprite_icon, bindings, color=GLASS, fg=TEXT, extra=(), active=None, icon_size=60):
    kids = [icon("Icon", sprite_icon, size=(icon_size, icon_size), color=fg)] + list(extra)
    return button(name, r, bindings, "circle", color, kids, active)


def badge(name="AdBadge", anchor=(1, 1), pos=(-6, -6), active=True):
    """The small video badge on buttons that show an advertisement first."""
    return node(name, rect(anchor, pos, (52, 52)), [image("circle", DANGER, raycast=False)],
                [icon("Icon", "icon:video", size=(30, 30))], active=active)


def slider(name, r, bindings, value=1.0, color=SECONDARY):
    fill = node("Fill", stretch(), [image("pill", color, raycast=False)])
    handle = node("Handle", rect((0, 0.5), (0, 0), (58, 58)), [image("circle", TEXT)])
    return node(name, r, [image("pill", PANEL_LINE),
                          comp("Slider", fillRect="./FillArea/Fill", handleRect="./HandleArea/Handle",
                               targetGraphic="./HandleArea/Handle", value=value, onValueChanged=list(bindings))],
                [node("FillArea", stretch(), children=[fill]), node("HandleArea", stretch(), children=[handle])])
