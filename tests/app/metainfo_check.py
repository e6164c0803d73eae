#!/usr/bin/env python3
"""The software centre's entry: valid for appstreamcli with no warning; its newest release the
program's version; its launchable the desktop entry the build installs; each screenshot a file
in docs/ of the size it states, equal to the README's picture scaled to 4:3 as the window does.

    tests/app/metainfo_check.py SOURCE_DIR path/to/kolumbra path/to/picture_4x3
"""
import pathlib
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as tree


def png_size(path):
    header = path.read_bytes()[:24]
    return struct.unpack(">II", header[16:24])


def main():
    source, binary, scale = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    failures = []
    [metainfo] = (source / "data").glob("*.metainfo.xml")
    validation = subprocess.run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo],
                                capture_output=True, text=True)
    if validation.returncode != 0:
        failures.append("appstreamcli validate:\n" + validation.stdout + validation.stderr)

    root = tree.parse(metainfo).getroot()
    if metainfo.name != root.findtext("id") + ".metainfo.xml":
        failures.append(f"{metainfo.name} is not named after its id {root.findtext('id')}")
    version = subprocess.run([binary, "--version"], capture_output=True, text=True,
                             check=True).stdout.split()[-1]
    newest = root.find("releases/release").get("version")
    if newest != version:
        failures.append(f"the newest release is {newest}, the program's version {version}")
    desktop = root.findtext("launchable[@type='desktop-id']")
    if not (source / "data" / desktop).is_file():
        failures.append(f"the launchable {desktop} is not in data/")

    images = root.findall("screenshots/screenshot/image")
    if not images:
        failures.append("no screenshots")
    with tempfile.TemporaryDirectory() as work:
        for image in images:
            name = image.text.rsplit("/", 1)[-1]
            shot = source / "docs" / name
            if not shot.is_file():
                failures.append(f"the screenshot {name} is not in docs/")
                continue
            stated = (int(image.get("width")), int(image.get("height")))
            if png_size(shot) != stated or stated[0] * 3 != stated[1] * 4:
                failures.append(f"{name} is {png_size(shot)}, stated {stated}, not 4:3")
            scaled = pathlib.Path(work) / name
            subprocess.run([scale, source / "docs" / name.replace("-4x3", ""), scaled], check=True)
            if scaled.read_bytes() != shot.read_bytes():
                failures.append(f"{name} is not the README's picture scaled to 4:3; write it anew: "
                                f"build/picture_4x3 docs/{name.replace('-4x3', '')} docs/{name}")
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    if not failures:
        print(f"{metainfo.name}: valid, release {version}, launches {desktop}, "
              f"{len(images)} screenshots at 4:3")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
