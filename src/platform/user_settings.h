#pragma once
// Every value the program keeps in the per-user settings store, in one table: the file (named after
// the program that owns it), the section, the key, the kind of value and its default. The program's
// own values are all in one file, "HXToday". The chosen day there is also read and written by the
// family's other programs, and the history hand-off goes into the history viewer's own file, where
// that program looks for it; those names are the family's and stay as they are.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

enum class SettingKind {
    Text,     // any text
    Number,   // a number as decimal text
    Flag,     // "ON" or "OFF"
};

struct SettingKey {
    std::string_view app;   // the file: settingsFilePath(app)
    std::string_view section;
    std::string_view key;
    SettingKind kind;
    std::string_view defaultValue;   // when the file, the section or the key is missing
};

// The program's own file.
inline constexpr std::string_view kOwnSettingsApp = "HXToday";

namespace setting {

// The day last chosen, yyyy/mm/dd; the sibling programs read it and may change it.
inline constexpr SettingKey kChosenDay{kOwnSettingsApp, "Today", "Date", SettingKind::Text, ""};
// The main window's place and size, twips (the designed standard size when none is stored).
inline constexpr SettingKey kMainLeft{kOwnSettingsApp, "frmHXToday_Settings", "MainLeft", SettingKind::Number, "0"};
inline constexpr SettingKey kMainTop{kOwnSettingsApp, "frmHXToday_Settings", "MainTop", SettingKind::Number, "0"};
inline constexpr SettingKey kMainWidth{kOwnSettingsApp, "frmHXToday_Settings", "MainWidth", SettingKind::Number,
                                       "9600"};
inline constexpr SettingKey kMainHeight{kOwnSettingsApp, "frmHXToday_Settings", "MainHeight", SettingKind::Number,
                                        "7200"};
// A column width the user set, twips: one section a tab (this prefix and the tab's caption), one key
// a column (its header); none stored gives the designed width.
inline constexpr SettingKey kColumnWidths{kOwnSettingsApp, "frmHXToday_ColumnWidths_", "", SettingKind::Number, ""};
// The grid's zoom, kept for the next run when KeepZoom is on; none stored is the standard 100 %.
inline constexpr SettingKey kKeepZoom{kOwnSettingsApp, "View", "KeepZoom", SettingKind::Flag, "OFF"};
inline constexpr SettingKey kZoom{kOwnSettingsApp, "View", "Zoom", SettingKind::Number, ""};
// The program folder chosen in the window (データフォルダを開く…), used at the next start.
inline constexpr SettingKey kDataFolder{kOwnSettingsApp, "Folder", "DataFolder", SettingKind::Text, ""};
// How a print fits the page: "width" (shrunk to the page's width) or "columns" (split by columns).
inline constexpr SettingKey kPrintFit{kOwnSettingsApp, "Print", "Fit", SettingKind::Text, "width"};
// The history hand-off, written for the history viewer: the subject's field, its value and the name
// shown in the cell.
inline constexpr SettingKey kHistoryKey{"HXHistory", "History", "Key", SettingKind::Text, ""};
inline constexpr SettingKey kHistoryValue{"HXHistory", "History", "Value", SettingKind::Text, ""};
inline constexpr SettingKey kHistoryName{"HXHistory", "History", "Name", SettingKind::Text, ""};

inline constexpr SettingKey kAll[] = {
    kChosenDay, kMainLeft, kMainTop, kMainWidth, kMainHeight, kColumnWidths, kKeepZoom, kZoom,
    kDataFolder, kPrintFit, kHistoryKey, kHistoryValue, kHistoryName,
};

} // namespace setting

// The stored text, or the setting's default.
std::string ReadSetting(const SettingKey& setting);
// The stored text; empty when none is stored.
std::string ReadStoredSetting(const SettingKey& setting);
// A Number setting (its default when none is stored): decimal text, blanks around it allowed;
// nothing when the text is not a number.
std::optional<double> ReadNumberSetting(const SettingKey& setting);
// A Flag setting: true exactly when the text (or the default) is "ON".
bool ReadFlagSetting(const SettingKey& setting);

// Stores the text. False when the file cannot be written.
bool WriteSetting(const SettingKey& setting, const std::string& value);
bool WriteFlagSetting(const SettingKey& setting, bool on);

// The file that holds the setting, for the messages that say it cannot be written.
std::string SettingFilePath(const SettingKey& setting);

// The column widths kept for a tab, one text a header, the file read once (empty where none).
std::vector<std::string> ReadColumnWidthSettings(const std::string& tabCaption,
                                                 const std::vector<std::string>& headers);
bool WriteColumnWidthSetting(const std::string& tabCaption, const std::string& header, const std::string& twips);

// Earlier versions kept the window's placement and column widths in a second file named after the
// window's title ("HX 今日の分析"). Moves every value of that file that the program's own file lacks
// into it and removes the old file; run once at start, before anything is read. False (the old
// file left for the next start) when the program's file cannot be written.
bool CarryOverTitleSettingsFile();

} // namespace hx
