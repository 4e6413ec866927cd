// The reader's entry: the ordinary read (sheet_builder.cpp) and, when the
// caller asks, the observing read after it (observer.cpp). At-rules and
// whatever cannot be used are dropped without a message; only empty text
// fails.
#include "css/parser.h"

#include "css/scanner.h"
#include "css/sheet_builder.h"

namespace qm {

int parseStyleSheet(const char* text, Stylesheet& sheet, ReadObserver* observer) {
    Scanner scanner;
    if (!scanner.loadText(text)) return -1;
    readRules(scanner, sheet);
    if (observer) observeStyleSheet(text, *observer);
    return 0;
}

}  // namespace qm
