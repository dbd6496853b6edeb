#!/usr/bin/env python3
"""Writes a tree of pages for bench/tree_vs_copy.sh: COUNT pages of 2 to 100 KiB in nested
folders (10 top folders of 10 folders each), made of real pages.

Each page starts at the beginning of a source page and goes on through the following source pages
until it reaches its size, where it is cut; sizes are drawn between 2 and 100 KiB, more of them
small than large (like a documentation site), from a fixed seed, so that the same sources always
give the same tree. A comment with the page's number ends each page, so no two are alike.

Usage: make_page_tree.py SOURCE_FOLDER COUNT DEST_FOLDER
The sources are every regular file under SOURCE_FOLDER whose name ends in .htm or .html, but
those in UTF-16 or UTF-32, which the cleaner refuses.
"""
import os
import random
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, count, dest = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    pages = []
    for folder, _, names in os.walk(source):
        for name in sorted(names):
            if name.lower().endswith((".htm", ".html")):
                with open(os.path.join(folder, name), "rb") as f:
                    pages.append(f.read())
    # Pages in UTF-16 or UTF-32 are refused by the cleaner; they would only make failures.
    wide = (b"\xff\xfe", b"\xfe\xff", b"\x00\x00\xfe\xff")
    pages = [p for p in pages if p and not p.startswith(wide)]
    if not pages:
        sys.exit(f"no .htm or .html pages under {source}")
    pages.sort()
    rng = random.Random(17)
    for i in range(count):
        # Log-uniform between 2 and 100 KiB: median about 14 KiB, mean about 25 KiB.
        size = int(2048 * (50 ** rng.random()))
        start = rng.randrange(len(pages))
        body = bytearray()
        k = start
        while len(body) < size:
            body += pages[k % len(pages)]
            k += 1
        del body[size:]
        body += b"\n<!-- page %d -->\n" % i
        folder = os.path.join(dest, "part%02d" % (i % 10), "sec%02d" % (i // 10 % 10))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "page%05d.htm" % i), "wb") as f:
            f.write(body)


if __name__ == "__main__":
    main()
