#!/usr/bin/env python3
"""check_links.py TREE: the local link check of every page under TREE, told apart from the
command line's own so that the two can be compared (scripts/check_link_site.sh).

Prints one JSON object: {"pages": N, "links": N, "broken": [{"page", "line", "column", "link",
"reason"}]}, pages in the order of the walk (names in byte order, a sub-folder's pages at the
sub-folder's place), links in page order. Strings are UTF-8; a byte that is not part of valid
UTF-8 is written as the escape \\udcXX (Python's "surrogateescape"). Reads only; no network.
"""

import json
import multiprocessing
import os
import re
import stat
import sys

from link_rules import (LINK_ATTRIBUTES, case_matched_path, is_local, is_top, link_value,
                        percent_decode, resolve, split_link)
from page_reader import LineTable, attributes, decode_references, page_text, start_tags


# The names a walk takes for pages: *.htm, *.html, *.shtml, *.xhtml and *.php, letters of either
# case alike; a backup (name + "~") never.
PAGE_ENDINGS = (b".htm", b".html", b".shtml", b".xhtml", b".php")


def is_page_name(name):
    return name.lower().endswith(PAGE_ENDINGS)


def walk_pages(folder, below=()):
    """Yields the components below the root of each page, in the order of the walk."""
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        mode = os.lstat(path).st_mode
        if stat.S_ISDIR(mode):
            yield from walk_pages(path, below + (name,))
        elif stat.S_ISREG(mode) and is_page_name(name):
            yield below + (name,)


_ID = re.compile(rb"id", re.IGNORECASE)


def read_page(text):
    """(links, anchors) of a page text: links the (raw value, offset) of each link attribute in
    page order; anchors the set of id values of every element and name values of a elements
    (references decoded)."""
    links = []
    anchors = set()
    for tag in start_tags(text):
        wanted = LINK_ATTRIBUTES.get(tag.name)
        if wanted is None and not _ID.search(text, tag.body_start, tag.body_end):
            continue
        for attribute, value, offset in attributes(tag):
            if attribute == wanted:
                links.append((value, offset))
            elif attribute == b"id" or (attribute == b"name" and tag.name == b"a"):
                anchors.add(decode_references(value))
    return links, anchors


def read_local_links(path):
    """([(local link value, line, column)], anchors) of the page at path."""
    with open(path, "rb") as page:
        text = page_text(page.read())
    links, anchors = read_page(text)
    lines = LineTable(text)
    local = []
    for raw, offset in links:
        value = link_value(raw)
        if is_local(value):
            local.append((value, *lines.position(offset)))
    return local, anchors


class Checker:
    """The rules of a local link: where it leads, and whether its target and fragment are
    there. The anchors of the pages are read once each (those of the walk by read_pages)."""

    def __init__(self, root):
        self.root = root
        self.anchors = {}
        self.reasons = {}

    def anchors_of(self, path):
        if path not in self.anchors:
            with open(path, "rb") as page:
                self.anchors[path] = read_page(page_text(page.read()))[1]
        return self.anchors[path]

    def reason(self, page_folder, page_name, value):
        """Why the local link value of a page is broken, or None when it is not."""
        path, fragment = split_link(value)
        path = percent_decode(path.replace(b"\\", b"/"))
        if path == b"":
            target_parts = list(page_folder) + [page_name]
            resolved, parts = (target_parts, [None] * len(target_parts)), []
        else:
            resolved, parts = resolve(page_folder, path)
            if resolved is None:
                return "missing file"
        target = os.path.join(self.root, *resolved[0])
        if path.endswith(b"/") and resolved[0]:
            target += b"/"  # stat then wants a folder
        if not os.path.exists(target):
            matched = case_matched_path(self.root, resolved[0], resolved[1], parts)
            if matched is None:
                return "missing file"
            return "case differs: " + matched.decode("utf-8", "surrogateescape")
        if fragment is None:
            return None
        fragment = percent_decode(fragment)
        if fragment == b"" or is_top(fragment):
            return None
        return self.fragment_reason(target.rstrip(b"/"), fragment)

    def cached_reason(self, below, value):
        """reason() for a link of the page below the root, told once for each value met in a
        folder (a value with no path, once for each page)."""
        key = (below if value[:1] in (b"#", b"?") else below[:-1], value)
        if key not in self.reasons:
            self.reasons[key] = self.reason(below[:-1], below[-1], value)
        return self.reasons[key]

    def fragment_reason(self, target, fragment):
        if os.path.isdir(target):
            index = [os.path.join(target, name) for name in (b"index.html", b"index.htm")]
            target = next((name for name in index if os.path.exists(name)), None)
            if target is None:
                return "missing file"
        if not os.path.basename(target).lower().endswith((b".htm", b".html")):
            return None
        return None if fragment in self.anchors_of(target) else "missing fragment"

    def read_pages(self, pages):
        """[(page, [(local link value, line, column)])] of the pages, their anchors kept. The
        pages are read by a few processes at once (the order kept)."""
        paths = [(os.path.join(self.root, *below), below) for below in pages]
        workers = min(4, os.cpu_count() or 1)
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            read = pool.map(read_local_links, [path for path, _ in paths], chunksize=16)
        for (path, _), (_, anchors) in zip(paths, read):
            self.anchors[path] = anchors
        return [(below, links) for (_, below), (links, _) in zip(paths, read)]

    def report(self, tree):
        read = self.read_pages(walk_pages(tree))
        broken = []
        for below, links in read:
            shown = (tree + b"/" + b"/".join(below)).decode("utf-8", "surrogateescape")
            for value, line, column in links:
                reason = self.cached_reason(below, value)
                if reason:
                    broken.append({"page": shown, "line": line, "column": column,
                                   "link": value.decode("utf-8", "surrogateescape"),
                                   "reason": reason})
        return {"pages": len(read), "links": sum(len(links) for _, links in read),
                "broken": broken}


_LONE_SURROGATE = re.compile("[\udc80-\udcff]")


def to_json(report):
    text = json.dumps(report, ensure_ascii=False, indent=1)
    return _LONE_SURROGATE.sub(lambda found: "\\u%04x" % ord(found.group()), text)


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        print("usage: check_links.py TREE (a folder)", file=sys.stderr)
        return 2
    tree = os.fsencode(sys.argv[1])
    report = Checker(tree).report(tree)
    sys.stdout.buffer.write(to_json(report).encode("utf-8") + b"\n")
    return 1 if report["broken"] else 0


if __name__ == "__main__":
    sys.exit(main())
