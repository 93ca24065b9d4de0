// The progress of an import as printed: one line a table where nobody watches a terminal, one line
// kept up to date where somebody does.
#include "app/progress_printer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hx {
namespace {

std::string printed(bool terminal)
{
    std::ostringstream out;
    ProgressPrinter print(out, terminal);
    const db::ImportProgressInfo calls[] = {
        {"T番組データ", 1, 22, 0, 0.0, false, false},   {"T番組データ", 1, 22, 72, 0.1, true, false},
        {"D競走馬データ", 2, 22, 0, 0.1, false, false}, {"D競走馬データ", 2, 22, 5000, 1.0, false, false},
        {"D競走馬データ", 2, 22, 9000, 1.5, true, false}, {"", 22, 22, 0, 2.0, true, false},
        {"", 22, 22, 0, 2.5, true, false},            {"", 0, 0, 0, 2.6, false, true},
    };
    for (const auto& info : calls)
        EXPECT_TRUE(print(info));
    return out.str();
}

TEST(ProgressPrinter, OneLineATableOrOneLineKeptUpToDate)
{
    EXPECT_EQ(printed(false), "1/22 T番組データ 72 行 0.1 秒\n"
                              "2/22 D競走馬データ 9000 行 1.5 秒\n"
                              "22/22 索引を作成しています 2.0 秒\n");
    const std::string terminal = printed(true);
    EXPECT_EQ(terminal.find('\n'), terminal.size() - 1);
    EXPECT_NE(terminal.find("\r2/22 D競走馬データ 5000 行 1.0 秒\x1b[K"), std::string::npos);
    EXPECT_NE(terminal.find("\r22/22 索引を作成しています 2.5 秒\x1b[K\n"), std::string::npos);
}

} // namespace
} // namespace hx
