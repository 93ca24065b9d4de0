/*
 * Checks how a grid zoom moves between fixed steps, is read from text and is kept in the settings.
 * The first two tests run tables of cases through functions that need no stored state. The last
 * one is a single sequence: each part starts from what the part before it stored.
 */
#include "app/grid_zoom.h"

#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

TEST(GridZoomTest, StepsGoUpAndDownAndStopAtTheEnds)
{
    // A percent between two steps goes to the neighbour in the direction asked: 95 gives 100 up
    // and 90 down. One outside the range lands on the nearest end, as 300 down gives 200.
    const struct {
        int percent, step, expected;
    } cases[] = {
        {100, 1, 110}, {100, -1, 90}, {90, 1, 100}, {200, 1, 200}, {175, 1, 200}, {50, -1, 50}, {67, -1, 50},
        {95, 1, 100}, {95, -1, 90}, {300, -1, 200}, {10, 1, 50}, {125, 0, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " by " + std::to_string(c.step));
        EXPECT_EQ(ZoomStep(c.percent, c.step), c.expected);
    }
}

TEST(GridZoomTest, AStoredZoomIsOneOfTheSteps)
{
    const struct {
        const char* text;
        int percent;
    } cases[] = {{"125", 125}, {"50", 50}, {"200", 200}, {"123", 100}, {"", 100}, {"abc", 100}, {"125 ", 100},
                 {"-110", 100}, {"2000", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadZoom(c.text), c.percent);
    }
}

TEST(GridZoomTest, TheZoomIsKeptOnlyWhileTheUserKeepsIt)
{
    test::TempDir dir;
    test::ScopedEnv config("XDG_CONFIG_HOME", dir.str());
    EXPECT_FALSE(StoredZoom().keep);
    EXPECT_EQ(StoredZoom().percent, kStandardZoom);

    ASSERT_TRUE(StoreZoom({true, 150}));
    EXPECT_TRUE(StoredZoom().keep);
    EXPECT_EQ(StoredZoom().percent, 150);
    EXPECT_EQ(GetSetting("HXToday", "View", "Zoom"), "150");

    // Turning keeping off also clears the stored percent, so the 150 passed here is dropped.
    ASSERT_TRUE(StoreZoom({false, 150}));
    EXPECT_FALSE(StoredZoom().keep);
    EXPECT_EQ(StoredZoom().percent, kStandardZoom);
    EXPECT_EQ(GetSetting("HXToday", "View", "Zoom"), "");

    // A zoom written by hand that is no step, with keeping on, gives the standard zoom.
    SaveSetting("HXToday", "View", "KeepZoom", "ON");
    SaveSetting("HXToday", "View", "Zoom", "133");
    EXPECT_EQ(StoredZoom().percent, kStandardZoom);
}

} // namespace
} // namespace hx
