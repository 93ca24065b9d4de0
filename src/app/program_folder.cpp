/*
 * Chooses the window's program folder and enters it. The start options are taken out of the
 * arguments first, then the folder is picked from option, stored setting and current directory,
 * and EnterProgramFolder makes it current. HoldsDatabase is the one test of whether a folder has
 * data.
 */
#include "app/program_folder.h"

#include "platform/profile_file.h"
#include "platform/user_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace hx {

namespace {

constexpr const char* kDatabaseName = "HX.mdb";

} // namespace

FolderOption TakeFolderOption(std::vector<std::string>& args)
{
    FolderOption option;
    const auto at = std::find(args.begin(), args.end(), "--folder");
    if (at == args.end())
        return option;
    // The end is tested first, because at[1] does not exist when "--folder" comes last. A
    // malformed option stays in args.
    if (at + 1 == args.end() || at[1].empty()) {
        option.malformed = true;
        return option;
    }
    option.folder = at[1];
    args.erase(at, at + 2);
    return option;
}

bool HoldsDatabase(const std::string& folder)
{
    std::error_code ec;
    // An empty folder would otherwise test HX.mdb in the current directory. With ec, an
    // unreachable folder gives false and does not throw.
    return !folder.empty() && std::filesystem::is_regular_file(std::filesystem::path(folder) / kDatabaseName, ec);
}

ProgramFolderChoice PickProgramFolder(const std::optional<std::string>& option, const std::string& stored,
                                      const std::string& current)
{
    // The option wins even when its folder holds no database; only the stored folder must pass
    // that test.
    if (option)
        return {*option, FolderSource::Option};
    if (HoldsDatabase(stored))
        return {stored, FolderSource::Stored};
    return {current, FolderSource::Current};
}

std::string StoredProgramFolder()
{
    return ReadSetting(setting::kDataFolder);
}

bool RememberProgramFolder(const std::string& folder)
{
    return WriteSetting(setting::kDataFolder, folder);
}

std::string NoDatabaseMessage(const std::string& folder)
{
    return "フォルダ（" + folder + "）にはデータベース（" + kDatabaseName +
           "）がありません。\r\nデータベースのあるフォルダを選んでください。";
}

bool TakeMenuStartOption(std::vector<std::string>& args)
{
    const auto at = std::find(args.begin(), args.end(), "--from-menu");
    if (at == args.end())
        return false;
    args.erase(at);
    return true;
}

bool AsksForDataFolder(bool fromMenu, bool folderOption, const std::string& startFolder)
{
    return fromMenu && !folderOption && !HoldsDatabase(startFolder);
}

std::string DemoFolder()
{
    return dataHomeFolder() + "/hxtoday/demo";
}

std::optional<std::string> EnterProgramFolder(const std::string& folder)
{
    // Relative paths used afterwards resolve against the new folder.
    if (::chdir(folder.c_str()) != 0)
        return "フォルダ（" + folder + "）に移動できません: " + std::strerror(errno);
    return std::nullopt;
}

} // namespace hx
