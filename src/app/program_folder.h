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

// Makes folder the current directory; the reason when it cannot.
std::optional<std::string> EnterProgramFolder(const std::string& folder);

} // namespace hx
