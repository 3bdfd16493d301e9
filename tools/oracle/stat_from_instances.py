#!/usr/bin/python3
"""Predicts the STAT values the name analysis derives from a variable font's
named instances, and the named instances their product gives, from
fontTools' reading of the font; compares them with a project dump.

    stat_from_instances.py values FONT DUMP.json
        DUMP's STAT values (after generating them from the named instances)
        are the predicted ones: per used axis that the analysis accepts, one
        value per distinct coordinate, named by the words its instances
        share; 'wght' 400 linked to 700 (elided when named like the elided
        fallback), 'ital' 0 linked to 1, 'opsz' as ranges.
    stat_from_instances.py instances FONT DUMP.json
        DUMP's named instances (after generating them from the STAT values)
        are the product of the predicted values on a font with one used axis:
        one per value, named by the value (an elided one by the elided
        fallback name), with the weight class from 'wght'. (vtfont act opens
        fonts, not projects, so the instances come from the font's own STAT
        values; where those follow the instance names, as in Inter, the two
        agree.)

The analysis is written here from the rules, not from the program: names
group by the instance's user coordinate, a group's name is the leading words
all its members share, a word every group ends with is dropped, and an axis
counts when all groups or all but one have a name.

Prints "OK" or the differences.
"""
import json
import sys

from fontTools.ttLib import TTFont

FIXED_MAX = 32767 + 65535 / 65536


def same(a, b):
    return abs(a - b) < 1e-4


def instance_names(font):
    names, fvar = font["name"], font["fvar"]
    defaults = {a.axisTag: a.defaultValue for a in fvar.axes}
    return [{"coords": dict(i.coordinates), "default": dict(i.coordinates) == defaults,
             "name": names.getDebugName(i.subfamilyNameID) or ""} for i in fvar.instances]


def leading_shared(words, other):
    n = 0
    while n < len(words) and n < len(other) and words[n] == other[n]:
        n += 1
    return n


def analyse_axis(members, tag):
    groups = []
    for member in members:
        value = member["coords"][tag]
        group = next((g for g in groups if same(g["value"], value)), None)
        if group is None:
            group = {"value": value, "members": []}
            groups.append(group)
        group["members"].append(member)
    groups.sort(key=lambda g: g["value"])
    matching = 0
    for group in groups:
        ordered = sorted(group["members"], key=lambda m: m["default"])
        words = ordered[0]["name"].split()
        count = len(words)
        for other in ordered[1:]:
            if other["default"] and not other["name"]:
                continue
            count = min(count, leading_shared(words, other["name"].split()))
        group["words"] = words[:count]
        matching += count > 0
    if matching <= len(groups) - 2:
        return None
    while len(groups) >= 2 and all(g["words"] for g in groups) and \
            len({g["words"][-1] for g in groups}) == 1:
        for g in groups:
            g["words"] = g["words"][:-1]
    for group in groups:
        n = len(group["words"])
        for member in group["members"]:
            parts = member["name"].split()
            if n and parts[:n] == group["words"]:
                member["name"] = " ".join(parts[n:])
        group["name"] = " ".join(group["words"])
    return groups


def predicted_values(font):
    fallback = font["name"].getDebugName(font["STAT"].table.ElidedFallbackNameID) if "STAT" in font else ""
    members = [m for m in instance_names(font)]
    axes = [a.axisTag for a in font["fvar"].axes]
    values = []
    remaining = list(axes)
    while True:
        for tag in remaining:
            groups = analyse_axis(members, tag)
            if groups is not None:
                break
        else:
            break
        remaining.remove(tag)
        for index, group in enumerate(groups):
            value, name = group["value"], group["name"]
            regular_weight = tag == "wght" and same(value, 400)
            elided = regular_weight and name == fallback
            if not name:
                name = "Normal" if tag == "wdth" and same(value, 100) else \
                    "Roman" if tag == "ital" and same(value, 0) else "Regular"
                elided = True
            entry = {"axes": [[tag, value]], "elidable": elided, "format": 1, "linked": 0, "name": name}
            if regular_weight:
                entry.update(format=3, linked=700)
            elif tag == "ital" and same(value, 0):
                entry.update(format=3, linked=1)
            elif tag == "opsz":
                low = 0 if index == 0 else round((groups[index - 1]["value"] + value) / 2, 1)
                high = FIXED_MAX if index == len(groups) - 1 else round((value + groups[index + 1]["value"]) / 2, 1)
                entry.update(format=2, min=low, max=high)
            values.append(entry)
    return values, fallback


def compare(expected, actual, keys):
    problems = []
    if len(expected) != len(actual):
        problems.append(f"{len(actual)} entries, expected {len(expected)}")
    for e, a in zip(expected, actual):
        for key in keys:
            if key in e and e[key] != a.get(key):
                problems.append(f"{e['name']}: {key} {a.get(key)!r}, expected {e[key]!r}")
    return problems


def main():
    mode, font_path, dump_path = sys.argv[1:4]
    font = TTFont(font_path)
    dump = json.load(open(dump_path))["font"]
    values, fallback = predicted_values(font)
    if mode == "values":
        problems = compare(values, dump["stat"], ["axes", "elidable", "format", "linked", "name", "min", "max"])
    else:
        expected = []
        for v in values:
            tag, value = v["axes"][0]
            name = "" if v["elidable"] else v["name"]
            entry = {"location": {tag: value}, "name": name or fallback or "Regular"}
            if tag == "wght":
                entry["weightClass"] = round(value)
            expected.append(entry)
        expected.sort(key=lambda e: list(e["location"].values()))
        problems = compare(expected, dump["instances"], ["location", "name", "weightClass"])
    print("\n".join(problems) if problems else "OK")


if __name__ == "__main__":
    main()
