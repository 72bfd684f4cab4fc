#!/usr/bin/env python3
"""Writes the PDFs of this folder that no public test suite had: each shows
one way a page tree or a font map can be wrong. Run from anywhere; the files
are committed, so this runs only when one of them is to change."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

# A font map that gives a glyph U+0000 before a blank, as some producers of
# subset fonts write one for a glyph they could not name.
NUL_MAP = b"""/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CMapName /Tavrin-NUL def
/CMapType 2 def
1 begincodespacerange
<00> <FF>
endcodespacerange
1 beginbfchar
<01> <00000020>
endbfchar
endcmap
CMapName currentdict /CMap defineresource pop
end
end
"""

WORDS = ("the candidates read the passage and answer each question with no more than "
         "three words taken from the text while the clock keeps running and the "
         "invigilator walks between the rows of desks checking that every answer "
         "sheet carries a name and a candidate number before the reading test ends and "
         "the papers are collected").split()


def pdf(objects, root=1):
    """A PDF of the objects (object n is objects[n - 1]) with exact offsets."""
    out = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, root, xref)
    return out


def stream(content, extra=b""):
    return b"<< /Length %d%s >>\nstream\n" % (len(content), extra) + content + b"endstream"


def text_content(lines):
    content = b""
    y = 740
    for line in lines:
        content += b"BT /F1 11 Tf 72 %d Td (%s) Tj ET\n" % (y, line)
        y -= 14
    return content


def page(parent, contents, font=3):
    return b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 %d 0 R >> >> " \
           b"/Contents %d 0 R >>" % (parent, font, contents)


HELVETICA = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"


def nul_in_text():
    # One word, the glyph mapped to U+0000 U+0020, and 55 words after it.
    line1 = b"Questions\x01" + b" ".join(w.encode() for w in WORDS[:10])
    rest = [b" ".join(w.encode() for w in WORDS[i:min(i + 12, 55)]) for i in range(10, 55, 12)]
    return pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 6 0 R >>",
        page(2, 5),
        stream(text_content([line1] + rest)),
        stream(NUL_MAP),
    ])


def pages_with_loops(kinds):
    """A page tree of one page per kind: "good" a page of text, "loop" a
    branch of the tree that holds itself."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"", HELVETICA]
    kids = []
    for n, kind in enumerate(kinds, 1):
        if kind == "good":
            objects.append(stream(text_content([b"Entry %d of the page tree" % n, b"Reading Passage %d" % n])))
            objects.append(page(2, len(objects)))
        else:
            own = len(objects) + 1
            objects.append(b"<< /Type /Pages /Parent 2 0 R /Kids [%d 0 R] /Count 1 >>" % own)
        kids.append(len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kinds))
    return pdf(objects)


def two_billion_pages():
    # One page, a page tree that declares two thousand million.
    return pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [4 0 R] /Count 2000000000 >>",
        HELVETICA,
        page(2, 5),
        stream(text_content([b"The only page"])),
    ])


FIXTURES = {
    "made__nul-in-text.pdf": nul_in_text(),
    "made__one-damaged-page.pdf": pages_with_loops(["good", "loop", "good"]),
    "made__all-pages-damaged.pdf": pages_with_loops(["loop", "loop"]),
    "made__two-billion-pages.pdf": two_billion_pages(),
}

if __name__ == "__main__":
    for name, data in FIXTURES.items():
        (HERE / name).write_bytes(data)
