// Text helpers over the classic character classes.
#include "base/text.h"

namespace qm {

void toLowerAscii(std::string& text) {
    for (char& c : text) c = lowerAscii(c);
}

}  // namespace qm
