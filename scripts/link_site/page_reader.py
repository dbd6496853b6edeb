"""A page read as a browser's tokenizer reads it, for the link check of scripts/link_site.

Works on bytes: a page with a UTF-32 or UTF-16 byte-order mark is decoded to UTF-8 first, every
other page is taken as it is. Yields the start tags outside comments, bogus comments and the text
of script and style elements, each with its attributes (name lowered, value with its character
references decoded, offset of the value's first byte).
"""

import bisect
import html.entities
import re

BLANKS = b"\t\n\f\r "

_BOMS = (  # the UTF-32 LE mark starts with the UTF-16 LE one, so it is looked at first
    (b"\xff\xfe\x00\x00", "utf-32-le"),
    (b"\x00\x00\xfe\xff", "utf-32-be"),
    (b"\xff\xfe", "utf-16-le"),
    (b"\xfe\xff", "utf-16-be"),
)


def page_text(raw):
    """The page's text: decoded to UTF-8 when it starts with a UTF-32/UTF-16 mark."""
    for mark, codec in _BOMS:
        if raw.startswith(mark):
            return raw[len(mark):].decode(codec, "replace").encode("utf-8")
    return raw


# --- character references -------------------------------------------------------------------

_NAMED = {name.encode("ascii"): text.encode("utf-8") for name, text in html.entities.html5.items()}
_LONGEST_NAME = max(len(name) for name in _NAMED)
_WINDOWS_1252 = {
    0x80: 0x20AC, 0x82: 0x201A, 0x83: 0x0192, 0x84: 0x201E, 0x85: 0x2026, 0x86: 0x2020,
    0x87: 0x2021, 0x88: 0x02C6, 0x89: 0x2030, 0x8A: 0x0160, 0x8B: 0x2039, 0x8C: 0x0152,
    0x8E: 0x017D, 0x91: 0x2018, 0x92: 0x2019, 0x93: 0x201C, 0x94: 0x201D, 0x95: 0x2022,
    0x96: 0x2013, 0x97: 0x2014, 0x98: 0x02DC, 0x99: 0x2122, 0x9A: 0x0161, 0x9B: 0x203A,
    0x9C: 0x0153, 0x9E: 0x017E, 0x9F: 0x0178,
}
_NUMERIC = re.compile(rb"#(?:[xX]([0-9A-Fa-f]+)|([0-9]+));?")
_ALNUM = re.compile(rb"[0-9A-Za-z]")


def _code_point_bytes(number):
    if number == 0 or number > 0x10FFFF or 0xD800 <= number <= 0xDFFF:
        number = 0xFFFD
    number = _WINDOWS_1252.get(number, number)
    return chr(number).encode("utf-8", "surrogatepass")


def _numeric_reference(value, at):
    """(bytes, end) for the numeric reference whose "&" is at value[at - 1], else None."""
    found = _NUMERIC.match(value, at)
    if not found:
        return None
    digits = found.group(1) or found.group(2)
    number = int(digits, 16 if found.group(1) else 10)
    return _code_point_bytes(number), found.end()


def _named_reference(value, at):
    """(bytes, end) for the named reference at value[at:] read in an attribute, else None."""
    for length in range(min(_LONGEST_NAME, len(value) - at), 0, -1):
        name = value[at:at + length]
        if name in _NAMED:
            end = at + length
            if not name.endswith(b";") and end < len(value) and (
                    value[end:end + 1] == b"=" or _ALNUM.match(value, end)):
                return None  # kept as written inside an attribute value
            return _NAMED[name], end
    return None


def decode_references(value):
    """The attribute value with its character references decoded, as UTF-8 bytes."""
    if b"&" not in value:
        return value
    out = []
    start = 0
    at = value.find(b"&")
    while at >= 0:
        out.append(value[start:at])
        found = _numeric_reference(value, at + 1) or _named_reference(value, at + 1)
        if found:
            out.append(found[0])
            start = found[1]
        else:
            out.append(b"&")
            start = at + 1
        at = value.find(b"&", start)
    out.append(value[start:])
    return b"".join(out)


# --- lines and columns ----------------------------------------------------------------------

_LINE_END = re.compile(rb"\r\n|\r|\n")


class LineTable:
    """1-based line and byte column of an offset; LF, CR LF and a lone CR each end a line."""

    def __init__(self, text):
        self.starts = [0] + [found.end() for found in _LINE_END.finditer(text)]

    def position(self, offset):
        line = bisect.bisect_right(self.starts, offset) - 1
        return line + 1, offset - self.starts[line] + 1


# --- the tokenizer --------------------------------------------------------------------------

# A tag from its name to its ">", as the tokenizer's tag states read it: attributes separated by
# blanks or "/" (or by nothing after a quoted value), a name running up to a blank, "/", ">" or
# "=", then optionally "=" and a value double or single quoted (through any ">") or unquoted (up
# to a blank or ">"). Possessive throughout, so that a quote the page ends inside runs to the end
# and the tag fails to match instead of being read some other way.
_VALUE = rb"""(?:"[^"]*+"?+|'[^']*+'?+|[^\t\n\f\r >]*+)"""
_ATTRIBUTE = (rb"[\t\n\f\r /]*+([^\t\n\f\r />][^\t\n\f\r />=]*+)(?:[\t\n\f\r ]*+=[\t\n\f\r ]*+("
              + _VALUE + rb"))?+")
_TAG = re.compile(rb"([A-Za-z][^\t\n\f\r />]*+)((?:" + _ATTRIBUTE + rb")*+[\t\n\f\r /]*+)>")
_ATTRIBUTES = re.compile(_ATTRIBUTE)
_RAW_TEXT_END = {
    b"script": re.compile(rb"</script[\t\n\f\r />]", re.IGNORECASE),
    b"style": re.compile(rb"</style[\t\n\f\r />]", re.IGNORECASE),
}


def attributes(tag):
    """[(name lowered, raw value, offset of the value in the page)] of a tag from start_tags,
    an attribute named twice taken the first time."""
    found = []
    seen = set()
    for attribute in _ATTRIBUTES.finditer(tag.text, tag.body_start, tag.body_end):
        name = attribute.group(1).lower()
        if name in seen:
            continue
        seen.add(name)
        value = attribute.group(2)
        if value is None:
            found.append((name, b"", attribute.end()))
        elif value[:1] in (b'"', b"'"):
            found.append((name, value[1:-1], attribute.start(2) + 1))
        else:
            found.append((name, value, attribute.start(2)))
    return found


class Tag:
    __slots__ = ("text", "name", "body_start", "body_end")

    def __init__(self, text, match):
        self.text = text
        self.name = match.group(1).lower()
        self.body_start, self.body_end = match.span(2)


def _skip_markup(text, at):
    """Where the data after the "<" at text[at] resumes when it is no tag: (resume, is_tag)."""
    following = text[at + 1:at + 2]
    if following == b"!":
        if text.startswith(b"<!--", at):
            return _comment_end(text, at + 4), False
        return _after_next_gt(text, at), False
    if following == b"?":
        return _after_next_gt(text, at), False
    if following == b"/":
        after = text[at + 2:at + 3]
        if after.isalpha() and after.isascii():
            return at + 2, True
        if not after:
            return at + 1, False
        return _after_next_gt(text, at), False
    if following.isalpha() and following.isascii():
        return at + 1, True
    return at + 1, False


def _after_next_gt(text, at):
    close = text.find(b">", at)
    return len(text) if close < 0 else close + 1


def _comment_end(text, at):
    """After the comment whose text starts at text[at] (just after "<!--")."""
    if text.startswith(b">", at):
        return at + 1
    if text.startswith(b"->", at):
        return at + 2
    ends = [found for found in (text.find(b"-->", at), text.find(b"--!>", at)) if found >= 0]
    if not ends:
        return len(text)
    first = min(ends)
    return first + (3 if text.startswith(b"-->", first) else 4)


def start_tags(text):
    """Yields a Tag for each start tag of the page text, in page order."""
    at = text.find(b"<")
    while at >= 0:
        resume, is_tag = _skip_markup(text, at)
        if is_tag:
            match = _TAG.match(text, resume)
            if match is None:
                return  # the page ends inside this tag
            resume = match.end()
            if text[at + 1] != 0x2F:  # not "/": a start tag
                tag = Tag(text, match)
                yield tag
                raw_end = _RAW_TEXT_END.get(tag.name)
                if raw_end:
                    found = raw_end.search(text, resume)
                    if not found:
                        return
                    resume = found.start()
        at = text.find(b"<", resume)
