#!/usr/bin/env python3
"""Writes the career scene (content/scenes/Career.json) and its prefabs
(content/prefabs/career/) from the compact source beside this file (career.src.json).
The game loads only the written files; run this again after changing the source or the
generator:

    python3 tools/citygen/citygen.py [--content DIR]
    python3 tools/citygen/citygen.py --check  # regenerates into a temporary folder and
                                              # fails, naming the file, when content/ differs

It checks the level data as it goes (every leg's minimap route unique and along the
level's streets, passenger counts within the pool) and stops with a message otherwise."""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import gameplay  # noqa: E402
import hud  # noqa: E402
import hudcheck  # noqa: E402
import materials  # noqa: E402
import vehicles  # noqa: E402
from city import City  # noqa: E402
from levels import Levels  # noqa: E402
from scene import deep_round  # noqa: E402
import gencheck  # noqa: E402

HEADER = "Written by tools/citygen/citygen.py from tools/citygen/career.src.json: edit those, not this."


def write(path, doc, what, one_per_line=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    doc = deep_round(doc)
    with open(path, "w") as f:
        f.write(f"// {what}\n// {HEADER}\n")
        if one_per_line:
            # One scene root a line keeps diffs of the data file readable.
            f.write('{"objects": [\n')
            f.write(",\n".join(json.dumps(o, separators=(",", ":")) for o in doc["objects"]))
            f.write("\n]}\n")
        else:
            f.write(json.dumps(doc, indent=1))
            f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", default=os.path.normpath(os.path.join(HERE, "..", "..", "content")))
    ap.add_argument("--check", action="store_true", help="compare with --content instead of writing it")
    args = ap.parse_args()
    if args.check:
        gencheck.check(lambda out: generate(args.content, out), args.content, "tools/citygen/citygen.py")
    else:
        generate(args.content, args.content)


def generate(content, out):
    """Writes the career scene and prefabs under `out`; the bus prefabs are read from
    `content` (they come from their own generator)."""
    with open(os.path.join(HERE, "career.src.json")) as f:
        src = json.load(f)

    city = City(src)
    levels = Levels(city, src)           # reserves stop and station space in the city first
    city_root, traffic = city.build(extra=[levels.art()])
    network = city.road_network()
    levels.check()
    traffic["children"].append(gameplay.traffic_cars(city, levels, src["city"]["trafficCars"]))
    hud_root, hud_refs = hud.hud()
    problems = hudcheck.check(hud_root)
    if problems:
        raise SystemExit("HUD layout:\n  " + "\n  ".join(problems))
    props, hidden = gameplay.hidden_props(levels)
    # The materials live in a prefab of their own, so the car prefabs can refer to them.
    write(os.path.join(out, "prefabs", "career", "CareerMaterials.json"),
          {"objects": [materials.build(city.seg_len)]}, "The shared materials of the career city.", False)
    # The buses' materials come with the splash (persistent).
    roots = [{"prefab": "prefabs/career/CareerMaterials.json"}, gameplay.environment(),
             city_root, city.ambient(levels.cameras_on_shelters()), traffic, network, props]
    roots += gameplay.cameras()
    roots += gameplay.controllers(levels, hud_refs, hidden)
    roots += [gameplay.buses(content), gameplay.passengers(levels), gameplay.fine_scene(), levels.build(),
              levels.cutscenes(hidden), hud_root, hud.cutscene_canvas(), gameplay.physics_settings()]
    write(os.path.join(out, "scenes", "Career.json"), {"objects": roots},
          "The career scene: the city, its traffic, the five levels, the buses and the driving HUD.")
    for paint in materials.CAR_PAINTS:
        write(os.path.join(out, "prefabs", "career", f"TrafficCar{paint[3:]}.json"),
              {"objects": [vehicles.traffic_car_prefab(paint)]}, "A traffic car of the career city.", False)
    print(f"career scene: {len(levels.plans)} levels, {len(network['children'])} road nodes")


if __name__ == "__main__":
    main()
