/*
 * Table-driven checks of the arithmetic behind the main window's size and place. FirstStartSize
 * derives a size from the tab strip's width, the standard size and the available screen, while
 * FittedPlacement corrects a stored rectangle against a screen and a smallest size. Screens are
 * handed in as plain rectangles, so the cases do not depend on the display the tests run on.
 */
#include "ui/main/window_placement.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

const QSize kStandard(640, 480);

TEST(FirstStartSize, ShowsTheWholeTabStripUpToFourFifthsOfTheScreen)
{
    // On the desktop the height follows the standard proportion: 920 × 480 / 640 = 690, below the
    // limit of 1000 × 4 / 5 = 800. On the laptop 738 × 4 / 5 cuts the height to 590 while the
    // width stays 920.
    struct Case {
        const char* name;
        int tabsWidth;
        QRect available;
        QSize expected;
    } cases[] = {
        {"desktop: the strip's width, in proportion", 920, QRect(0, 0, 1600, 1000), QSize(920, 690)},
        {"laptop: height held to four fifths", 920, QRect(0, 0, 1366, 738), QSize(920, 590)},
        {"small screen: four fifths is the standard size", 920, QRect(0, 0, 800, 600), QSize(640, 480)},
        {"a narrow strip keeps the standard size", 500, QRect(0, 0, 1600, 1000), kStandard},
        {"a screen smaller than the standard size", 920, QRect(0, 0, 600, 400), QSize(600, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstStartSize(c.tabsWidth, kStandard, c.available), c.expected);
    }
}

TEST(FittedPlacement, AStoredPlacementIsPulledOntoTheScreen)
{
    const QRect screen(0, 0, 1066, 666);   // 1600 × 1000 at 150 %
    // A right edge of 900 + 700 = 1600 passes 1066, so the left becomes 1066 − 700 = 366. A left
    // that is itself past 1066 goes to 0 instead.
    struct Case {
        const char* name;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"inside stays", QRect(100, 50, 700, 500), QRect(100, 50, 700, 500)},
        {"stored at another scale: as large as the screen", QRect(0, 0, 1536, 1050), QRect(0, 0, 1066, 666)},
        {"off the right edge: moved in", QRect(900, 50, 700, 500), QRect(366, 50, 700, 500)},
        {"left beyond the screen: at its left edge", QRect(1200, 50, 700, 500), QRect(0, 50, 700, 500)},
        {"top above the screen: at its top", QRect(100, -40, 700, 500), QRect(100, 0, 700, 500)},
        {"below the bottom: moved up", QRect(100, 400, 700, 500), QRect(100, 166, 700, 500)},
        {"smaller than the smallest size grows", QRect(10, 10, 300, 200), QRect(10, 10, 640, 480)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FittedPlacement(c.stored, screen, SmallestSize(kStandard, screen)), c.expected);
    }
    // On a screen on the right of another one, its own edges count.
    EXPECT_EQ(FittedPlacement(QRect(3000, 0, 700, 500), QRect(1600, 0, 1280, 800), kStandard),
              QRect(1600, 0, 700, 500));
}

} // namespace
} // namespace hx
