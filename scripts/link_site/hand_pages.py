"""The hand-written part of the link test site: pages in UTF-8, Windows-1251, UTF-16 and UTF-32
with their byte-order marks, Cyrillic file names in both byte forms, and the awkward link
values (references, %-escapes, blanks, case mismatches, folders, rooted and escaping paths,
links hidden in comments, scripts and bogus markup). The pages lie under "hand/" of the site's
root, beside the root's index.html; their rooted links ("/hand/...") assume that root.
test_check_links.py holds what a check of them must find.
"""

import os

# Cyrillic words in the two byte forms the site uses.
PRIVET = "Привет"  # the UTF-8 name of a page
PRIVET_1251 = PRIVET.encode("cp1251")


def _utf8(text):
    return text.encode("utf-8")


def _with_mark(text, codec, mark):
    return mark + text.encode(codec)


INDEX = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Hand-written cases</title>
<link rel="stylesheet" href="style.css">
<link rel="icon" href="favicon.ico">
<script src="/hand/app.js"></script>
<style>p { color: red } /* <a href="in-style.html"> */</style>
</head><body id="top-of-page">
<h1 id="intro">Links a check must skip</h1>
<a name="legacy">legacy anchor</a>
<a href="">empty</a> <a href="#">hash</a> <a href="#top">top</a> <a href="#TOP">TOP</a>
<a href="#Top">Top</a>
<a href="http://example.invalid/x.html">http</a>
<a href="mailto:someone@example.invalid">mail</a>
<a href="javascript:void(0)">script</a>
<a href="C:\\pages\\x.html">drive</a>
<a href="//example.invalid/x.html">network path</a>
<a href="  HTTPS://example.invalid/ ">blanks, then a scheme</a>
<!-- in a comment: <a href="in-comment.html"> -->
<!-- ends at --!> <a href="after-bang-comment.html">after a comment closed by --!&gt;</a>
<!--> <a href="after-abrupt.html">after an abrupt comment</a>
<!---> <a href="after-abrupt-dash.html">after an abrupt comment with a dash</a>
<script>document.write('<a href="in-script.html">'); // </scripts> does not end it
</script >
<script type="text/template"><img src="in-template.png"></SCRIPT>
<?php echo '<a href="in-php.html">' ?>
<! bogus <a href="in-bogus.html"> >
</ a href="in-bogus-end.html">
</p href="in-end-tag.html">
<div href="not-a-link.html" src="no.png" data="no">no link element</div>
<img data-src="no.png" src="pics/ok.png" alt="">
<h2>Fragments</h2>
<a href="#intro">1</a> <a href="#legacy">2</a> <a href="#missing-id">3</a> <a href="#Intro">4</a>
<a href="index.html#intro">5</a> <a href="?q=1#intro">6</a> <a href="?q=1">7</a>
<a href="#top-of-page">8</a> <a href="index.html#top">9</a> <a href="index.html#ToP">10</a>
<h2>Attributes</h2>
<A HREF=plain.html>upper-case tag, unquoted</A>
<a href='single.html'>single quotes</a>
<a class="x" href = "spaced.html">blanks around =</a>
<a href="dup-first.html" href="dup-second.html">named twice</a>
<a title="a > b" href="after-gt-in-quotes.html">a quoted &gt;</a>
<a href="a&amp;b.html">1</a>
<a href="q&amp;a.html?x=1&amp;y=2">2</a>
<a href="&#x41;&#66;c.html">3</a>
<a href="copy&copy=1.html">4</a>
<a href="not&notit;.html">5</a>
<a href="euro&#128;.html">6</a>
<a href="nul&#0;.html">7</a>
<a href="lt&lt.html">8</a>
<a href="amp&ampx.html">9</a>
<a href="big&#x110000;.html">10</a>
<a href=" &#9;padded.html&#10; ">11</a>
<a href="tab&#9;bed.html">12</a>
<a href="line
break.html">13</a>
<h2>Paths</h2>
<a href="sub/">1</a> <a href="sub">2</a> <a href="sub/#in-sub">3</a> <a href="sub/#nowhere">4</a>
<a href="sub#TOP">5</a> <a href="noindex/">6</a> <a href="noindex/#x">7</a>
<a href="noindex/#top">8</a> <a href="htmindex/#h">9</a>
<a href="sub/page.html">10</a> <a href="SUB/page.html">11</a> <a href="Sub/Page.HTML#x">12</a>
<a href="sub/../sub/./page.html">13</a> <a href="./sub/../sub/PAGE.html">14</a>
<a href="/hand/sub/page.html">15</a> <a href="/HAND/sub/page.html">16</a>
<a href="../hand/index.html#intro">17</a> <a href="../../outside.html">18</a>
<a href="/../hand/index.html">19</a> <a href="sub\\page.html">20</a>
<a href="my%20page.html">21</a> <a href="%zz.html">22</a> <a href="100%25.html">23</a>
<a href="style.css#anything">24</a> <a href="page.php#nothing">25</a>
<a href="notes.html~">26</a> <a href="Notes.html~">27</a>
<a href="upper.HTM#sec">28</a> <a href="upper.HTM#nosec">29</a> <a href="Upper.htm">30</a>
<a href="deep/a/b/c.html">31</a>
<h2>Cyrillic</h2>
<a href="Привет.html">1</a>
<a href="%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82.html">2</a>
<a href="привет.html">3</a>
<a href="%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82.HTML">4</a>
<a href="ЁЛКА.html">5</a>
<a href="папка/СТРАНИЦА.html">6</a>
<a href="Папка/страница.html#глава">7</a>
<a href="Папка/страница.html#%D0%B3%D0%BB%D0%B0%D0%B2%D0%B0">8</a>
<a href="Папка/страница.html#ГЛАВА">9</a>
<a href="привет.htm">10</a>
<a href="cp1251.html">11</a>
<a href="utf16le.html#раздел">12</a>
<a href="utf16be.html#%D1%80%D0%B0%D0%B7%D0%B4%D0%B5%D0%BB">13</a>
<a href="utf16le.html#нет">14</a>
<a href="utf32le.html#x32">15</a>
<a href="utf32be.html#x32">16</a>
<h2>Other elements</h2>
<img src="pics/missing.png" alt="">
<iframe src="sub/page.html"></iframe>
<frame src="frame.html">
<embed src="movie.swf">
<object data="data.svg"></object>
<video src="clip.webm"><source src="clip.mp4"></video>
<audio src="sound.ogg"></audio>
<map name="m"><area href="area.html" alt=""></map>
<a href="lines.html#end">lines</a>
<a href="end.html"
"""

LINES = ("<p id=\"end\">CRLF\r\n"
         "<a href=\"l2.html\">\r"
         "  <a href='l3.html'>\n"
         "\t<a href=l4.html>\r\n"
         "<a\nhref=\"l5.html\">\n"
         "<a href=\"Привет-нет.html\"><a href=\"после.html\">\n")

SUB_PAGE = """<html><body><h1 id="x">Sub page</h1>
<a href="../index.html#intro">1</a>
<a href="../Index.html">2</a>
<a href="/hand/SUB/">3</a>
<a href="page.html#x">4</a>
<a href="#x">5</a>
</body></html>
"""

DEEP = """<p><a href="../../../index.html#legacy">1</a>
<a href="../../../../../x.html">2</a>
<a href="../../../../index.html">3</a>
<a href="/">4</a>
</p>
"""

CP1251 = """<html><head><meta charset="windows-1251"></head><body>
<h2 id="глава">Глава</h2>
<a href="Привет.html">1</a>
<a href="%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82.html">2</a>
<a href="Привет.HTML">3</a>
<a href="привет.html">4</a>
<a href="%CF%F0%E8%E2%E5%F2.html">5</a>
<a href="#глава">6</a>
<a href="#%E3%EB%E0%E2%E0">7</a>
<a href="#%D0%B3%D0%BB%D0%B0%D0%B2%D0%B0">8</a>
<a href="нет.html">9</a>
</body></html>
"""

UTF16 = """<html><body><h1 id="раздел">Раздел</h1>
<p id="x16">Текст</p>
<a href="Привет.html#привет">1</a>
<a href="Привет.html#нет">2</a>
<a href="index.html#intro">3</a>
<a href="{other}#раздел">4</a>
<a href="нет.html">5</a>
<a href="#раздел">6</a> <a href="#x16">7</a> <a href="ПРИВЕТ.html">8</a>
</body></html>
"""

UTF32 = """<html><body><p id="x32">UTF-32</p>
<a href="utf16le.html#x16">1</a> <a href="{missing}">2</a>
</body></html>
"""


def _text_pages():
    """(path below hand/ as text, bytes) of every page and file but the Windows-1251 ones."""
    pages = {
        "index.html": _utf8(INDEX),
        "lines.html": _utf8(LINES),
        "sub/index.html": _utf8('<p id="in-sub">sub</p><a href="page.html">p</a>\n'),
        "sub/page.html": _utf8(SUB_PAGE),
        "noindex/other.html": _utf8('<a href="../noindex/">up</a>\n'),
        "htmindex/index.htm": _utf8('<p id="h">h</p>\n'),
        "deep/a/b/c.html": _utf8(DEEP),
        "Папка/страница.html": _utf8('<h2 id="глава">Глава</h2><a href="../Привет.html">1</a>\n'),
        "Привет.html": _utf8('<p id="привет">Привет</p><a href="папка/">1</a>\n'),
        "ёлка.html": _utf8("<p>ёлка</p>\n"),
        "upper.HTM": _utf8('<p id="sec">sec</p><a href="UPPER.htm">1</a>\n'),
        "page.php": _utf8('<?php echo 1 ?><a href="missing-from-php.html">1</a>\n'),
        "CAPS.PHP": _utf8('<a href="caps-missing.html">1</a>\n'),
        "page.shtml": _utf8('<a href="missing-from-shtml.html">1</a>\n'),
        "notes.html~": _utf8('<a href="from-backup.html">not a page</a>\n'),
        "readme.txt": _utf8('<a href="from-text.html">not a page</a>\n'),
        "unclosed.html": _utf8('<a href="before.html">1</a><!-- <a href="inside.html">\n'),
        "rawtext.html": _utf8('<a href="before-script.html">1</a><script><a href="in.html">\n'),
        "utf16le.html": _with_mark(UTF16.format(other="utf16be.html"), "utf-16-le", b"\xff\xfe"),
        "utf16be.html": _with_mark(UTF16.format(other="utf16le.html"), "utf-16-be", b"\xfe\xff"),
        "utf32le.html": _with_mark(UTF32.format(missing="missing32.html"), "utf-32-le",
                                   b"\xff\xfe\x00\x00"),
        "utf32be.html": _with_mark(UTF32.format(missing="missing32be.html"), "utf-32-be",
                                   b"\x00\x00\xfe\xff"),
        # "\\" is read as "/" before "%5C" is decoded; a path through a file leads nowhere.
        "edges.html": _utf8('<a href="back%5Cslash.html">1</a><a href="plain.html/">2</a>'
                            '<a href="Back\\slash.html">3</a>\n'),
        "back\\slash.html": _utf8("<p>a backslash in the name</p>\n"),
        "style.css": b"p { color: black }\n",
        "app.js": b"// nothing\n",
        "pics/ok.png": b"\x89PNG\r\n\x1a\n",
    }
    for name in ("plain.html", "spaced.html", "a&b.html", "ABc.html", "euro€.html",
                 "padded.html", "tabbed.html", "my page.html", "%zz.html", "100%.html"):
        pages[name] = _utf8('<p id="x">%s</p>\n' % name)
    return {name.encode("utf-8"): data for name, data in pages.items()}


def hand_files():
    """{path below hand/ as bytes: content} of the hand-written part."""
    files = _text_pages()
    files[b"cp1251.html"] = CP1251.encode("cp1251")
    files[PRIVET_1251 + b".html"] = ('<p id="%s">1251</p><a href="cp1251.html#глава">1</a>\n'
                                     % PRIVET.lower()).encode("cp1251")
    return files


ROOT_INDEX = b'<a href="hand/">hand</a> <a href="hand/index.html#intro">intro</a>\n'


def write_hand_pages(root):
    """Writes the hand-written part under root/hand, and the root's index.html."""
    files = {b"hand/" + name: data for name, data in hand_files().items()}
    files[b"index.html"] = ROOT_INDEX
    for name, data in sorted(files.items()):
        path = os.path.join(os.fsencode(root), name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as page:
            page.write(data)
