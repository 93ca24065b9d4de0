/*
 * Turns the setting table's entries into calls on the settings store, and the stored text into
 * numbers and flags. The typed readers go through ReadSetting, so a missing value is parsed from
 * its default. Column widths take only the file, section prefix and default from the table; the
 * tab caption and header complete the address.
 */
#include "platform/user_settings.h"

#include "platform/notice.h"
#include "platform/settings_store.h"

#include <charconv>

namespace hx {

namespace {

std::string text(std::string_view view)
{
    return std::string(view);
}

// Reading and writing both build the name here, so they agree: a tab "A" gives
// "frmHXToday_ColumnWidths_A".
std::string columnWidthSection(const std::string& tabCaption)
{
    return text(setting::kColumnWidths.section) + tabCaption;
}

} // namespace

std::string ReadSetting(const SettingKey& setting)
{
    return GetSetting(text(setting.app), text(setting.section), text(setting.key), text(setting.defaultValue));
}

// Passes an empty default in place of the table's, so an absent kMainWidth gives "" here but
// "9600" from ReadSetting.
std::string ReadStoredSetting(const SettingKey& setting)
{
    return GetSetting(text(setting.app), text(setting.section), text(setting.key), "");
}

std::optional<double> ReadNumberSetting(const SettingKey& setting)
{
    const std::string stored = ReadSetting(setting);
    double value = 0;
    const char* first = stored.data();
    const char* last = first + stored.size();
    while (first < last && *first == ' ')
        ++first;
    // from_chars ignores the locale, so the decimal sign is a point on every system. Empty text
    // fails here, which is how a setting with an empty default yields nothing.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || first == last)
        return std::nullopt;
    while (end < last && *end == ' ')
        ++end;
    // Only spaces may follow the number: "9600 " gives 9600, "96x" gives nothing.
    if (end != last)
        return std::nullopt;
    return value;
}

bool ReadFlagSetting(const SettingKey& setting)
{
    // The comparison is exact, so "on" or "ON " counts as off.
    return ReadSetting(setting) == "ON";
}

bool WriteSetting(const SettingKey& setting, const std::string& value)
{
    return SaveSetting(text(setting.app), text(setting.section), text(setting.key), value);
}

bool WriteFlagSetting(const SettingKey& setting, bool on)
{
    return WriteSetting(setting, on ? "ON" : "OFF");
}

std::string SettingFilePath(const SettingKey& setting)
{
    return settingsFilePath(text(setting.app));
}

std::vector<std::string> ReadColumnWidthSettings(const std::string& tabCaption,
                                                 const std::vector<std::string>& headers)
{
    return GetSettings(text(setting::kColumnWidths.app), columnWidthSection(tabCaption), headers,
                       text(setting::kColumnWidths.defaultValue));
}

bool WriteColumnWidthSetting(const std::string& tabCaption, const std::string& header, const std::string& twips)
{
    return SaveSetting(text(setting::kColumnWidths.app), columnWidthSection(tabCaption), header, twips);
}

bool CarryOverTitleSettingsFile()
{
    return CarryOverSettings(kApplicationTitle, text(kOwnSettingsApp));
}

} // namespace hx
