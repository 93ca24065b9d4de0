#include "output/column_letters.h"

namespace hx {

std::string ColumnLetters(int n)
{
    if (n <= 0 || n > kLastLetteredColumn)
        return {};
    // A multiple of 26 ends in "Z", so its first letter is one lower.
    const int first = n % 26 == 0 ? n / 26 - 1 : n / 26;
    const int last = n % 26 == 0 ? 26 : n % 26;
    std::string letters;
    if (first > 0)
        letters += static_cast<char>('A' + first - 1);
    letters += static_cast<char>('A' + last - 1);
    return letters;
}

} // namespace hx
