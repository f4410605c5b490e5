"""The scene's shared materials, one object each under the "Materials" root. Everything
drawn in the city uses these, so objects of one mesh and material share one instanced
draw call."""

from scene import obj, comp

ROOT = "Materials"


def path(name):
    return f"{ROOT}/{name}"


def _mat(name, color, texture="", tiling=None, world=False, gloss=0.15, emission=None, transparent=False,
         double_sided=False, unlit=False):
    c = comp("Material", color=color, glossiness=gloss)
    if texture:
        c["texture"] = texture
    if tiling:
        c["tiling"] = tiling
    if world:
        c["worldUV"] = True
    if emission:
        c["emission"] = emission
    if transparent:
        c["transparent"] = True
    if double_sided:
        c["doubleSided"] = True
    if unlit:
        c["shader"] = 1
    return obj(name, [c])


def _sky(name, top, horizon, bottom, exponent):
    return obj(name, [comp("Material", shader=2, topColor=top, horizonColor=horizon, bottomColor=bottom,
                           exponent=exponent)])


FACADES = ["Facade0", "Facade1", "Facade2", "Facade3", "Facade4"]
AWNINGS = ["AwningRed", "AwningTeal", "AwningYellow", "AwningBlue"]
CAR_PAINTS = ["CarRed", "CarBlue", "CarWhite", "CarSilver", "CarGreen", "CarTaxi"]


def build(road_length):
    m = [
        _mat("Grass", "#6FB043", "Grass", [0.08, 0.08], True, 0.05),
        # Street segments all have the same length, so one material tiles their dashes.
        _mat("Road", "#FFFFFF", "Road", [1, round(road_length / 10.0, 3)], False, 0.1),
        _mat("Asphalt", "#FFFFFF", "Asphalt", [0.1, 0.1], True, 0.1),
        _mat("Crosswalk", "#FFFFFF", "Stripes", [3, 1], False, 0.1),
        _mat("StopLine", "#ECECEC", "", None, False, 0.1),
        _mat("Sidewalk", "#C9CCD1", "Noise", [0.25, 0.25], True, 0.05),
        _mat("Curb", "#9DA3AB", "", None, False, 0.1),
        _mat("Plaza", "#D8CBB3", "Checker", [0.5, 0.5], True, 0.05),
        _mat("Facade0", "#E9DCC9", "Windows", [1 / 3.0, 1 / 3.0], True),
        _mat("Facade1", "#B9C7D6", "Windows", [1 / 3.0, 1 / 3.0], True),
        _mat("Facade2", "#D98F6A", "Bricks", [0.5, 0.5], True),
        _mat("Facade3", "#F1F1EC", "Windows", [1 / 3.0, 1 / 3.0], True),
        _mat("Facade4", "#8FA7B8", "Windows", [1 / 3.0, 1 / 3.0], True, 0.5),
        _mat("Roof", "#6B7079", "Noise", [0.2, 0.2], True, 0.05),
        _mat("RoofUnit", "#A9AEB5", "", None, False, 0.3),
        _mat("AwningRed", "#D64545"),
        _mat("AwningTeal", "#2EC4B6"),
        _mat("AwningYellow", "#FFB627"),
        _mat("AwningBlue", "#3D6FD1"),
        _mat("Trunk", "#7A5230"),
        _mat("Leaves", "#3E8E41", "Noise", [1, 1], False, 0.05),
        _mat("Leaves2", "#5AA646", "Noise", [1, 1], False, 0.05),
        _mat("Hedge", "#2F7A3A", "Noise", [1, 1], False, 0.05),
        _mat("Water", "#3C7DBF", "", None, False, 0.9),
        # The plaza fountain's pool: rippled, and its ripples drift (ScrollMaterial).
        _mat("FountainWater", "#3C7DBF", "Noise", [3, 3], False, 0.9),
        _mat("LampPost", "#4A5058", "", None, False, 0.5),
        _mat("Lamp", "#FFF3C4", emission="#FFE9A8"),
        # Traffic signals: the lit lamps glow, the unlit ones are dark glass.
        _mat("SignalBody", "#22262C", "", None, False, 0.4),
        _mat("LampGreen", "#3CFF6E", emission="#2EE860"),
        _mat("LampYellow", "#FFD23C", emission="#F2B61E"),
        _mat("LampRed", "#FF3B3B", emission="#F02A2A"),
        _mat("LampOff", "#30343A", "", None, False, 0.8),
        # Bus stops and the fuel station.
        _mat("StopSign", "#2B7BD6", "", None, False, 0.3),
        _mat("ShelterGlass", "#9FC6E0", "", None, False, 0.9),
        _mat("ShelterFrame", "#3E5175", "", None, False, 0.5),
        _mat("Bench", "#A8743F"),
        _mat("StationRoof", "#F2F2F2", "", None, False, 0.4),
        _mat("StationRed", "#E0393E", "", None, False, 0.4),
        _mat("Pump", "#E6E9ED", "", None, False, 0.5),
        _mat("Hose", "#1E1F22"),
        # The glowing bay of the lit stop, seen through the city.
        _mat("StopZone", [1.0, 0.71, 0.15, 0.45], emission=[0.55, 0.38, 0.05, 1], transparent=True),
        _mat("FuelZone", [0.18, 0.77, 0.71, 0.45], emission=[0.05, 0.4, 0.36, 1], transparent=True),
        _mat("Arrow", [1.0, 0.84, 0.28, 0.9], emission=[0.9, 0.7, 0.2, 1], transparent=True),
        # Traffic cars.
        _mat("CarRed", "#C8333A", gloss=0.7),
        _mat("CarBlue", "#2F5FB3", gloss=0.7),
        _mat("CarWhite", "#EDEEF0", gloss=0.7),
        _mat("CarSilver", "#A7ADB5", gloss=0.8),
        _mat("CarGreen", "#3F8F5A", gloss=0.7),
        _mat("CarTaxi", "#F5C518", gloss=0.7),
        _mat("CarGlass", "#22384F", gloss=0.95),
        _mat("Tyre", "#26282C", gloss=0.1),
        _mat("HeadLamp", "#FFF6D8", emission="#BFB590"),
        _mat("TailLamp", "#B01E1E", emission="#601010"),
        _mat("Police", "#1E2E5C", gloss=0.7),
        _mat("Siren", "#3A7BFF", emission="#2A5BEF"),
        _mat("Cone", "#FF7A1A"),
        _mat("Barrier", "#F2F2F2", "Stripes", [2, 1]),
        # People: skin, hair and clothes.
        _mat("Skin1", "#F1C7A5"),
        _mat("Skin2", "#C68E62"),
        _mat("Skin3", "#8A5A3B"),
        _mat("Hair", "#2B1E16"),
        _mat("HairGrey", "#C9C9C9"),
        _mat("ClothSuit", "#2B3445"),
        _mat("ClothRed", "#C8423B"),
        _mat("ClothBlue", "#3E6FB8"),
        _mat("ClothGreen", "#4E8F4A"),
        _mat("ClothYellow", "#E8B339"),
        _mat("ClothPurple", "#7D4AA8"),
        _mat("ClothHiVis", "#F5D312", emission="#3A3000"),
        _mat("ClothJeans", "#34507A"),
        _mat("ClothBrown", "#6E5038"),
        _mat("Shoe", "#1D1D1F"),
        _mat("Backpack", "#D35F2E"),
        # Emoji faces above traffic cars.
        _mat("EmojiFace", "#FFD447", emission="#8A6A10"),
        _mat("EmojiAngry", "#FF5A5F", emission="#7A1A1C"),
        _mat("EmojiDark", "#1B2233", unlit=True),
        # Weather effects.
        _mat("Rain", [0.75, 0.82, 0.95, 0.6], transparent=True),
        # Skies, one per weather.
        _sky("SkyClear", "#3B78D0", "#CFE6F7", "#9AA3AD", 2.2),
        _sky("SkyOvercast", "#7D8794", "#C3C8CE", "#8C9096", 1.2),
        _sky("SkyRain", "#4E5866", "#8E98A4", "#5E646C", 1.0),
        _sky("SkyStorm", "#1E2430", "#4C5563", "#2A2F37", 0.9),
        _sky("SkyDusk", "#2E3A78", "#F29A5B", "#5B4A5E", 1.6),
    ]
    return obj(ROOT, children=m)
