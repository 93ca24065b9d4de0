#pragma once
#include <string>

namespace hx {

// The last column ColumnLetters names: "ZZ".
inline constexpr int kLastLetteredColumn = 702;

// Spreadsheet name of column n: 1 "A" ... 26 "Z", 27 "AA" ... 702 "ZZ". Empty for n <= 0 and for
// n above 702, which is outside its range.
std::string ColumnLetters(int n);

} // namespace hx
