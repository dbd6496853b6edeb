#!/usr/bin/env python3
"""The link checker of scripts/link_site against answers known beforehand: the hand-written
pages of the test site (every broken link, where it is and why), and tables of the tokenizer's,
the character references' and the link value rules' awkward cases. Run by
scripts/check_link_site.sh before it compares the checker with the command line."""

import os
import tempfile
import unittest

from check_links import Checker, read_page
from hand_pages import write_hand_pages
from link_rules import is_local, link_value
from page_reader import page_text

# Windows-1251 bytes as the report writes them (one \udcXX escape a byte).
P1251 = "Привет".encode("cp1251").decode("utf-8", "surrogateescape")
P1251_LOWER = "привет".encode("cp1251").decode("utf-8", "surrogateescape")
NET_1251 = "нет".encode("cp1251").decode("utf-8", "surrogateescape")

HAND_BROKEN = [
    ('hand/CAPS.PHP', 1, 10, 'caps-missing.html', 'missing file'),
    ('hand/cp1251.html', 5, 10, P1251 + '.HTML', 'case differs: ' + P1251 + '.html'),
    ('hand/cp1251.html', 6, 10, P1251_LOWER + '.html', 'missing file'),
    ('hand/cp1251.html', 10, 10, '#%D0%B3%D0%BB%D0%B0%D0%B2%D0%B0', 'missing fragment'),
    ('hand/cp1251.html', 11, 10, NET_1251 + '.html', 'missing file'),
    ('hand/deep/a/b/c.html', 2, 10, '../../../../../x.html', 'missing file'),
    ('hand/edges.html', 1, 43, 'plain.html/', 'missing file'),
    ('hand/edges.html', 1, 70, 'Back\\slash.html', 'missing file'),
    ('hand/index.html', 4, 24, 'favicon.ico', 'missing file'),
    ('hand/index.html', 19, 28, 'after-bang-comment.html', 'missing file'),
    ('hand/index.html', 20, 16, 'after-abrupt.html', 'missing file'),
    ('hand/index.html', 21, 17, 'after-abrupt-dash.html', 'missing file'),
    ('hand/index.html', 32, 57, '#missing-id', 'missing fragment'),
    ('hand/index.html', 32, 85, '#Intro', 'missing fragment'),
    ('hand/index.html', 37, 10, 'single.html', 'missing file'),
    ('hand/index.html', 39, 10, 'dup-first.html', 'missing file'),
    ('hand/index.html', 40, 24, 'after-gt-in-quotes.html', 'missing file'),
    ('hand/index.html', 42, 10, 'q&a.html?x=1&y=2', 'missing file'),
    ('hand/index.html', 44, 10, 'copy&copy=1.html', 'missing file'),
    ('hand/index.html', 45, 10, 'not&notit;.html', 'missing file'),
    ('hand/index.html', 47, 10, 'nul\ufffd.html', 'missing file'),
    ('hand/index.html', 48, 10, 'lt<.html', 'missing file'),
    ('hand/index.html', 49, 10, 'amp&ampx.html', 'missing file'),
    ('hand/index.html', 50, 10, 'big\ufffd.html', 'missing file'),
    ('hand/index.html', 53, 10, 'linebreak.html', 'missing file'),
    ('hand/index.html', 56, 79, 'sub/#nowhere', 'missing fragment'),
    ('hand/index.html', 57, 59, 'noindex/#x', 'missing file'),
    ('hand/index.html', 59, 41, 'SUB/page.html', 'case differs: sub/page.html'),
    ('hand/index.html', 59, 72, 'Sub/Page.HTML#x', 'case differs: sub/page.html'),
    ('hand/index.html', 60, 50, './sub/../sub/PAGE.html', 'case differs: ./sub/../sub/page.html'),
    ('hand/index.html', 61, 47, '/HAND/sub/page.html', 'case differs: /hand/sub/page.html'),
    ('hand/index.html', 62, 52, '../../outside.html', 'missing file'),
    ('hand/index.html', 63, 10, '/../hand/index.html', 'missing file'),
    ('hand/index.html', 66, 39, 'Notes.html~', 'case differs: notes.html~'),
    ('hand/index.html', 67, 41, 'upper.HTM#nosec', 'missing fragment'),
    ('hand/index.html', 67, 74, 'Upper.htm', 'case differs: upper.HTM'),
    ('hand/index.html', 72, 10, 'привет.html', 'case differs: Привет.html'),
    ('hand/index.html', 73, 10, '%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82.HTML',
     'case differs: Привет.html'),
    ('hand/index.html', 74, 10, 'ЁЛКА.html', 'case differs: ёлка.html'),
    ('hand/index.html', 75, 10, 'папка/СТРАНИЦА.html',
     'case differs: Папка/страница.html'),
    ('hand/index.html', 78, 10, 'Папка/страница.html#ГЛАВА', 'missing fragment'),
    ('hand/index.html', 79, 10, 'привет.htm', 'missing file'),
    ('hand/index.html', 83, 10, 'utf16le.html#нет', 'missing fragment'),
    ('hand/index.html', 87, 11, 'pics/missing.png', 'missing file'),
    ('hand/index.html', 89, 13, 'frame.html', 'missing file'),
    ('hand/index.html', 90, 13, 'movie.swf', 'missing file'),
    ('hand/index.html', 91, 15, 'data.svg', 'missing file'),
    ('hand/index.html', 92, 13, 'clip.webm', 'missing file'),
    ('hand/index.html', 92, 37, 'clip.mp4', 'missing file'),
    ('hand/index.html', 93, 13, 'sound.ogg', 'missing file'),
    ('hand/index.html', 94, 27, 'area.html', 'missing file'),
    ('hand/lines.html', 2, 10, 'l2.html', 'missing file'),
    ('hand/lines.html', 3, 12, 'l3.html', 'missing file'),
    ('hand/lines.html', 4, 10, 'l4.html', 'missing file'),
    ('hand/lines.html', 6, 7, 'l5.html', 'missing file'),
    ('hand/lines.html', 7, 10, 'Привет-нет.html', 'missing file'),
    ('hand/lines.html', 7, 45, 'после.html', 'missing file'),
    ('hand/page.php', 1, 25, 'missing-from-php.html', 'missing file'),
    ('hand/page.shtml', 1, 10, 'missing-from-shtml.html', 'missing file'),
    ('hand/rawtext.html', 1, 10, 'before-script.html', 'missing file'),
    ('hand/sub/page.html', 3, 10, '../Index.html', 'case differs: ../index.html'),
    ('hand/sub/page.html', 4, 10, '/hand/SUB/', 'case differs: /hand/sub/'),
    ('hand/unclosed.html', 1, 10, 'before.html', 'missing file'),
    ('hand/upper.HTM', 1, 29, 'UPPER.htm', 'case differs: upper.HTM'),
    ('hand/utf16be.html', 4, 10, 'Привет.html#нет', 'missing fragment'),
    ('hand/utf16be.html', 7, 10, 'нет.html', 'missing file'),
    ('hand/utf16be.html', 8, 61, 'ПРИВЕТ.html', 'case differs: Привет.html'),
    ('hand/utf16le.html', 4, 10, 'Привет.html#нет', 'missing fragment'),
    ('hand/utf16le.html', 7, 10, 'нет.html', 'missing file'),
    ('hand/utf16le.html', 8, 61, 'ПРИВЕТ.html', 'case differs: Привет.html'),
    ('hand/utf32be.html', 2, 43, 'missing32be.html', 'missing file'),
    ('hand/utf32le.html', 2, 43, 'missing32.html', 'missing file'),
    ('hand/Привет.html', 1, 47, 'папка/', 'case differs: Папка/'),
]


def links_of(text):
    return [value.decode("utf-8") for value, _ in read_page(text.encode("utf-8"))[0]]


class HandPages(unittest.TestCase):
    def test_every_broken_link_of_the_hand_written_pages(self):
        with tempfile.TemporaryDirectory() as root:
            write_hand_pages(root)
            tree = os.fsencode(root)
            report = Checker(tree).report(tree)
        found = [(entry["page"][len(root) + 1:], entry["line"], entry["column"], entry["link"],
                  entry["reason"]) for entry in report["broken"]]
        self.assertEqual(found, HAND_BROKEN)
        # The root's index and the hand-written pages but notes.html~ and readme.txt.
        self.assertEqual((report["pages"], report["links"]), (35, 152))


class Tokenizer(unittest.TestCase):
    CASES = [
        ('<a href="x">', ["x"]),
        ('<a href="x', []),  # the page ends inside the tag
        ("<a href=x", []),
        ("<a title='>' href=y>", ["y"]),
        ('<a href=a"b>', ['a"b']),
        ('<a href="a"href="b">', ["a"]),
        ('<a/href="a">', ["a"]),
        ('<a =href="a">', []),
        ("<a\thref\n=\n'm'>", ["m"]),
        ("<A HREF=n>", ["n"]),
        ('< a href="o">', []),
        ("<a href=>", [""]),
        ('<img src="p"><IMG SRC="q"><object data="r"><div href="s"><a src="t">', ["p", "q", "r"]),
        ('<script><a href="in"></scriptx><a href="in2"></script/><a href="out">', ["out"]),
        ('<style></STYLE\n><a href="s">', ["s"]),
        ('<script><a href="in">', []),
        ('<!----><a href="c">', ["c"]),
        ('<!-- --!><a href="d">', ["d"]),
        ('<!--><a href="e">', ["e"]),
        ('<!---><a href="f">', ["f"]),
        ('<!-- <a href="g"> -- >', []),
        ('<?x <a href="h">?><a href="i">', ["i"]),
        ('<!x <a href="h">!><a href="i">', ["i"]),
        ('</ <a href="j">x<a href="k">', ["k"]),
        ('</><a href="l">', ["l"]),
        ('</a href="e"><a href="l">', ["l"]),
    ]

    def test_links_read_as_a_browser_reads_the_tags(self):
        for html, expected in self.CASES:
            with self.subTest(html=html):
                self.assertEqual(links_of(html), expected)

    def test_anchors_are_ids_of_any_element_and_names_of_a(self):
        anchors = read_page(b'<p id="a&amp;b"><a name=" n "><p name="x"><!-- <p id="c"> -->')[1]
        self.assertEqual(anchors, {b"a&b", b" n "})

    def test_byte_order_marks(self):
        cases = [
            (b"\xff\xfe\x00\x00" + "<a я>".encode("utf-32-le"), "<a я>".encode("utf-8")),
            (b"\x00\x00\xfe\xff" + "<a я>".encode("utf-32-be"), "<a я>".encode("utf-8")),
            (b"\xff\xfe" + "<a я>".encode("utf-16-le"), "<a я>".encode("utf-8")),
            (b"\xfe\xff" + "<a я>".encode("utf-16-be"), "<a я>".encode("utf-8")),
            (b"\xef\xbb\xbf<a>", b"\xef\xbb\xbf<a>"),
            ("<a я>".encode("cp1251"), "<a я>".encode("cp1251")),
        ]
        for raw, text in cases:
            with self.subTest(raw=raw):
                self.assertEqual(page_text(raw), text)


class LinkValues(unittest.TestCase):
    VALUES = [
        ("a&amp;b", "a&b"), ("&#65;", "A"), ("&#x41", "A"), ("&#X41;b", "Ab"), ("&#;", "&#;"),
        ("&#x;", "&#x;"), ("&#128;", "\u20ac"), ("&#x81;", "\x81"), ("&#0;", "\ufffd"),
        ("&#xD800;", "\ufffd"), ("&#x110000;", "\ufffd"), ("&#99999999999;", "\ufffd"),
        ("&copy=", "&copy="), ("&copyx", "&copyx"), ("&copy.", "\xa9."), ("&copy;x", "\xa9x"),
        ("&notin;", "\u2209"), ("&notit;", "&notit;"), ("&nosuch;", "&nosuch;"), ("&amp", "&"),
        ("&", "&"), (" \x01a\tb\n\r ", "ab"), ("&#9;x&#32;", "x"), ("a&#10;b", "ab"),
    ]
    LOCAL = [
        ("", False), ("#", False), ("#top", False), ("#TOP", False), ("#tops", True),
        ("x#top", True), ("?q#top", False), ("?q", True), ("#a", True), ("/x", True),
        ("//x", False), ("http:x", False), ("C:\\x", False), ("a+b-c.d:e", False),
        ("1a:b", True), ("a/b:c", True), ("a?b:c", True), ("a#b:c", True), ("a_b:c", True),
    ]

    def test_character_references_and_url_blanks(self):
        for raw, expected in self.VALUES:
            with self.subTest(raw=raw):
                self.assertEqual(link_value(raw.encode("utf-8")).decode("utf-8"), expected)

    def test_which_values_are_local_links(self):
        for value, local in self.LOCAL:
            with self.subTest(value=value):
                self.assertEqual(is_local(value.encode("utf-8")), local)


if __name__ == "__main__":
    unittest.main()
