#!/usr/bin/python3
"""Writes the client's own stand-in pictures under assets/images/.

Every picture is drawn here from shapes, gradients and our own lettering, so the
images shipped with the client are ours alone. The results are committed; run
this again only to change them. Each area of the client keeps its pictures in a
module of scripts/stand_in_images/ that defines

    IMAGES = {"ui/titleButton.png": draw_title_button, ...}

where each function returns a PIL image (or the finished bytes of a file in
another format, such as the program's icon). Needs Debian's python3-pil.

    /usr/bin/python3 scripts/generate-stand-in-images.py            # all
    /usr/bin/python3 scripts/generate-stand-in-images.py ui/titleButton.png
"""

import importlib
import os
import pkgutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "assets", "images"))
sys.path.insert(0, HERE)

import stand_in_images  # noqa: E402


def all_images():
    images = {}
    for module_info in pkgutil.iter_modules(stand_in_images.__path__):
        if module_info.name.startswith("_"):
            continue
        module = importlib.import_module("stand_in_images." + module_info.name)
        for path, draw in getattr(module, "IMAGES", {}).items():
            if path in images:
                raise SystemExit(f"{path} is drawn by two modules")
            images[path] = draw
    return images


def main(wanted):
    images = all_images()
    unknown = [name for name in wanted if name not in images]
    if unknown:
        raise SystemExit("unknown pictures: " + ", ".join(unknown))
    for path in sorted(wanted or images):
        target = os.path.join(OUT_DIR, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        picture = images[path]()
        if isinstance(picture, bytes):
            # A finished file in a format of its own (the program's icon).
            with open(target, "wb") as file:
                file.write(picture)
            print(f"{path} {len(picture)} bytes")
            continue
        # No timestamps or text chunks: the same drawing gives the same bytes.
        picture.save(target, "PNG", optimize=True)
        print(f"{path} {picture.size[0]}x{picture.size[1]}")


if __name__ == "__main__":
    main(sys.argv[1:])
