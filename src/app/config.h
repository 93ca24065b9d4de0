#pragma once
// Fixed configuration of the program: file names of the settings sources and the defaults that
// are not plain numbers.

namespace hx {

// The family's shared settings file, in the family folder.
inline constexpr const char* kVelaIniName = "VELA.INI";
// The program's own settings file, in the current directory.
inline constexpr const char* kHxIniName = "HX.INI";

// Installation entry of the outside betting-terminal program.
inline constexpr const char* kPatAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PAT98.exe";

// Base URL of the data service's odds server, used when HX.INI names none.
inline constexpr const char* kDefaultOddsServer = "https://odds.vela.example/";

// Log file name and limit when VELA.INI names none.
inline constexpr const char* kDefaultLogFileName = "HX.log";
inline constexpr const char* kDefaultLogLimit = "10000";

} // namespace hx
