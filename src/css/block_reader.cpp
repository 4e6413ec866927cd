// The tables of the block reader (see block_reader.h).
#include "css/block_reader.h"

namespace qm {

std::array<CharUse, 256> makeCharUse() {
    std::array<CharUse, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        if (isAlnum(b) || c == '-')
            t[c] = USE_NAME_VALUE;
        else if (c == '*')
            t[c] = USE_NAME;
        else if (c == '#' || c == '.' || c == '(' || c == ')' || c == ',' || c == '%' || c == '/' || c == '"' ||
                 c == '\'' || c == '_' || c >= 0x80)
            t[c] = USE_VALUE;  // bytes of the ANSI code page beyond ASCII: letters of face names
        else if (isSpace(b))
            t[c] = USE_SPACE;
    }
    return t;
}

RunTables makeRunTables() {
    const std::array<CharUse, 256>& uses = charUse();
    RunTables t;
    for (int c = 0; c < 256; ++c) {
        t.name[c] = uses[c] == USE_NAME_VALUE || uses[c] == USE_NAME;
        t.value[c] = uses[c] == USE_NAME_VALUE || uses[c] == USE_VALUE;
    }
    return t;
}

}  // namespace qm
