#!/usr/bin/env python3
"""Fails when the layer table of docs/ARCHITECTURE.md and the folders' CMakeLists.txt disagree.

Each layer is made by qb_layer(FOLDER TARGET name ... LINKS ... PRIVATE_LINKS ...) in its folder's
CMakeLists.txt. The table's row of that folder must name the library, and its "links" column must
name (as `folder`) exactly the layers whose libraries the layer links; other things it links (the
standard library, threads, Qt, CLI11) are the column's prose and not compared.

    scripts/check_layer_table.py [PROJECT_DIR]
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)

LAYER = re.compile(r"qb_layer\(\s*(\S+)\s+TARGET\s+(\S+)(.*?)\)", re.S)


def layers():
    """folder -> (library, the targets it links)"""
    found = {}
    for cmake in sorted(root.glob("*/CMakeLists.txt")):
        for folder, target, rest in LAYER.findall(cmake.read_text()):
            rest = re.sub(r"#[^\n]*", "", rest)
            links = re.search(r"\bLINKS\b(.*)", rest, re.S)
            words = links.group(1).split() if links else []
            found[folder] = (target, {w for w in words if w not in ("LINKS", "PRIVATE_LINKS")})
    return found


def table():
    """folder -> (the row's library column, its links column)"""
    rows = {}
    text = (root / "docs" / "ARCHITECTURE.md").read_text()
    for line in text.splitlines():
        cells = [c.strip() for c in line.split("|")[1:-1]]
        if len(cells) == 4 and re.fullmatch(r"`[\w-]+/`", cells[0]):
            rows[cells[0].strip("`/")] = (cells[1], cells[3])
    return rows


def main():
    made = layers()
    library_folder = {target: folder for folder, (target, _) in made.items()}
    rows = table()
    faults = []
    for folder, (target, links) in sorted(made.items()):
        if folder not in rows:
            faults.append(f"{folder}/: a layer ({target}) without a row in the table")
            continue
        library, column = rows[folder]
        if f"`{target}`" not in library:
            faults.append(f"{folder}/: the row does not name its library `{target}`")
        linked = {library_folder[t] for t in links if t in library_folder and library_folder[t] != folder}
        named = {n for n in re.findall(r"`([\w-]+)`", column) if n in made}
        if linked != named:
            faults.append(
                f"{folder}/: CMakeLists.txt links {sorted(linked)}, the table says {sorted(named)}")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"the layer table matches the {len(made)} layers' CMakeLists.txt")
    return 0


sys.exit(main())
