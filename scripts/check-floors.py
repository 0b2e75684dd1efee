#!/usr/bin/env python3
"""Lists every include in src/ that runs up or across the floors.

Each folder of src/ sits on a floor and may include only the folders named for it below. Exits 1 when it finds
one, naming the file, the line and the folder it reached. Usage: scripts/check-floors.py [SOURCE_ROOT]
"""
import os
import re
import sys

PLATFORM = ["platform/core", "platform/physics", "platform/store", "platform/net", "platform/ui", "platform/media"]
KITS = ["kits/overlay", "kits/workout", "kits/plans", "kits/scenekit", "kits/rooms"]
ACTIVITIES = ["activities/" + a for a in ["ride", "freeride", "race", "videoride", "kart", "fishing"]]
BASE = ["platform/core", "platform/physics", "platform/store", "platform/net", "platform/ui", "platform/media",
        "bridge"]
ACTIVITY_KITS = BASE + ["kits/overlay", "kits/workout", "kits/plans", "kits/scenekit"]

# What each folder may include besides itself.
ALLOWED = {
    "platform/core": [],
    "platform/physics": ["platform/core"],
    "platform/store": ["platform/core"],
    "platform/net": ["platform/core"],
    "platform/ui": ["platform/core", "platform/physics"],
    "platform/media": ["platform/core", "platform/physics", "platform/ui"],
    "bridge": PLATFORM,
    "kits/overlay": BASE,
    "kits/workout": BASE + ["kits/overlay"],
    "kits/plans": BASE + ["kits/overlay", "kits/workout"],
    "kits/scenekit": PLATFORM,
    "kits/rooms": BASE,
    "module": PLATFORM + ["bridge"] + KITS + ACTIVITIES,
    "render": PLATFORM + ["bridge"] + KITS,
}
for activity in ACTIVITIES:
    ALLOWED[activity] = ACTIVITY_KITS + (["kits/rooms"] if activity.endswith(("freeride", "race")) else [])

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The floor folder of a path relative to src/, or None when it is in none."""
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if path.startswith(folder + "/"):
            return folder
    return None


def sources(src):
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    src = os.path.join(root, "src")
    faults = []
    for path in sources(src):
        folder = folder_of(path)
        if folder is None:
            faults.append(f"src/{path}: lies in no floor folder")
            continue
        with open(os.path.join(src, path), encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if not os.path.exists(os.path.join(src, target)):
                    continue  # the public header or a system one
                reached = folder_of(target)
                if reached != folder and reached not in ALLOWED[folder]:
                    faults.append(f"src/{path}:{number}: {folder} includes {target} ({reached})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes cross the floors the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
