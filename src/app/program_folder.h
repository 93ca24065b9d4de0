#pragma once
// The program folder of the window: the folder that holds HX.mdb, HX.INI, HX.log, the day
// workbooks and HXView.ini. The program makes it its current directory before anything reads a
// file, so every file of the program folder follows it.
#include <optional>
#include <string>
#include <vector>

namespace hx {

// Where the chosen folder came from.
enum class FolderSource { Option, Stored, Current };

struct ProgramFolderChoice {
    std::string folder;
    FolderSource source = FolderSource::Current;
};

// "--folder DIR", anywhere in args, taken out of them. folder is empty when args name none;
// malformed when "--folder" has no DIR after it.
struct FolderOption {
    std::optional<std::string> folder;
    bool malformed = false;
};
FolderOption TakeFolderOption(std::vector<std::string>& args);

// True when folder holds the database file HX.mdb.
bool HoldsDatabase(const std::string& folder);

// The folder the window starts in: the option, else the stored folder while it still holds HX.mdb
// (a share that is not mounted must not get an empty database), else the current directory.
ProgramFolderChoice PickProgramFolder(const std::optional<std::string>& option, const std::string& stored,
                                      const std::string& current);

// The folder a previous run remembered in the per-user store (empty when none).
std::string StoredProgramFolder();
// Remembers folder for the next start; false when the store cannot be written.
bool RememberProgramFolder(const std::string& folder);

// The refusal of a chosen folder without a database, naming the folder.
std::string NoDatabaseMessage(const std::string& folder);

// The desktop entry starts the window with --from-menu, which tells a start from the menu (whose
// current directory is the home folder) from one in a terminal. Taken out of args; true when it
// was there.
bool TakeMenuStartOption(std::vector<std::string>& args);

// Whether the window asks where its data is before it writes anything: started from the menu,
// without --folder, in a folder (the one it would open on: no remembered folder holds HX.mdb) that
// holds no HX.mdb. A start in a terminal creates the empty database there as it always has.
bool AsksForDataFolder(bool fromMenu, bool folderOption, const std::string& startFolder);

// Where the demo database is written when the user asks for it at the first start:
// $XDG_DATA_HOME/hxtoday/demo (~/.local/share/hxtoday/demo).
std::string DemoFolder();

// Makes folder the current directory; the reason when it cannot.
std::optional<std::string> EnterProgramFolder(const std::string& folder);

} // namespace hx
