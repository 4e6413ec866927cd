// The reader's notes for the tool.
#include "warnings.h"

#include "base/result.h"
#include "css/parser.h"
#include "import/text_decoding.h"

namespace qmcss {
namespace {

using qm::ReadReason;

class Collect final : public qm::ReadObserver {
public:
    explicit Collect(ReadReport& report) : r_(report) {}
    void note(const qm::ReadNote& n) override {
        r_.notes.push_back(Note{n.reason, n.offset, n.line, n.column, std::string(n.selector), std::string(n.property),
                                std::string(n.value), std::string(n.shorthand), std::string(n.detail)});
    }
    void selector(std::string_view text) override {
        if (r_.rules.empty() || !r_.rules.back().declarations.empty() || !open_) r_.rules.emplace_back();
        open_ = true;
        r_.rules.back().selectors.emplace_back(text);
    }
    void declaration(const qm::ReadDeclaration& d) override {
        if (r_.rules.empty()) return;
        open_ = false;
        r_.rules.back().declarations.push_back(
            Declaration{d.offset, d.line, d.column, std::string(d.name), std::string(d.value), d.important, d.longhands});
    }
    void finished(const qm::ReadCounts& c) override { r_.counts = c; }

private:
    ReadReport& r_;
    bool open_ = false;  // selectors of a rule are coming
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::string decodedText(const std::vector<std::uint8_t>& bytes) {
    // Decoded exactly as the import decodes the host's text; zero bytes at
    // the end stop either form.
    std::vector<std::uint8_t> text = bytes;
    text.insert(text.end(), 4, 0);
    std::string ansi;
    try {
        return qm::decodeCssText(reinterpret_cast<const char*>(text.data()), ansi);
    } catch (const qm::FilterError&) {
        return {};  // the import fails on it too, and says so
    }
}

ReadReport readReport(const std::vector<std::uint8_t>& bytes) {
    ReadReport report;
    const std::string text = decodedText(bytes);
    Collect collect(report);
    qm::observeStyleSheet(text.c_str(), collect);
    return report;
}

std::string noteMessage(const Note& n) {
    const std::string decl = quoted(n.property + ": " + n.value);
    const std::string from = n.shorthand.empty() ? "" : " (from " + n.shorthand + ")";
    switch (n.reason) {
    case ReadReason::AT_RULE: return "at-rule " + n.detail + " skipped whole: " + quoted(n.value);
    case ReadReason::UNKNOWN_PROPERTY: return "unknown property " + quoted(n.property) + " dropped";
    case ReadReason::UNSUPPORTED_PROPERTY: return decl + from + " dropped: " + n.property + " is never stored";
    case ReadReason::UNIT:
        return decl + from + " dropped: unit " + quoted(n.detail) + " is not one of % cm em in mm pt px pc";
    case ReadReason::UNITLESS_NUMBER: return decl + from + " dropped: a number without a unit is no length here";
    case ReadReason::COLOR_SYNTAX: return decl + from + " dropped: colour " + quoted(n.detail) + " is not read";
    case ReadReason::KEYWORD: return decl + from + " dropped: " + n.property + " does not take " + quoted(n.detail);
    case ReadReason::FUNCTION: return decl + from + " dropped: " + n.detail + " is not evaluated";
    case ReadReason::CASCADE_KEYWORD: return decl + from + " dropped: " + quoted(n.detail) + " is no value here";
    case ReadReason::VALUE: return decl + from + " dropped: the value is not taken";
    case ReadReason::SHORTHAND:
        return "shorthand " + decl + " dropped whole: no word of it gives a longhand" +
               (n.detail.empty() ? "" : " (" + n.detail + ")");
    case ReadReason::IMPORTANT: return decl + " !important honoured: later normal declarations do not replace it";
    case ReadReason::EXPORT_NAME:
        return "style " + quoted(n.value) + " holds " + quoted(n.detail) + ": an export of it fails (error 11)";
    case ReadReason::EMPTY_BLOCK: return "rule " + quoted(n.selector) + " dropped: its block is empty";
    case ReadReason::NO_SELECTOR: return "block dropped: no selector in front of it";
    case ReadReason::NO_BLOCK: return quoted(n.selector) + " dropped: no block follows it";
    case ReadReason::SYNTAX: return quoted(n.value) + " dropped: no 'name: value' pair";
    case ReadReason::CHARS_DROPPED: return decl + " read with " + quoted(n.detail) + " removed";
    }
    return "";
}

std::string warningLine(const std::string& file, const Note& n) {
    return file + ":" + std::to_string(n.line) + ":" + std::to_string(n.column) + ": " +
           (qm::readReasonDrops(n.reason) ? "warning: " : "note: ") + noteMessage(n) + " [" +
           qm::readReasonName(n.reason) + "]";
}

std::string summaryLine(const std::string& file, const qm::ReadCounts& c) {
    std::string out = file + ": " + std::to_string(c.rules) + " rules, " + std::to_string(c.names) + " styles, " +
                      std::to_string(c.declarations) + " declarations read, " + std::to_string(c.stored) +
                      " stored (" + std::to_string(c.longhands) + " longhands)";
    std::size_t dropped = 0;
    std::string list;
    for (std::size_t i = 0; i < qm::READ_REASON_COUNT; ++i) {
        if (!c.notes[i]) continue;
        const auto r = ReadReason(i);
        if (qm::readReasonDrops(r)) dropped += c.notes[i];
        list += std::string(list.empty() ? "" : ", ") + qm::readReasonName(r) + " " + std::to_string(c.notes[i]);
    }
    out += ", " + std::to_string(dropped) + " dropped";
    if (!list.empty()) out += "; " + list;
    return out;
}

nlohmann::ordered_json warningsJson(const ReadReport& report) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Note& n : report.notes) {
        nlohmann::ordered_json j{{"line", n.line},
                                 {"column", n.column},
                                 {"severity", qm::readReasonDrops(n.reason) ? "warning" : "note"},
                                 {"reason", qm::readReasonName(n.reason)},
                                 {"message", noteMessage(n)}};
        if (!n.selector.empty()) j["selector"] = n.selector;
        if (!n.property.empty()) j["property"] = n.property;
        if (!n.value.empty()) j["value"] = n.value;
        if (!n.shorthand.empty()) j["shorthand"] = n.shorthand;
        if (!n.detail.empty()) j["detail"] = n.detail;
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace qmcss
