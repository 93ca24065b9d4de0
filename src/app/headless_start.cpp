#include "app/headless_start.h"

#include "app/database_import.h"
#include "app/program_state.h"
#include "app/settings_loader.h"
#include "platform/log_service.h"

#include <filesystem>

namespace hx {

namespace {

// The running executable's file name without its extension (what siblings look for).
std::string executableBaseName(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        exe = argv0 ? argv0 : "HXToday";
    return exe.stem().string();
}

// The current directory, ending in exactly one "/".
std::string currentFolder()
{
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

void LoadSettingsAndNames(const char* argv0)
{
    GetIniFile();   // reports its own failures; start-up goes on with what was read
    logService().ProgramName(executableBaseName(argv0));
    program().strAppPath = currentFolder();
    logService().ProgramFolder(program().strAppPath);
    InstallAccessConversion();   // an Access-format HX.mdb is converted when it is first opened
}

} // namespace hx
