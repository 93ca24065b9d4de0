#include "render/header_breaks.h"

#include <algorithm>
#include <iterator>

namespace hx {

namespace {

// Each entry is the start of a caption with its breaks marked "|". The longest entry that starts a
// caption gives its breaks; the rest of the caption joins the last piece, or stands as a piece of
// its own when the entry ends in "|" (a field number such as the 10 of ハロンタイム10).
constexpr std::string_view kDesignedBreaks[] = {
    // Race list.
    "発走|時間",
    "芝ダ|障害|コード",
    // Runners and results.
    "基準|人気|順位",
    "直前|馬具|変更|情報",
    "上昇度|コード",
    "所属|地域名",
    "調教師|所属",
    // Statistics and BB.
    "単勝|回収率",
    "複勝|回収率",
    "騎手|ＢＢ印",
    "厩舎|ＢＢ印",
    "騎手|ＢＢ◎|単勝|回収率",
    "騎手|ＢＢ◎|連対率",
    "厩舎|ＢＢ◎|単勝|回収率",
    "厩舎|ＢＢ◎|連対率",
    // Payouts: the bet, then what the column holds and its number.
    "単勝|払戻",
    "複勝|払戻",
    "単勝|馬番",
    "複勝|馬番",
    "枠連|組合せ",
    "枠連|払戻",
    "馬連|組合せ",
    "馬連|払戻",
    "ワイド|組合せ",
    "ワイド|払戻",
    "馬単|組合せ",
    "馬単|払戻",
    "３連複|組合せ",
    "３連複|払戻",
    "３連単|組合せ",
    "３連単|払戻",
    // Furlong times and corners.
    "ハロン|タイム|",
    "コーナー|位置|",
};

std::string withoutBreaks(std::string_view entry)
{
    std::string plain;
    std::copy_if(entry.begin(), entry.end(), std::back_inserter(plain), [](char c) { return c != '|'; });
    return plain;
}

} // namespace

std::vector<std::string> HeaderPieces(std::string_view header)
{
    std::string_view best;
    std::size_t bestLength = 0;
    for (std::string_view entry : kDesignedBreaks) {
        const std::string plain = withoutBreaks(entry);
        if (plain.size() > bestLength && header.substr(0, plain.size()) == plain) {
            best = entry;
            bestLength = plain.size();
        }
    }
    if (best.empty())
        return {std::string(header)};
    std::vector<std::string> pieces(1);
    for (char c : best) {
        if (c == '|')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    pieces.back() += header.substr(bestLength);
    if (pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

} // namespace hx
