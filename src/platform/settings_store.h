#pragma once
// The per-user settings store: one UTF-8 INI file per application in
// configHomeFolder() + "/HX/settings/", named after the application ("HXToday.ini"), with one
// section per settings section. Sibling programs read and write the same files, so every read goes
// to the file and every write replaces it whole (temporary file, then rename).
#include <string>
#include <vector>

namespace hx {

// The folder of the settings files.
std::string settingsFolder();
// The file that holds the settings of app.
std::string settingsFilePath(const std::string& app);

// The stored value, or defaultValue when the file, the section or the key is missing.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue = "");
// The stored values of several keys of one section, the file read once (defaultValue for each
// one missing).
std::vector<std::string> GetSettings(const std::string& app, const std::string& section,
                                     const std::vector<std::string>& keys, const std::string& defaultValue = "");
// Stores value (creating the folder and file as needed). False when it cannot be written.
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);

// Moves every value of fromApp's file that toApp's file lacks into toApp's file (a value both hold
// keeps toApp's), then removes fromApp's file. True when there is no such file or it has been
// moved; false, both files as they were, when toApp's file cannot be written.
bool CarryOverSettings(const std::string& fromApp, const std::string& toApp);

} // namespace hx
