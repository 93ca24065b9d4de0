/*
 * Checks how a column caption is cut into pieces at word boundaries, so that a long header can
 * break between words; a caption without a known word stays whole.
 */
#include "render/header_breaks.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

TEST(HeaderPieces, LongCaptionsBreakBetweenTheirWords)
{
    struct Case {
        const char* name;
        const char* header;
        std::vector<std::string> pieces;
    } cases[] = {
        {"two words", "発走時間", {"発走", "時間"}},
        {"three words", "芝ダ障害コード", {"芝ダ", "障害", "コード"}},
        {"field number stands apart", "ハロンタイム10", {"ハロン", "タイム", "10"}},
        {"number joins the last word", "単勝払戻１", {"単勝", "払戻１"}},
        {"longest entry wins", "騎手ＢＢ◎単勝回収率", {"騎手", "ＢＢ◎", "単勝", "回収率"}},
        {"shorter entry of the same start", "騎手ＢＢ印", {"騎手", "ＢＢ印"}},
        {"no entry: one piece", "レース名", {"レース名"}},
        {"an entry's word alone", "ハロンタイム", {"ハロン", "タイム"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases) {
        // In these cases the pieces joined in order give back the header unchanged, and an empty
        // header still yields one empty piece.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeaderPieces(c.header), c.pieces);
    }
}

} // namespace
} // namespace hx
