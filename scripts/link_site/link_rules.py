"""Which attribute values are links, how a link value is cleaned, skipped or split, and how a
link's path is resolved and looked up (also ignoring case) below the root of the check."""

import os
import re

from page_reader import decode_references

LINK_ATTRIBUTES = {
    b"a": b"href", b"area": b"href", b"link": b"href",
    b"img": b"src", b"frame": b"src", b"iframe": b"src", b"embed": b"src", b"script": b"src",
    b"source": b"src", b"audio": b"src", b"video": b"src",
    b"object": b"data",
}

_EDGE_CONTROLS = bytes(range(0x21))
_SCHEME = re.compile(rb"[A-Za-z][A-Za-z0-9+.\-]*:")
_PERCENT = re.compile(rb"%([0-9A-Fa-f]{2})")


def link_value(raw):
    """The attribute value as a URL parser takes it: references decoded, the ASCII blanks and
    controls at either end dropped, tab, LF and CR removed anywhere."""
    value = decode_references(raw).strip(_EDGE_CONTROLS)
    return value.replace(b"\t", b"").replace(b"\n", b"").replace(b"\r", b"")


def split_link(value):
    """(path, fragment or None) of a link value."""
    hash_at = value.find(b"#")
    fragment = None if hash_at < 0 else value[hash_at + 1:]
    path_end = min(at for at in (value.find(b"?"), hash_at, len(value)) if at >= 0)
    return value[:path_end], fragment


def is_top(fragment):
    return fragment is not None and fragment.lower() == b"top"


def is_local(value):
    """False for a value the offline check skips: empty, "#", "#top" with no path, one with a
    scheme, or one starting with "//"."""
    if value in (b"", b"#") or value.startswith(b"//") or _SCHEME.match(value):
        return False
    path, fragment = split_link(value)
    return not (path == b"" and is_top(fragment))


def percent_decode(text):
    return _PERCENT.sub(lambda found: bytes([int(found.group(1), 16)]), text)


def fold_case(name):
    """The name with ASCII letters and the Cyrillic capitals of UTF-8 (Ѐ-Я) lowered."""
    text = name.decode("utf-8", "surrogateescape")
    folded = []
    for char in text:
        code = ord(char)
        if 0x41 <= code <= 0x5A or 0x410 <= code <= 0x42F:
            char = chr(code + 0x20)
        elif 0x400 <= code <= 0x40F:  # Ѐ-Џ (Ё, Є, І, Ї, Ў ...)
            char = chr(code + 0x50)
        folded.append(char)
    return "".join(folded)


def resolve(page_folder, link_path):
    """The components, from the root, of the link's path read from the page's folder (a list of
    names below the root), or None when ".." leaves the root. With it the list of the link's own
    components, each "." / ".." / empty kept and each name paired with its index in the result."""
    parts = link_path.split(b"/")
    absolute = link_path.startswith(b"/")
    resolved = [] if absolute else list(page_folder)
    owners = [None] * len(resolved)  # which link component each resolved name came from
    for index, part in enumerate(parts):
        if part in (b"", b"."):
            continue
        if part == b"..":
            if not resolved:
                return None, parts
            resolved.pop()
            owners.pop()
            continue
        resolved.append(part)
        owners.append(index)
    return (resolved, owners), parts


def _matching_entry(folder, name):
    """The name itself when the folder holds it, else its first entry (byte order) equal to it
    ignoring case, else None."""
    try:
        entries = sorted(os.listdir(folder))
    except OSError:
        return None
    if name in entries:
        return name
    folded = fold_case(name)
    return next((entry for entry in entries if fold_case(entry) == folded), None)


def case_matched_path(root, resolved, owners, parts):
    """The link path with its components replaced by the entries found ignoring case, or None
    when some component has no such entry."""
    folder = root
    written = list(parts)
    for name, owner in zip(resolved, owners):
        entry = _matching_entry(folder, name)
        if entry is None:
            return None
        if owner is not None:
            written[owner] = entry
        folder = os.path.join(folder, entry)
    # Nothing that differs in case (a path through a file, "page.htm/"): no match.
    return None if written == parts else b"/".join(written)
