#!/usr/bin/env python3
"""make_site.py [--seed N] [--copies K] OUT: builds the link test site in OUT (a new folder).

OUT/python and OUT/octave are copies of the HTML documentation Debian's python3.11-doc and
octave-doc install (with their style sheets and pictures; symbolic links copied as what they
name, those that name nothing left out), damaged as the seed draws: some pages deleted, some
renamed to upper case, one folder of the Python tree renamed to upper case, some id values
renamed. OUT/hand holds the hand-written pages (hand_pages.py). With --copies K > 1 the damaged
documentation lies K times over, in OUT/copy-2 ... OUT/copy-K beside the first (a larger site of
the same kind of pages, for the memory figures of bench/links_vs_cat.sh).

The same seed gives the same site. Prints what it damaged, one "kind: count" line each.
"""

import argparse
import os
import random
import re
import shutil
import sys

from hand_pages import write_hand_pages

DOC_TREES = (
    ("python", "/usr/share/doc/python3.11/html", "python3.11-doc"),
    ("octave", "/usr/share/doc/octave/octave.html", "octave-doc"),
)
DELETED_SHARE = 0.02
UPPER_CASED_SHARE = 0.02
RENAMED_ID_SHARE = 0.03
_ID = re.compile(rb"""(\sid=)("[^"<>]+"|'[^'<>]+')""", re.IGNORECASE)


def copy_tree(source, destination):
    """Copies source to destination, symbolic links as what they name; a link that names
    nothing is left out."""
    def copy_file(from_path, to_path):
        if os.path.exists(from_path):
            shutil.copyfile(from_path, to_path)

    shutil.copytree(source, destination, symlinks=False, copy_function=copy_file,
                    ignore_dangling_symlinks=True)


def doc_pages(tree):
    """The .html pages under tree, as paths, in byte order."""
    found = []
    for folder, _, names in os.walk(tree):
        found.extend(os.path.join(folder, name) for name in names if name.endswith(b".html"))
    return sorted(found)


def delete_and_upper_case(rng, pages, counts):
    """Deletes a share of the pages and renames another share to their names in upper case."""
    kept = []
    for page in pages:
        draw = rng.random()
        folder, name = os.path.split(page)
        if draw < DELETED_SHARE:
            os.remove(page)
            counts["pages deleted"] += 1
        elif draw < DELETED_SHARE + UPPER_CASED_SHARE and name.upper() != name:
            upper = os.path.join(folder, name.upper())
            os.rename(page, upper)
            kept.append(upper)
            counts["pages renamed to upper case"] += 1
        else:
            kept.append(page)
    return kept


def rename_ids(rng, pages, counts):
    """Renames a share of the id values of each page (appending "-gone")."""
    def rename(found):
        if rng.random() >= RENAMED_ID_SHARE:
            return found.group()
        counts["ids renamed"] += 1
        quoted = found.group(2)
        return found.group(1) + quoted[:-1] + b"-gone" + quoted[-1:]

    for page in pages:
        with open(page, "rb") as source:
            text = source.read()
        changed = _ID.sub(rename, text)
        if changed != text:
            with open(page, "wb") as out:
                out.write(changed)


def upper_case_folder(rng, tree, counts):
    """Renames one sub-folder of tree that holds pages to its name in upper case."""
    folders = sorted(name for name in os.listdir(tree)
                     if os.path.isdir(os.path.join(tree, name)) and not name.startswith(b"_"))
    chosen = rng.choice(folders)
    os.rename(os.path.join(tree, chosen), os.path.join(tree, chosen.upper()))
    counts["folders renamed to upper case"] += 1
    return chosen


def damaged_docs(rng, out, counts):
    for name, source, package in DOC_TREES:
        if not os.path.isdir(source):
            sys.exit("make_site.py: %s is missing (install %s: scripts/bootstrap.sh)"
                     % (source, package))
        tree = os.path.join(out, os.fsencode(name))
        copy_tree(os.fsencode(source), tree)
        if name == "python":
            upper_case_folder(rng, tree, counts)
        pages = delete_and_upper_case(rng, doc_pages(tree), counts)
        rename_ids(rng, pages, counts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--copies", type=int, default=1)
    parser.add_argument("out")
    arguments = parser.parse_args()
    out = os.fsencode(arguments.out)
    os.makedirs(out)
    rng = random.Random(arguments.seed)
    counts = dict.fromkeys(("pages deleted", "pages renamed to upper case",
                            "folders renamed to upper case", "ids renamed"), 0)
    damaged_docs(rng, out, counts)
    for copy in range(2, arguments.copies + 1):
        folder = os.path.join(out, b"copy-%d" % copy)
        os.makedirs(folder)
        for name, _, _ in DOC_TREES:
            shutil.copytree(os.path.join(out, os.fsencode(name)),
                            os.path.join(folder, os.fsencode(name)))
    write_hand_pages(out)
    for kind, count in counts.items():
        print("%s: %d" % (kind, count))


if __name__ == "__main__":
    main()
