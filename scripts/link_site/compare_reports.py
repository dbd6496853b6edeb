#!/usr/bin/env python3
"""compare_reports.py OURS THEIRS: compares two JSON link reports (check_links.py's and
`quillbrook-cli links --format json`'s) as multisets of (page, line, column, link, reason) and
by their page and link totals. Prints every difference, each way, with bytes that are not
UTF-8 shown as \\xNN; exits 1 when there is any, 0 when the two agree.

compare_reports.py --damage OURS SITE: prints the broken links of each part of the test site by
reason, and exits 1 when a kind of damage make_site.py does is missing from the documentation
copies (fewer than its floor; SITE is the folder the report was made of: the pristine octave tree has no broken link, the python tree a
few missing files and fragments of its own).
"""

import collections
import json
import sys

# (part of the site, reason): the fewest a damaged site of seed 1 may have; a floor well
# below what that site has, well above what the pristine copies have.
DAMAGE_FLOORS = {
    ("octave", "missing file"): 50,
    ("octave", "case differs"): 50,
    ("octave", "missing fragment"): 200,
    ("python", "case differs"): 50,
    ("python", "missing fragment"): 200,
}


def load(path):
    with open(path, "rb") as report:
        return json.loads(report.read().decode("utf-8"))


def readable(text):
    """The text with each byte that is not UTF-8 (a \\udcXX escape) shown as \\xNN."""
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "backslashreplace")


def entries(report):
    return collections.Counter((entry["page"], entry["line"], entry["column"], entry["link"],
                                entry["reason"]) for entry in report["broken"])


def show(entry):
    page, line, column, link, reason = entry
    return "%s:%d:%d: %s -> %s" % (readable(page), line, column, readable(link),
                                   readable(reason))


def compare(ours_path, theirs_path):
    ours, theirs = load(ours_path), load(theirs_path)
    differences = 0
    for key in ("pages", "links"):
        if ours[key] != theirs[key]:
            print("%s: check_links.py %d, quillbrook-cli %d" % (key, ours[key], theirs[key]))
            differences += 1
    ours_entries, theirs_entries = entries(ours), entries(theirs)
    for name, only in (("check_links.py", ours_entries - theirs_entries),
                       ("quillbrook-cli", theirs_entries - ours_entries)):
        for entry in sorted(only):
            print("only %s: %s" % (name, show(entry)))
            differences += only[entry]
    print("%d pages, %d links, %d broken (check_links.py); %d differences"
          % (ours["pages"], ours["links"], len(ours["broken"]), differences))
    return 1 if differences else 0


def damage(ours_path, site):
    ours = load(ours_path)
    counts = collections.Counter()
    prefix = site.rstrip("/") + "/"
    for entry in ours["broken"]:
        part = entry["page"][len(prefix):].split("/")[0]
        reason = entry["reason"].split(":")[0]
        counts[(part, reason)] += 1
    for (part, reason), count in sorted(counts.items()):
        print("%-8s %-16s %6d" % (part, reason, count))
    status = 0
    for (part, reason), floor in DAMAGE_FLOORS.items():
        if counts[(part, reason)] < floor:
            print("the %s part has %d '%s' links, fewer than %d: a damage step of make_site.py "
                  "stopped working" % (part, counts[(part, reason)], reason, floor))
            status = 1
    return status


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--damage":
        return damage(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3:
        return compare(sys.argv[1], sys.argv[2])
    print("usage: compare_reports.py OURS THEIRS | compare_reports.py --damage OURS SITE",
          file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
