// The representative inputs (see samples.h).
#include "reliability/samples.h"

namespace qm::test {

namespace {

using R = StyleRecordBuilder;

// The record offset comes from the same builder as the bytes, so a document with extra entries,
// sections or lead blocks needs no offset worked out by hand. The builder must be complete by the
// time it is passed, because both are read here.
Sample document(const std::string& name, const DocumentBuilder& d) { return {name, d.bytes(), d.firstRecordOffset()}; }

// Adds no closing zero, as Sample promises for CSS text. sampleImportTexts appends the one that
// the import needs.
Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Widens one char to one UTF-16 unit without decoding, so it holds for ASCII only: a UTF-8
// sequence would become several wrong units, and a negative char would be sign-extended.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Enough rules for more than 64000 bytes of records: every name is new.
std::string manyRules() {
    std::string css;
    // A record takes at least 274 bytes before its name and entries (see validate_test.cpp), so
    // 260 rules give at least 260 * 274 = 71240 bytes. Redo this sum before lowering the count.
    for (int i = 0; i < 260; ++i)
        css += ".c" + std::to_string(i) + " { margin-left: " + std::to_string(i) + "pt; display: table-cell }\n";
    return css;
}

// A paragraph style with every field the export reads set.
R fullParagraph(std::u16string_view name) {
    R r = R::paragraph(name);
    // The view writes into r, so the setters below change the record that is returned. It has to
    // be dropped with r and not kept by a caller.
    RecordView f = r.fields();
    f.setParaFlags(PF_ALIGN_CENTER | PF_KEEP_TOGETHER | PF_KEEP_WITH_NEXT | PF_PAGE_BREAK_BEFORE | PF_WIDOWS_3);
    f.setLeftIndent(720);
    // Negative here and for the first-line indent, so that reading either field as unsigned would
    // show in the output.
    f.setRightIndent(-30);
    f.setFirstIndent(-360);
    f.setSpaceBefore(240);
    f.setSpaceAfter(120);
    // 280 is 0x118 and leaves bit 15 free, so the field holds 0x8118: the flag and the number can
    // be separated again.
    f.setLineSpacing(0x8000 | 280);
    f.setFrameFlags(FRAME_LEFT | FRAME_TOP | FRAME_DOUBLE);
    f.setFrameWidth(30);
    f.setFrameDistance(80);
    f.setListKind(LIST_UPPER_ROMAN);
    r.face("Book Antiqua");
    // The mask includes CHAR_STRIKE although no setter for strike-out is called here, so that
    // field is covered by the mask while keeping the value the builder gave it.
    f.setCharMask(CHAR_FACE | CHAR_SIZE | CHAR_WEIGHT | CHAR_ITALIC | CHAR_UNDERLINE | CHAR_STRIKE |
                  CHAR_TEXT_COLOR | CHAR_BACK_COLOR);
    f.setFontHeight(-260);
    f.setFontWeight(700);
    f.setItalic(1);
    f.setUnderline(1);
    // The three colour bytes differ (0x33, 0x66, 0x99), so a swapped channel order changes the
    // output. The same goes for the back colour below.
    f.setTextColor(0x00336699);
    f.setBackColor(0x00EEFFCC);
    return r;
}

// Stores the same field values whatever the mask says. Styles built here differ by name and mask
// alone, and a field whose bit is missing still holds a value, which tests that the mask is
// obeyed.
R character(std::u16string_view name, std::uint32_t mask) {
    R r = R::character(name);
    RecordView f = r.fields();
    f.setCharMask(mask);
    r.face("Courier New");
    f.setFontHeight(-200);
    f.setFontWeight(400);
    f.setItalic(1);
    f.setStrikeOut(1);
    f.setTextColor(0x000000FF);
    f.setBackColor(0x00EEEEEE);
    return r;
}

// The numbers given to basedOn count the add calls from one, so the order below is part of the
// data. Inserting or removing a record shifts the later positions, and the basedOn arguments have
// to follow.
DocumentBuilder stylesDocument() {
    DocumentBuilder d;
    d.add(R::paragraph(u"[Normal]").face("Georgia"));
    d.add(fullParagraph(u"Body Text").basedOn(1));
    R heading = fullParagraph(u"Heading 1").basedOn(2);
    heading.fields().setFontHeight(-400);
    // fullParagraph chose upper roman, so the list kind has to be reset for a heading without a
    // list.
    heading.fields().setListKind(LIST_NONE);
    d.add(heading);
    R bullets = R::paragraph(u"List Bullet").basedOn(2);
    bullets.fields().setListKind(LIST_BULLET);
    bullets.fields().setBulletChar(BULLET_SQUARE);
    d.add(bullets);
    for (std::uint16_t kind : {LIST_DECIMAL, LIST_LOWER_ALPHA, LIST_UPPER_ALPHA, LIST_LOWER_ROMAN}) {
        // Builds a one-character suffix from the kind, which gives a digit only while the kind is
        // below ten.
        R list = R::paragraph(u"List " + std::u16string(1, char16_t(u'0' + kind)));
        list.fields().setListKind(kind);
        // Odd kinds get a negative first-line indent and even ones zero: kind 3 would give -360,
        // kind 4 gives 0.
        list.fields().setFirstIndent(kind % 2 ? -360 : 0);
        d.add(list);
    }
    d.add(R::paragraph(u"body"));
    d.add(character(u"Emphasis", CHAR_ITALIC));
    d.add(character(u"Code", CHAR_FACE | CHAR_SIZE | CHAR_BACK_COLOR));
    // Position 10 is Emphasis: four records come before the loop, four from it, then "body" as the
    // ninth.
    d.add(character(u"Struck", CHAR_STRIKE | CHAR_UNDERLINE | CHAR_TEXT_COLOR | CHAR_WEIGHT).basedOn(10));
    d.add(character(u"Plain", CHAR_UNDERLINE | CHAR_STRIKE));
    // The three characters differ for a conversion to an ANSI code page: in Windows-1252 the first
    // two exist, the euro sign at a different value than in Unicode, and the last does not exist.
    d.add(character(u"caf\u00e9 \u20ac \u4e2d", CHAR_FACE));
    return d;
}

// Fixed-head entries in place of named sections, lead blocks and a longer
// table head.
DocumentBuilder entriesDocument() {
    DocumentBuilder d;
    // The empty entry stands between two filled ones, so a walk that takes length zero for the end
    // would miss the third.
    d.entries = {Bytes(10, 0xEE), Bytes{}, Bytes(3, 0x01)};
    d.headLength = 40;
    d.lead1 = Bytes(6, 0xAA);
    d.lead2 = Bytes(4, 0xBB);
    d.chunkWord = 0xFFFFFFFF;
    d.add(fullParagraph(u"Entry"));
    // A character style based on a paragraph style, so the based-on link crosses the two kinds.
    d.add(character(u"Mark", CHAR_TEXT_COLOR).basedOn(1));
    return d;
}

// Several named sections with names and data, and records the walk skips.
DocumentBuilder skipsDocument() {
    DocumentBuilder d;
    d.afterHeader = Bytes(2, 0);
    // Type 2 is the accepted one; rejectedDocuments uses 3. The odd data lengths 7 and 33 put what
    // follows at uneven distances, and the middle section has neither name nor data.
    d.sections = {NamedSection{u"Text", 2, Bytes(7, 0x55)}, NamedSection{u"", 2, {}},
                  NamedSection{u"Fonts and more", 2, Bytes(33, 0x10)}};
    d.add(R::paragraph(u"[normal]"));
    d.add(R::paragraph(u"[NORMAL]").face("Arial"));
    d.add(R(0, u"kind zero"));
    d.add(R(3, u"kind three"));
    d.add(R::paragraph(u""));
    // The explicit length 2 keeps the leading zero unit and the x. Built from the pointer alone,
    // the view would stop at the zero and be empty.
    d.add(R::paragraph(u"x").rawName(std::u16string_view(u"\0x", 2)));
    // Skipped records still count as positions: 3 is the "kind zero" record, so this parent exists
    // but is not exported.
    d.add(fullParagraph(u"Child").basedOn(3));
    // Only ten records are added, so 99 names no record.
    d.add(fullParagraph(u"Orphan").basedOn(99));
    // This is the ninth record, so it is based on itself. Following parents without a guard would
    // never end.
    d.add(fullParagraph(u"Self").basedOn(9));
    d.add(fullParagraph(u"Tail").tail(Bytes(20, 0x7F)));
    d.trailer = Bytes(5, 0);
    return d;
}

// Text of well over one buffer, in several flushes, with a head longer than
// the whole buffer.
DocumentBuilder longDocument() {
    DocumentBuilder d;
    for (int i = 0; i < 30; ++i) d.add(fullParagraph(wide("Style " + std::to_string(i))));
    d.add(character(std::u16string(9000, u'n'), CHAR_ITALIC));
    // An ordinary style behind the oversized name shows that writing continues properly after it.
    d.add(fullParagraph(u"Last"));
    return d;
}

}  // namespace

std::vector<Sample> sampleStyleSheets() {
    // The order matters: sampleImportTexts makes its UTF-16 and UTF-8 variants from the first two
    // entries, which therefore have to stay pure ASCII.
    return {
        {"report", textBytes("body { font-family: Georgia, serif; font-size: 11pt; margin: 0 }\n"
                             "h1, h2 { font: bold 20pt Arial; color: #1F3864; page-break-after: avoid }\n"
                             "p.note { border: 1px solid gray; padding: 4pt; background-color: #FFF2CC }\n"
                             "ul { list-style: square inside } ol li { list-style-type: lower-roman }\n"
                             "em { display: inline; font-style: italic; text-decoration: underline }\n")},
        {"tables", textBytes("td { border: 1pt solid; padding: 2pt; vertical-align: bottom; margin: 3pt }\n"
                             "table { display: table; width: 50%; float: left; border-left: thick double }\n"
                             ".row { display: table-row; margin-left: 1cm; height: 2em }\n")},
        {"layout", textBytes("/* c */ <!-- @import url(x.css); @media print { p { color: red } }\n"
                             ".box { display: block; position: absolute; top: 1cm; left: 10mm; right: 2pc; "
                             "bottom: 3em; white-space: pre; text-indent: -2em; line-height: 150% } -->\n"
                             ".hidden { display: none } .b { page-break-before: always; widows: 3 }\n")},
        {"custom", textBytes(":root, [data-theme=a] { --f: Georgia, serif; --c: 13, 110, 253; --h: 210; "
                             "--w: var(--v, 1px); --s: var(--s, red); font-size: 62.5% }\n"
                             "html { --m: 1rem 2rem; --b: var(--w) solid hsl(var(--h), 50%, 40%) }\n"
                             "body { font-family: var(--f); color: rgba(var(--c), var(--o, 1)); margin: var(--m) }\n"
                             ".card { --pad: 0.5rem; padding: var(--pad) var(--x, 1rem); border: var(--b); "
                             "color: var(--s); font: var(--size, 1.25rem)/1.5 var(--f) !important }\n"
                             ".card { --pad: var(--pad); border-width: thin; background: hsl(0 0% 70%) }\n")},
        {"many", textBytes(manyRules())},
    };
}

std::vector<Sample> sampleImportTexts() {
    std::vector<Sample> texts;
    const std::vector<Sample> sheets = sampleStyleSheets();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const Sample& s = sheets[i];
        Bytes ansi = s.bytes;
        ansi.push_back(0);
        texts.push_back({s.name, ansi});
        // Five sheets give five ANSI texts, and the first two add two variants each, so nine texts
        // are returned.
        if (i >= 2) continue;
        Bytes wide{0xFE, 0xFF};
        // Puts a zero high byte before each character, so 'p' (0x70) becomes 00 70. This is
        // correct UTF-16 only because these sheets are ASCII.
        for (std::uint8_t c : s.bytes) wide.insert(wide.end(), {0, c});
        // The terminator is a whole 16-bit unit, hence two zero bytes.
        wide.insert(wide.end(), {0, 0});
        texts.push_back({s.name + "-utf16", wide});
        // With a character beyond ASCII, which the import must convert
        // (ASCII it reads where it stands).
        Bytes utf8{0xEF, 0xBB, 0xBF};
        for (char c : std::string_view("p.caf\xC3\xA9 { color: red }\n")) utf8.push_back(static_cast<std::uint8_t>(c));
        // ansi already ends in its zero, so the UTF-8 text needs no other terminator.
        utf8.insert(utf8.end(), ansi.begin(), ansi.end());
        texts.push_back({s.name + "-utf8", utf8});
    }
    return texts;
}

std::vector<Sample> sampleDocuments() {
    return {document("styles", stylesDocument()), document("entries", entriesDocument()),
            document("skips", skipsDocument()), document("long", longDocument())};
}

std::vector<Sample> rejectedDocuments() {
    DocumentBuilder name;
    // The valid style comes first, so the export meets the bad name after it has already accepted
    // a record.
    name.add(fullParagraph(u"ok")).add(R::paragraph(u"a#b"));
    DocumentBuilder newer;
    newer.version = 1601;
    newer.add(fullParagraph(u"p"));
    DocumentBuilder older;
    older.version = 899;
    DocumentBuilder section;
    // Only the type differs in kind from the sections in skipsDocument, and no style is added, so
    // the section is what causes the rejection.
    section.sections.push_back(NamedSection{u"odd", 3, {}});
    return {document("stylename", name), document("version1601", newer), document("version899", older),
            document("sectiontype", section)};
}

}  // namespace qm::test
