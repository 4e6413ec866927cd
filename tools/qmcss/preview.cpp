// The preview page.
#include "preview.h"

#include <map>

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
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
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
        if (c >= 0x80) out.push_back(ch);
        else out += escape(std::string_view(&ch, 1));
    }
    return out;
}

std::string pt(int twips) { return points(double(twips)) + "pt"; }

// A COLORREF as CSS; none for the "no colour" values and system colours.
std::string cssColor(std::uint32_t c) {
    if (c & 0xFF000000u) return {};
    return colorHex(c);
}

std::string faceOf(RecordView v) {
    std::string face;
    for (std::size_t i = 0; i < FACE_NAME_BYTES && v.faceName()[i]; ++i) face.push_back(char(v.faceName()[i]));
    return face;
}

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

constexpr const char* kPageStyle =
    "body{font-family:sans-serif;margin:16px;background:#f4f4f4;color:#222}"
    "h1{font-size:18px}h2{font-size:14px;margin:0 0 6px;font-family:monospace}"
    "section{background:#fff;border:1px solid #ccc;margin:0 0 12px;padding:8px}"
    ".row{display:flex;gap:12px}.sample{flex:1;border:1px dashed #bbb;padding:6px;background:#fff}"
    ".css{flex:1;font-family:monospace;font-size:12px;white-space:pre-wrap;margin:0}"
    "del{color:#a00}.why{color:#a00;font-style:italic}.kept{color:#060}.meta{color:#666;font-size:12px}"
    ".summary{font-family:monospace;font-size:12px}";

}  // namespace

std::string sampleStyle(hostkit::BlockRecord& record) {
    RecordView v = record.view();
    const std::uint32_t cm = v.charMask(), pm = v.paraMask();
    std::string s;
    auto add = [&s](const std::string& p, const std::string& value) {
        if (!value.empty()) s += p + ":" + value + ";";
    };
    if (cm & CHAR_FACE) add("font-family", "'" + escape(faceOf(v)) + "'");
    if (cm & CHAR_SIZE) add("font-size", pt(-v.fontHeight()));
    if (cm & CHAR_WEIGHT) add("font-weight", std::to_string(v.fontWeight()));
    if (cm & CHAR_ITALIC) add("font-style", v.italic() ? "italic" : "normal");
    std::string deco;
    if ((cm & CHAR_UNDERLINE) && v.underline()) deco += " underline";
    if ((cm & CHAR_STRIKE) && v.strikeOut()) deco += " line-through";
    if (cm & (CHAR_UNDERLINE | CHAR_STRIKE)) add("text-decoration", deco.empty() ? "none" : deco.substr(1));
    if (cm & CHAR_TEXT_COLOR) add("color", cssColor(v.textColor()));
    if (cm & CHAR_BACK_COLOR) add("background-color", cssColor(v.backColor()));
    if (pm & PARA_ALIGN) {
        const std::uint16_t a = v.paraFlags() & PF_ALIGN_MASK;
        add("text-align", a == PF_ALIGN_RIGHT ? "right" : a == PF_ALIGN_CENTER ? "center" : a == PF_ALIGN_JUSTIFY ? "justify" : "left");
    }
    if (pm & PARA_LEFT_INDENT) add("margin-left", pt(v.leftIndent()));
    if (pm & PARA_RIGHT_INDENT) add("margin-right", pt(v.rightIndent()));
    if (pm & PARA_FIRST_INDENT) add("text-indent", pt(v.firstIndent()));
    if (pm & PARA_SPACE_BEFORE) add("margin-top", pt(v.spaceBefore()));
    if (pm & PARA_SPACE_AFTER) add("margin-bottom", pt(v.spaceAfter()));
    if (pm & PARA_LINE_SPACING) {
        const std::uint16_t l = v.lineSpacing();
        if (l & 0x8000) add("line-height", pt(l & 0x7FFF));
        else if (l) add("line-height", points(double(l) / 5.0));  // percent: 100 is 1
    }
    if ((pm & PARA_FRAME_FLAGS) && (v.frameFlags() & FRAME_SIDES)) {
        const std::uint16_t f = v.frameFlags();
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

std::string previewPage(const std::string& file, hostkit::ImportBlock& block, const ReadReport& report) {
    // The declarations of every rule that holds a selector, in rule order.
    std::map<std::string, std::vector<const Rule*>> rulesOf;
    for (const Rule& r : report.rules)
        for (const std::string& s : r.selectors) rulesOf[s].push_back(&r);
    std::multimap<std::size_t, const Note*> notesAt;
    for (const Note& n : report.notes) notesAt.emplace(n.offset, &n);

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>qmcss preview: " +
                       escape(file) + "</title>\n<style>" + kPageStyle + "</style>\n</head>\n<body>\n";
    html += "<h1>" + escape(file) + "</h1>\n<p class=\"summary\">" + escape(summaryLine(file, report.counts)) + "</p>\n";
    for (std::size_t i = 0; i < block.records.size(); ++i) {
        hostkit::BlockRecord& rec = block.records[i];
        RecordView v = rec.view();
        const std::string name = hostkit::toUtf8(rec.nameWide);
        const bool paragraph = v.styleKind() == STYLE_PARAGRAPH;
        html += "<section>\n<h2>" + std::to_string(i + 1) + ". " + escapeUtf8(name) + " <span class=\"meta\">" +
                (paragraph ? "paragraph" : "character") + " style</span></h2>\n<div class=\"row\">\n<div class=\"sample\">";
        const std::string style = sampleStyle(rec);
        const char* list = (v.paraMask() & PARA_LIST_KIND) ? listType(v) : nullptr;
        const std::string text = "The quick brown fox jumps over the lazy dog. 0123456789";
        if (list)
            html += "<ul style=\"list-style-type:" + std::string(list) + "\"><li style=\"" + style + "\">" + text + "</li></ul>";
        else if (paragraph)
            html += "<p style=\"" + style + "\">" + text + "</p>";
        else
            html += "<p>Text with <span style=\"" + style + "\">" + text + "</span> in it.</p>";
        html += "</div>\n<pre class=\"css\">";
        // The record's name is the selector text (spaces made underscores
        // on export only), so the rules are found by the ANSI name.
        auto found = rulesOf.find(rec.name);
        if (found == rulesOf.end()) {
            html += "<span class=\"meta\">(no rule found for this name)</span>";
        } else {
            for (const Rule* r : found->second) {
                std::string sel;
                for (const std::string& s : r->selectors) sel += (sel.empty() ? "" : ", ") + s;
                html += escape(sel) + " {\n";
                for (const Declaration& d : r->declarations) {
                    const std::string decl = d.name + ": " + d.value + (d.important ? " !important" : "") + ";";
                    html += "  " + (d.longhands ? "<span class=\"kept\">" + escape(decl) + "</span>"
                                                : "<del>" + escape(decl) + "</del>");
                    html += "  <span class=\"meta\">line " + std::to_string(d.line) + "</span>";
                    auto [a, b] = notesAt.equal_range(d.offset);
                    for (auto it = a; it != b; ++it)
                        html += "\n    <span class=\"why\">[" + std::string(readReasonName(it->second->reason)) + "] " +
                                escape(noteMessage(*it->second)) + "</span>";
                    html += "\n";
                }
                html += "}\n";
            }
        }
        html += "</pre>\n</div>\n</section>\n";
    }
    // What belongs to no style: at-rules, empty rules, stray text.
    html += "<section>\n<h2>Dropped outside any style</h2>\n<pre class=\"css\">";
    for (const Note& n : report.notes) {
        using qm::ReadReason;
        if (n.reason != ReadReason::AT_RULE && n.reason != ReadReason::EMPTY_BLOCK && n.reason != ReadReason::NO_SELECTOR &&
            n.reason != ReadReason::NO_BLOCK && n.reason != ReadReason::SYNTAX)
            continue;
        html += "<del>line " + std::to_string(n.line) + "</del> <span class=\"why\">[" + readReasonName(n.reason) + "] " +
                escape(noteMessage(n)) + "</span>\n";
    }
    html += "</pre>\n</section>\n</body>\n</html>\n";
    return html;
}

}  // namespace qmcss
