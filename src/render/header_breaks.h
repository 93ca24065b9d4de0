#pragma once
// Where a long column caption may be broken when its column is too narrow for it on one line: the
// designed breaks, written next to the rules that give the columns their widths. A caption is cut
// only between its words (発走|時間, ハロン|タイム|10), never inside one.
#include <string>
#include <string_view>
#include <vector>

namespace hx {

// The caption cut at its designed breaks, in order; the whole caption as one piece when it has
// none. Joined again, the pieces give the caption.
std::vector<std::string> HeaderPieces(std::string_view header);

} // namespace hx
