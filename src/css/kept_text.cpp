// Custom properties and var() declarations on their way into the sheet.
#include "css/kept_text.h"

#include "base/text.h"
#include "css/parser.h"
#include "css/shorthand.h"

namespace qm {

namespace {

std::string_view trimmedBoth(std::string_view text) {
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return trimmedRight(text);
}

class Dispatch final : public DeclarationExpander {
public:
    // No RejectSink is passed, so a longhand turned away in substituted text vanishes here without
    // a report.
    void expand(DeclarationSink& out, PropertyId id, std::string_view value) const override {
        LonghandSink sink(out);
        dispatchDeclaration(sink, id, value);
    }
};

}  // namespace

bool keptAsText(std::string_view name, std::string_view value) {
    return isCustomPropertyName(name) || findVar(value) != std::string_view::npos;
}

void keepDeclaration(Stylesheet& sheet, std::string_view name, std::string_view value) {
    // The name is tested before the value, so a custom property whose own value holds var() is
    // still stored through addCustom and never looked up in the property table.
    if (isCustomPropertyName(name)) {
        sheet.addCustom(name, trimmedBoth(value));
    } else if (findVar(value) == std::string_view::npos) {
        // Values such as "rgb(1,2,3)" come here: the parenthesis sent them past the inline
        // shortcut, but they hold no var().
        LonghandSink out(sheet);
        dispatchDeclaration(out, name, value);
    } else if (const PropertyId id = propertyIdByName(name); id != PROP_UNKNOWN) {
        // With an unknown name nothing is stored, and the caller isn't told.
        sheet.addDeferred(id, trimmedBoth(value));
    }
}

const DeclarationExpander& declarationDispatch() {
    // Dispatch has no state, so one instance built on first use serves every caller, and the
    // returned reference outlives any resolver holding it.
    static const Dispatch dispatch;
    return dispatch;
}

void observeResolution(const char* text, ResolutionObserver& observer) {
    Stylesheet sheet;
    if (parseStyleSheet(text, sheet) != 0) return;
    sheet.finishReading();
    StyleResolver resolver(sheet, declarationDispatch(), &observer);
    StyleValues values;
    for (std::size_t i = 0; i < sheet.nameCount(); ++i) {
        // Announced before resolve(), so that the observer can tie the reports that follow to this
        // name.
        observer.resolving(i, sheet.name(i));
        resolver.resolve(i, values);
    }
}

}  // namespace qm
