#!/usr/bin/env python3
"""The version is set once, by project() in CMakeLists.txt; the release
notes follow it. Checks that the newest entry of debian/changelog is of that
version, that the AppStream metainfo lists a release for each entry of the
changelog, newest first, each of the same date, and that the manual page
is dated the month of the newest release.

    release_notes.py PROJECT_VERSION SOURCE_DIR
"""

import datetime
import email.utils
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

APP_ID = "io.github.quelvo.Quelvo"


def changelog_entries(path):
    """(upstream version, date) of each entry, newest first."""
    entries = []
    version = None
    for line in path.read_text(encoding="utf-8").splitlines():
        heading = re.match(r"^\S+ \(([^)]+)\)", line)
        if heading:
            version = heading.group(1).split(":")[-1].rsplit("-", 1)[0]
            continue
        trailer = re.match(r"^ -- .+?  (.+)$", line)
        if trailer and version is not None:
            when = email.utils.parsedate_to_datetime(trailer.group(1))
            entries.append((version, when.astimezone(datetime.timezone.utc).date().isoformat()))
            version = None
    return entries


def metainfo_releases(path):
    root = ElementTree.parse(path).getroot()
    return [(release.get("version"), release.get("date")) for release in root.iter("release")]


def manual_date(path):
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith(".TH "):
            return line.split('"')[1]
    return None


def main():
    project_version, source = sys.argv[1], Path(sys.argv[2])
    problems = []
    changelog = changelog_entries(source / "debian" / "changelog")
    if not changelog:
        problems.append("debian/changelog has no entry")
    elif changelog[0][0] != project_version:
        problems.append(f"the newest entry of debian/changelog is {changelog[0][0]}, "
                        f"CMakeLists.txt sets {project_version}")
    metainfo = f"packaging/{APP_ID}.metainfo.xml.in"
    releases = metainfo_releases(source / metainfo)
    if releases != changelog:
        problems.append(f"{metainfo} lists the releases {releases}, debian/changelog {changelog}")
    if changelog:
        newest = datetime.date.fromisoformat(changelog[0][1])
        expected = newest.strftime("%B %Y")
        dated = manual_date(source / "packaging" / "quelvo.6")
        if dated != expected:
            problems.append(f"packaging/quelvo.6 is dated {dated!r}, the newest release {expected!r}")
    for problem in problems:
        print(f"release_notes: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
