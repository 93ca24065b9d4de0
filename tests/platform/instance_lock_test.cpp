/*
 * Checks who gets the lock file, what a refused or failed attempt reports, and where the file lies
 * with and without XDG_RUNTIME_DIR.
 */
#include "platform/instance_lock.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace hx {
namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Must be declared after dir, whose path it needs when it is initialised.
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.str()};
};

TEST_F(InstanceLockTest, FirstHoldsSecondIsRefusedUntilReleased)
{
    {
        InstanceLock first;
        EXPECT_EQ(first.state(), InstanceLockState::Held);
        EXPECT_EQ(first.path(), dir.file("HXToday.lock"));
        // Both objects live in one process, so the lock has to exclude by object, not by process.
        // Leaving the block releases it.
        InstanceLock second;
        EXPECT_EQ(second.state(), InstanceLockState::TakenByAnother);
        EXPECT_TRUE(second.reason().empty());
    }
    InstanceLock again;
    EXPECT_EQ(again.state(), InstanceLockState::Held);
}

TEST_F(InstanceLockTest, UnusableFolderIsReported)
{
    // A plain file stands where the folder should be, so no lock file can be created in it.
    dir.write("blocker", "");
    test::ScopedEnv blocked("XDG_RUNTIME_DIR", dir.file("blocker"));
    InstanceLock lock;
    EXPECT_EQ(lock.state(), InstanceLockState::Unavailable);
    EXPECT_NE(lock.reason().find("HXToday.lock"), std::string::npos);
}

TEST_F(InstanceLockTest, TemporaryFolderLockIsPerUser)
{
    test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnv temp("TMPDIR", dir.str());
    const std::string path = InstanceLock::lockPath("HXToday.lock");
    // The temporary folder may be shared between users, so the user id in the name keeps their
    // locks apart.
    EXPECT_EQ(path, dir.file("HXToday-" + std::to_string(::getuid()) + ".lock"));
    InstanceLock lock;
    EXPECT_EQ(lock.state(), InstanceLockState::Held);
}

} // namespace
} // namespace hx
