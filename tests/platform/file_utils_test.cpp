#include "platform/file_utils.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace hx {
namespace {

namespace fs = std::filesystem;

TEST(RemoveFile, GoneOrNeverThereIsSuccessAndWhatStaysIsAFailure)
{
    test::TempDir dir;
    const std::string file = dir.write("HXWK.MDB", "bytes");
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(RemoveFile(file)) << "a file that is not there";
    EXPECT_TRUE(RemoveFile(dir.file("missing/HXWK.MDB"))) << "nor its folder";

    // A folder in the file's place is not removed (the superuser cannot unlink one either).
    const std::string folder = dir.file("folder");
    fs::create_directories(folder + "/inside");
    errno = 0;
    EXPECT_FALSE(RemoveFile(folder));
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(fs::exists(folder + "/inside"));
}

} // namespace
} // namespace hx
