/*
 * Turns a one-character mark code into its symbol; an empty, longer or unlisted code such as "8"
 * gives empty text.
 */
#include "render/mark_symbol.h"

namespace hx {

std::string MarkSymbol(std::string_view code)
{
    if (code.size() != 1)
        return {};
    switch (code.front()) {
    case '1': return "◎";
    case '2': return "○";
    case '3': return "▲";
    case '4': return "注";
    case '5':
    case '6': return "△";
    case '7':
    case '9': return "☆";
    default: return {};
    }
}

} // namespace hx
