// The preview page.
#include "preview.h"

#include <cctype>
#include <map>
#include <set>

#include "base/host_record.h"
#include "hostkit/unicode.h"
#include "render.h"

namespace qmcss {
namespace {

using namespace qm;

// HTML text of bytes in the ANSI code page: markup characters escaped,
// bytes beyond ASCII as character references of the same number (Latin-1).
std::string escape(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // A plain char may be signed, and byte 0xE9 would then be negative and end up as a space
        // below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Byte 0xE9 becomes "&#233;". Control characters, line breaks and tabs among them,
            // become a space each.
            if (c >= 0x80) out += "&#" + std::to_string(c) + ";";
            else if (c < 0x20 || c == 0x7F) out += ' ';
            else out.push_back(ch);
        }
    }
    return out;
}

// The same for UTF-8 text (a name as the record holds it).
std::string escapeUtf8(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Each byte of a multi-byte UTF-8 character is 0x80 or more, so such characters pass
        // through whole, as the page declares UTF-8. escape would turn each of their bytes into a
        // reference of its own.
        if (c >= 0x80) out.push_back(ch);
        else out += escape(std::string_view(&ch, 1));
    }
    return out;
}

// 240 twips give "12pt".
std::string pt(int twips) { return points(double(twips)) + "pt"; }

// A COLORREF as CSS; none for the "no colour" values and system colours.
std::string cssColor(std::uint32_t c) {
    // A value with anything in its top byte is not a plain colour. The empty result makes
    // sampleStyle leave the property out. 0x000000FF is red and gives "#FF0000".
    if (c & 0xFF000000u) return {};
    return colorHex(c);
}

std::string faceOf(RecordView v) {
    std::string face;
    // A face name that fills the field has no terminating zero, so the length bounds the loop as
    // well.
    for (std::size_t i = 0; i < FACE_NAME_BYTES && v.faceName()[i]; ++i) face.push_back(char(v.faceName()[i]));
    return face;
}

// Null for a kind without a marker, which makes sampleHtml draw the record by its style kind
// instead of as a list item.
const char* listType(RecordView v) {
    switch (v.listKind()) {
    case LIST_BULLET:
        return v.bulletChar() == BULLET_CIRCLE ? "circle" : v.bulletChar() == BULLET_SQUARE ? "square" : "disc";
    case LIST_DECIMAL: return "decimal";
    case LIST_LOWER_ALPHA: return "lower-alpha";
    case LIST_UPPER_ALPHA: return "upper-alpha";
    case LIST_UPPER_ROMAN: return "upper-roman";
    case LIST_LOWER_ROMAN: return "lower-roman";
    default: return nullptr;
    }
}

// The class names have to match those that declarationHtml, recordTable and previewPage write into
// the markup, so a class renamed here must be renamed there too.
constexpr const char* kPageStyle =
    "body{font-family:sans-serif;margin:16px;background:#f4f4f4;color:#222}"
    "h1{font-size:18px}h2{font-size:14px;margin:0 0 6px;font-family:monospace}h3{font-size:13px;margin:4px 0}"
    "section,nav{background:#fff;border:1px solid #ccc;margin:0 0 12px;padding:8px}"
    ".row{display:flex;gap:12px;align-items:flex-start}.styles{flex:1}.css{flex:1}"
    ".style{border-top:1px solid #eee;padding:4px 0}"
    ".sample{border:1px dashed #bbb;padding:6px;background:#fff}"
    ".css{font-family:monospace;font-size:12px;white-space:pre-wrap;margin:0}"
    "table.record{border-collapse:collapse;font-size:11px;font-family:monospace;margin-top:4px}"
    "table.record td{border:1px solid #ddd;padding:1px 4px;vertical-align:top}"
    ".stored{color:#060}.custom{color:#555}.subst{color:#036;font-style:italic}.unheld{color:#a60}.dropped{color:#a00;text-decoration:line-through}"
    ".why{color:#a00;font-style:italic}.whyunheld{color:#a60;font-style:italic}.fields{color:#060;font-style:italic}"
    ".meta{color:#666;font-size:12px}.kind{color:#666;font-size:12px;font-weight:normal}"
    ".summary{font-family:monospace;font-size:12px}.letters a{margin-right:6px}"
    ".index p{margin:2px 0;font-size:12px}.index a{margin-right:8px}";

}  // namespace

// Writes a property only when its presence bit is set in the record's masks. One that is not set
// is left to the page's own style, even if the record's field holds a value. The result goes
// inside a style attribute, so text put into it has to be escaped.
std::string sampleStyle(hostkit::BlockRecord& record) {
    RecordView v = record.view();
    const std::uint32_t cm = v.charMask(), pm = v.paraMask();
    std::string s;
    // Skips empty values, so a colour that cssColor cannot express yields no declaration at all.
    auto add = [&s](const std::string& p, const std::string& value) {
        if (!value.empty()) s += p + ":" + value + ";";
    };
    if (cm & CHAR_FACE) add("font-family", "'" + escapeUtf8(hostkit::ansiToUtf8(faceOf(v))) + "'");
    // The record holds the height as a negative number: -240 becomes 240 twips, "12pt".
    if (cm & CHAR_SIZE) add("font-size", pt(-v.fontHeight()));
    if (cm & CHAR_WEIGHT) add("font-weight", std::to_string(v.fontWeight()));
    if (cm & CHAR_ITALIC) add("font-style", v.italic() ? "italic" : "normal");
    // CSS has one property for both lines, so they are collected into one value. Each part starts
    // with a space and substr(1) drops the first: " underline line-through" becomes "underline
    // line-through". If a bit is present but both switches are off, the value is "none".
    std::string deco;
    if ((cm & CHAR_UNDERLINE) && v.underline()) deco += " underline";
    if ((cm & CHAR_STRIKE) && v.strikeOut()) deco += " line-through";
    if (cm & (CHAR_UNDERLINE | CHAR_STRIKE)) add("text-decoration", deco.empty() ? "none" : deco.substr(1));
    if (cm & CHAR_TEXT_COLOR) add("color", cssColor(v.textColor()));
    if (cm & CHAR_BACK_COLOR) add("background-color", cssColor(v.backColor()));
    if (pm & PARA_ALIGN) {
        // The alignment is only part of the flags word, so the other flags are masked off before
        // comparing.
        const std::uint16_t a = v.paraFlags() & PF_ALIGN_MASK;
        add("text-align", a == PF_ALIGN_RIGHT ? "right" : a == PF_ALIGN_CENTER ? "center" : a == PF_ALIGN_JUSTIFY ? "justify" : "left");
    }
    if (pm & PARA_LEFT_INDENT) add("margin-left", pt(v.leftIndent()));
    if (pm & PARA_RIGHT_INDENT) add("margin-right", pt(v.rightIndent()));
    if (pm & PARA_FIRST_INDENT) add("text-indent", pt(v.firstIndent()));
    if (pm & PARA_SPACE_BEFORE) add("margin-top", pt(v.spaceBefore()));
    if (pm & PARA_SPACE_AFTER) add("margin-bottom", pt(v.spaceAfter()));
    if (pm & PARA_LINE_SPACING) {
        // The top bit marks an exact height in twips: 0x80F0 leaves 0xF0, which is 240 twips or
        // "12pt". Otherwise the value is a percentage. points divides by 20, so dividing by 5
        // first makes 100 in all: 150 gives 30, then "1.5". Zero writes nothing.
        const std::uint16_t l = v.lineSpacing();
        if (l & 0x8000) add("line-height", pt(l & 0x7FFF));
        else if (l) add("line-height", points(double(l) / 5.0));  // percent: 100 is 1
    }
    // Without a side to draw there is no border, and then the width, line style and distance are
    // not written either.
    if ((pm & PARA_FRAME_FLAGS) && (v.frameFlags() & FRAME_SIDES)) {
        const std::uint16_t f = v.frameFlags();
        // A width that is absent or zero falls back to a thin line, so a frame that has sides
        // stays visible in the sample.
        const std::string width = (pm & PARA_FRAME_WIDTH) && v.frameWidth() ? pt(v.frameWidth()) : "1px";
        const std::string border = width + ((f & FRAME_DOUBLE) ? " double" : " solid") + " #000";
        if (f & FRAME_LEFT) add("border-left", border);
        if (f & FRAME_RIGHT) add("border-right", border);
        if (f & FRAME_TOP) add("border-top", border);
        if (f & FRAME_BOTTOM) add("border-bottom", border);
        if (pm & PARA_FRAME_DISTANCE) add("padding", pt(v.frameDistance()));
    }
    return s;
}

namespace {

// Callers pass an index plus one, so the ids agree with the rule and record numbers shown on the
// page.
std::string idOf(const char* prefix, std::size_t n) { return std::string(prefix) + std::to_string(n); }

// One declaration, coloured by its state, with what the record made of it.
std::string declarationHtml(const Declaration& d, const std::multimap<std::size_t, const Note*>& notesAt) {
    // Name and value are in the ANSI code page. They are converted as one string and escaped
    // afterwards, so the markup around them is not escaped too.
    const std::string decl = hostkit::ansiToUtf8(d.name + ": " + d.value + (d.important ? " !important" : "") + ";");
    // A custom property's definition is in none of the three states: the
    // declarations that use it are.
    const char* cls = d.custom                    ? "custom"
                      : d.state == State::stored ? "stored"
                      : d.state == State::unheld ? "unheld"
                                                 : "dropped";
    std::string html = "  <span class=\"" + std::string(cls) + "\" data-state=\"" +
                       (d.custom ? "custom-property" : stateName(d.state)) + "\">" + escapeUtf8(decl) + "</span>";
    // Shows the value that came out of substitution next to the one written in the CSS.
    if (!d.substituted.empty())
        html += "  <span class=\"subst\" data-substituted=\"\">&rarr; " + escapeUtf8(hostkit::ansiToUtf8(d.substituted)) + "</span>";
    html += "  <span class=\"meta\">line " + std::to_string(d.line) + "</span>";
    if (d.state == State::stored) {
        std::string fields;
        for (const std::string& f : d.fields) fields += (fields.empty() ? "" : ", ") + f;
        html += "\n    <span class=\"fields\">stored: " + escapeUtf8(fields) + "</span>";
    }
    // Notes are matched to the declaration by its offset in the CSS. Several may share an offset,
    // and the multimap keeps those in the order of the report.
    auto [a, b] = notesAt.equal_range(d.offset);
    for (auto it = a; it != b; ++it) {
        const Note& n = *it->second;
        // This reason gets the colour of the "unheld" state, so the note and its declaration look
        // alike.
        html += "\n    <span class=\"" + std::string(n.reason == "no-record-form" ? "whyunheld" : "why") + "\">[" +
                escapeUtf8(n.reason) + "] " + escapeUtf8(n.message) + "</span>";
    }
    return html + "\n";
}

// Shows the rows of recordRows, so the table holds the same fields and readings as the text
// rendering.
std::string recordTable(hostkit::BlockRecord& rec) {
    std::string html = "<table class=\"record\">";
    for (const auto& [name, value] : recordRows(rec))
        html += "<tr><td>" + escapeUtf8(name) + "</td><td>" + escapeUtf8(value) + "</td></tr>";
    return html + "</table>";
}

std::string sampleHtml(hostkit::BlockRecord& rec) {
    RecordView v = rec.view();
    const std::string style = sampleStyle(rec);
    // The list is tested before the style kind, so a record with a drawable marker is shown as a
    // list item whatever its kind.
    const char* list = (v.paraMask() & PARA_LIST_KIND) ? listType(v) : nullptr;
    const std::string text = "The quick brown fox jumps over the lazy dog. 0123456789";
    if (list)
        return "<ul style=\"list-style-type:" + std::string(list) + ";list-style-position:inside;margin:0;padding:0\"><li style=\"" +
               style + "\">" + text + "</li></ul>";
    if (v.styleKind() == STYLE_CHARACTER) return "<p>Text with <span style=\"" + style + "\">" + text + "</span> in it.</p>";
    if (v.styleKind() == STYLE_PARAGRAPH) return "<p style=\"" + style + "\">" + text + "</p>";
    return "<p class=\"meta\">(neither a paragraph nor a character style: the export skips it)</p>";
}

}  // namespace

// Builds the rules into body first, then appends the index and body to html, so that the index
// stands above the rules. Afterwards come the notes that belong to no declaration. block is not
// const because a record's view is taken from a mutable record.
std::string previewPage(const std::string& file, hostkit::ImportBlock& block, const ReadReport& report) {
    std::multimap<std::size_t, const Note*> notesAt;
    // All declaration offsets are gathered before the notes are sorted out: a note at one of them
    // is shown beside its declaration, the others in the last section. notesAt points into
    // report.notes and copies nothing.
    std::set<std::size_t> declared;
    for (const Rule& r : report.rules)
        for (const Declaration& d : r.declarations) declared.insert(d.offset);
    for (const Note& n : report.notes)
        if (declared.count(n.offset)) notesAt.emplace(n.offset, &n);

    // The records by name (UTF-8), each shown once: under the first rule
    // that names it.
    std::map<std::string, std::size_t> recordOf;
    // emplace keeps the first record of a name. A later one with the same name is not found
    // through the selectors and is drawn by the loop after the rules.
    for (std::size_t i = 0; i < block.records.size(); ++i) recordOf.emplace(hostkit::toUtf8(block.records[i].nameWide), i);
    // SIZE_MAX stands for "not drawn yet", and the loop after the rules relies on it.
    std::vector<std::size_t> shownIn(block.records.size(), SIZE_MAX);  // the rule a record is drawn under

    const std::string title = escapeUtf8(hostkit::ansiToUtf8(file));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>qmcss preview: " +
                       title + "</title>\n<style>" + kPageStyle + "</style>\n</head>\n<body>\n";
    html += "<h1>" + title + "</h1>\n<p class=\"summary\" id=\"summary\">" +
            escapeUtf8(summaryLine(hostkit::ansiToUtf8(file), report.summary)) + "</p>\n<p class=\"summary\">read as " +
            escapeUtf8(report.decoding) + " &middot; <span class=\"stored\">stored in the record</span> &middot; "
            "<span class=\"unheld\">read, no record form</span> &middot; <span class=\"dropped\">dropped</span></p>\n";

    // The rules, each once, with the styles it made.
    std::string body;
    for (std::size_t r = 0; r < report.rules.size(); ++r) {
        const Rule& rule = report.rules[r];
        std::string sel;
        for (const std::string& s : rule.selectors) sel += (sel.empty() ? "" : ", ") + hostkit::ansiToUtf8(s);
        body += "<section class=\"rule\" id=\"" + idOf("rule-", r + 1) + "\">\n<div class=\"row\">\n<pre class=\"css\">" +
                escapeUtf8(sel) + " {\n";
        for (const Declaration& d : rule.declarations) body += declarationHtml(d, notesAt);
        body += "}</pre>\n<div class=\"styles\">";
        for (const std::string& s : rule.selectors) {
            // The key has to be UTF-8 like those in recordOf, so the ANSI selector is converted
            // first. A selector without a record gets no sample.
            auto found = recordOf.find(hostkit::ansiToUtf8(s));
            if (found == recordOf.end()) continue;
            const std::size_t i = found->second;
            hostkit::BlockRecord& rec = block.records[i];
            const std::string name = escapeUtf8(hostkit::toUtf8(rec.nameWide));
            const char* kind = styleKindName(rec.view().styleKind());
            // Only a link the second time: the element's id has to stay unique on the page,
            // because the index links to it.
            if (shownIn[i] != SIZE_MAX) {
                body += "<p class=\"meta\">" + name + ": drawn under <a href=\"#" + idOf("style-", i + 1) + "\">rule " +
                        std::to_string(shownIn[i] + 1) + "</a></p>";
                continue;
            }
            shownIn[i] = r;
            body += "\n<div class=\"style\" id=\"" + idOf("style-", i + 1) + "\" data-kind=\"" + kind + "\"><h3>" + name +
                    " <span class=\"kind\">" + kind + " style, record " + std::to_string(i + 1) + "</span></h3>" +
                    "<div class=\"sample\">" + sampleHtml(rec) + "</div>" + recordTable(rec) + "</div>";
        }
        body += "</div>\n</div>\n</section>\n";
    }
    // Records that no selector led to are drawn here with the same kind of id, so their index
    // links have a target too.
    for (std::size_t i = 0; i < block.records.size(); ++i) {
        if (shownIn[i] != SIZE_MAX) continue;
        hostkit::BlockRecord& rec = block.records[i];
        const char* kind = styleKindName(rec.view().styleKind());
        body += "<section id=\"" + idOf("style-", i + 1) + "\" data-kind=\"" + kind + "\"><h3>" +
                escapeUtf8(hostkit::toUtf8(rec.nameWide)) + " <span class=\"kind\">" + kind +
                " style</span> <span class=\"meta\">(no rule found for this name)</span></h3><div class=\"sample\">" +
                sampleHtml(rec) + "</div>" + recordTable(rec) + "</section>\n";
    }

    // The index: the styles by kind, then by first letter, as links.
    html += "<nav class=\"index\" id=\"index\">\n<h2>Styles</h2>\n";
    // These strings are compared with what styleKindName returns. A name changed there and not
    // here would drop its styles from the index.
    for (const char* kind : {"paragraph", "character", "neither"}) {
        std::map<std::string, std::vector<std::size_t>> byLetter;
        std::size_t count = 0;
        for (std::size_t i = 0; i < block.records.size(); ++i) {
            if (std::string(styleKindName(block.records[i].view().styleKind())) != kind) continue;
            // Leading punctuation is skipped, so ".heading" is filed under H. A name that starts
            // with a digit, such as ".1st", or has no letter or digit at all goes under "#".
            const std::string& name = block.records[i].name;
            std::size_t k = 0;
            while (k < name.size() && !std::isalnum(static_cast<unsigned char>(name[k]))) ++k;
            char letter = k < name.size() ? char(std::toupper(static_cast<unsigned char>(name[k]))) : '#';
            if (!std::isalpha(static_cast<unsigned char>(letter))) letter = '#';
            // The map sorts the letters, with "#" before A in ASCII. Under a letter the styles
            // keep the order of their records.
            byLetter[std::string(1, letter)].push_back(i);
            ++count;
        }
        // A kind without styles gets no heading.
        if (!count) continue;
        html += "<h3 id=\"index-" + std::string(kind) + "\">" + kind + " styles (" + std::to_string(count) +
                ")</h3>\n<p class=\"letters\">";
        for (const auto& [letter, list] : byLetter)
            html += "<a href=\"#index-" + std::string(kind) + "-" + letter + "\">" + letter + "</a>";
        html += "</p>\n";
        for (const auto& [letter, list] : byLetter) {
            html += "<p id=\"index-" + std::string(kind) + "-" + letter + "\"><b>" + letter + "</b> ";
            for (std::size_t i : list)
                html += "<a href=\"#" + idOf("style-", i + 1) + "\">" + escapeUtf8(hostkit::toUtf8(block.records[i].nameWide)) +
                        "</a>";
            html += "</p>\n";
        }
    }
    html += "</nav>\n" + body;

    // What belongs to no declaration: at-rules, empty rules, stray text,
    // the decoding.
    html += "<section id=\"outside\">\n<h2>Outside any declaration</h2>\n<pre class=\"css\">";
    for (const Note& n : report.notes) {
        // Notes at a declaration's offset were shown there already. Those with the reason
        // "export-name" are listed here as well.
        if (declared.count(n.offset) && n.reason != "export-name") continue;
        html += "<span class=\"meta\">line " + std::to_string(n.line) + "</span> <span class=\"" +
                std::string(n.warning ? "why" : "meta") + "\">[" + escapeUtf8(n.reason) + "] " + escapeUtf8(n.message) +
                "</span>\n";
    }
    html += "</pre>\n</section>\n</body>\n</html>\n";
    return html;
}

}  // namespace qmcss
