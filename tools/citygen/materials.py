"""The scene's shared materials, one object each under the "Materials" root. Everything
drawn in the city uses these, so objects of one mesh and material share one instanced
draw call."""

from scene import obj, comp

ROOT = "Materials"


def path(name):
    return f"{ROOT}/{name}"


def material(name, color, texture="", tiling=None, world=False, gloss=0.15, emission=None, transparent=False,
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
        material("Grass", "#6FB043", "Grass", [0.08, 0.08], True, 0.05),
        # Street segments all have the same length, so one material tiles their dashes.
        material("Road", "#FFFFFF", "Road", [1, round(road_length / 10.0, 3)], False, 0.1),
        material("Asphalt", "#FFFFFF", "Asphalt", [0.1, 0.1], True, 0.1),
        material("Crosswalk", "#FFFFFF", "Stripes", [3, 1], False, 0.1),
        material("StopLine", "#ECECEC", "", None, False, 0.1),
        material("Sidewalk", "#C9CCD1", "Noise", [0.25, 0.25], True, 0.05),
        material("Curb", "#9DA3AB", "", None, False, 0.1),
        material("Plaza", "#D8CBB3", "Checker", [0.5, 0.5], True, 0.05),
        material("Facade0", "#E9DCC9", "Windows", [1 / 3.0, 1 / 3.0], True),
        material("Facade1", "#B9C7D6", "Windows", [1 / 3.0, 1 / 3.0], True),
        material("Facade2", "#D98F6A", "Bricks", [0.5, 0.5], True),
        material("Facade3", "#F1F1EC", "Windows", [1 / 3.0, 1 / 3.0], True),
        material("Facade4", "#8FA7B8", "Windows", [1 / 3.0, 1 / 3.0], True, 0.5),
        material("Roof", "#6B7079", "Noise", [0.2, 0.2], True, 0.05),
        material("RoofUnit", "#A9AEB5", "", None, False, 0.3),
        material("AwningRed", "#D64545"),
        material("AwningTeal", "#2EC4B6"),
        material("AwningYellow", "#FFB627"),
        material("AwningBlue", "#3D6FD1"),
        material("Trunk", "#7A5230"),
        material("Leaves", "#3E8E41", "Noise", [1, 1], False, 0.05),
        material("Leaves2", "#5AA646", "Noise", [1, 1], False, 0.05),
        material("Hedge", "#2F7A3A", "Noise", [1, 1], False, 0.05),
        material("Water", "#3C7DBF", "", None, False, 0.9),
        # The plaza fountain's pool: rippled, and its ripples drift (ScrollMaterial).
        material("FountainWater", "#3C7DBF", "Noise", [3, 3], False, 0.9),
        material("LampPost", "#4A5058", "", None, False, 0.5),
        material("Lamp", "#FFF3C4", emission="#FFE9A8"),
        # Traffic signals: the lit lamps glow, the unlit ones are dark glass.
        material("SignalBody", "#22262C", "", None, False, 0.4),
        material("LampGreen", "#3CFF6E", emission="#2EE860"),
        material("LampYellow", "#FFD23C", emission="#F2B61E"),
        material("LampRed", "#FF3B3B", emission="#F02A2A"),
        material("LampOff", "#30343A", "", None, False, 0.8),
        # Bus stops and the fuel station.
        material("StopSign", "#2B7BD6", "", None, False, 0.3),
        material("ShelterGlass", "#9FC6E0", "", None, False, 0.9),
        material("ShelterFrame", "#3E5175", "", None, False, 0.5),
        material("Bench", "#A8743F"),
        material("StationRoof", "#F2F2F2", "", None, False, 0.4),
        material("StationRed", "#E0393E", "", None, False, 0.4),
        material("Pump", "#E6E9ED", "", None, False, 0.5),
        material("Hose", "#1E1F22"),
        # The glowing bay of the lit stop, seen through the city.
        material("StopZone", [1.0, 0.71, 0.15, 0.45], emission=[0.55, 0.38, 0.05, 1], transparent=True),
        material("FuelZone", [0.18, 0.77, 0.71, 0.45], emission=[0.05, 0.4, 0.36, 1], transparent=True),
        material("Arrow", [1.0, 0.84, 0.28, 0.9], emission=[0.9, 0.7, 0.2, 1], transparent=True),
        # Traffic cars.
        material("CarRed", "#C8333A", gloss=0.7),
        material("CarBlue", "#2F5FB3", gloss=0.7),
        material("CarWhite", "#EDEEF0", gloss=0.7),
        material("CarSilver", "#A7ADB5", gloss=0.8),
        material("CarGreen", "#3F8F5A", gloss=0.7),
        material("CarTaxi", "#F5C518", gloss=0.7),
        material("CarGlass", "#22384F", gloss=0.95),
        material("Tyre", "#26282C", gloss=0.1),
        material("HeadLamp", "#FFF6D8", emission="#BFB590"),
        material("TailLamp", "#B01E1E", emission="#601010"),
        material("Police", "#1E2E5C", gloss=0.7),
        material("Siren", "#3A7BFF", emission="#2A5BEF"),
        material("Cone", "#FF7A1A"),
        material("Barrier", "#F2F2F2", "Stripes", [2, 1]),
        # People: skin, hair and clothes.
        material("Skin1", "#F1C7A5"),
        material("Skin2", "#C68E62"),
        material("Skin3", "#8A5A3B"),
        material("Hair", "#2B1E16"),
        material("HairGrey", "#C9C9C9"),
        material("ClothSuit", "#2B3445"),
        material("ClothRed", "#C8423B"),
        material("ClothBlue", "#3E6FB8"),
        material("ClothGreen", "#4E8F4A"),
        material("ClothYellow", "#E8B339"),
        material("ClothPurple", "#7D4AA8"),
        material("ClothHiVis", "#F5D312", emission="#3A3000"),
        material("ClothJeans", "#34507A"),
        material("ClothBrown", "#6E5038"),
        material("Shoe", "#1D1D1F"),
        material("Backpack", "#D35F2E"),
        # Emoji faces above traffic cars.
        material("EmojiFace", "#FFD447", emission="#8A6A10"),
        material("EmojiAngry", "#FF5A5F", emission="#7A1A1C"),
        material("EmojiDark", "#1B2233", unlit=True),
        # Weather effects.
        material("Rain", [0.75, 0.82, 0.95, 0.6], transparent=True),
        # Skies, one per weather.
        _sky("SkyClear", "#3B78D0", "#CFE6F7", "#9AA3AD", 2.2),
        _sky("SkyOvercast", "#7D8794", "#C3C8CE", "#8C9096", 1.2),
        _sky("SkyRain", "#4E5866", "#8E98A4", "#5E646C", 1.0),
        _sky("SkyStorm", "#1E2430", "#4C5563", "#2A2F37", 0.9),
        _sky("SkyDusk", "#2E3A78", "#F29A5B", "#5B4A5E", 1.6),
    ]
    return obj(ROOT, children=m)
