/*
 * Checks ColumnLetters where the letters roll over, such as 26 (Z) to 27 (AA), and that numbers
 * outside 1 to 702 (26 + 26 * 26) give an empty string.
 */
#include "output/column_letters.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

TEST(ColumnLettersTest, NamesColumnsFromAToZZAndNothingOutside)
{
    const struct {
        int n;
        const char* letters;
    } cases[] = {
        {-1, ""}, {0, ""}, {1, "A"}, {2, "B"}, {25, "Y"}, {26, "Z"}, {27, "AA"}, {30, "AD"}, {52, "AZ"},
        {53, "BA"}, {78, "BZ"}, {79, "CA"}, {676, "YZ"}, {677, "ZA"}, {701, "ZY"}, {702, "ZZ"}, {703, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ColumnLetters(c.n), c.letters);
    }
}

} // namespace
} // namespace hx
