/*
 * Checks when a start is refused because another instance holds the lock, first with given lock
 * states and then with two real locks, and checks the wording of the start record.
 */
#include "app/start_sequence.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hx {
namespace {

class SecondInstance : public ::testing::Test {
protected:
    test::LogCapture capture;
    test::RecordingApplication app;
};

TEST_F(SecondInstance, ShowsTheMessageAndEndsWithoutALogRecord)
{
    EXPECT_TRUE(RefuseSecondInstance(InstanceLockState::TakenByAnother));
    // Fatal on purpose: the lines below index the first message, which must exist.
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].text, "「HX 今日の分析」は、既に起動されています。");
    EXPECT_EQ(app.messages[0].title, "HX 今日の分析");
    EXPECT_EQ(app.messages[0].icon, MessageIcon::Information);
    // The refusal must not even create the log file.
    EXPECT_FALSE(std::filesystem::exists(capture.path()));
}

TEST_F(SecondInstance, TheOneInstanceAndAnUnusableLockGoOn)
{
    for (const auto state : {InstanceLockState::Held, InstanceLockState::Unavailable}) {
        SCOPED_TRACE(static_cast<int>(state));
        EXPECT_FALSE(RefuseSecondInstance(state));
    }
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(SecondInstance, DecidedByTheRealLock)
{
    test::TempDir runtime;
    test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.str());
    // Must outlive the construction of the second lock, which is refused only while this one is
    // held.
    const InstanceLock first;
    EXPECT_FALSE(RefuseSecondInstance(first.state()));
    const InstanceLock second;
    EXPECT_TRUE(RefuseSecondInstance(second.state()));
    // One message after two calls: the first call showed none.
    EXPECT_EQ(app.messages.size(), 1u);
}

TEST(StartRecord, VersionNumbersArePlainDecimals)
{
    EXPECT_EQ(StartRecordText(0, 15, 1), "Version 0.15.1 起動しました");
    // A two-digit part stays whole and a zero part is still written: 1, 0, 10 gives 1.0.10.
    EXPECT_EQ(StartRecordText(1, 0, 10), "Version 1.0.10 起動しました");
}

} // namespace
} // namespace hx
