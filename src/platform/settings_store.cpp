#include "platform/settings_store.h"

#include "platform/file_utils.h"
#include "platform/profile_file.h"

#include <filesystem>

namespace hx {

namespace {

// Reading trims blanks and drops one pair of surrounding quotes; a value that either would change
// is stored inside quotes, so that it reads back exactly.
std::string quotedIfNeeded(const std::string& value)
{
    const bool blankAtEnd = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                               value.back() == ' ' || value.back() == '\t');
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return blankAtEnd || quoted ? "\"" + value + "\"" : value;
}

} // namespace

std::string settingsFolder()
{
    return configHomeFolder() + "/HX/settings";
}

std::string settingsFilePath(const std::string& app)
{
    // Application names are the program's own constants; a "/" would still leave the folder.
    std::string name = app;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return settingsFolder() + "/" + name + ".ini";
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue)
{
    // A file of a few lines; reading it on every call keeps up with the siblings' writes.
    const auto doc = ProfileDocument::load(settingsFilePath(app), ProfileEncoding::Utf8);
    return doc.value(section, key).value_or(defaultValue);
}

std::vector<std::string> GetSettings(const std::string& app, const std::string& section,
                                     const std::vector<std::string>& keys, const std::string& defaultValue)
{
    const auto found = ProfileDocument::load(settingsFilePath(app), ProfileEncoding::Utf8).values(section, keys);
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const auto& value : found)
        values.push_back(value.value_or(defaultValue));
    return values;
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value)
{
    std::error_code ec;
    std::filesystem::create_directories(settingsFolder(), ec);
    const std::string path = settingsFilePath(app);
    auto doc = ProfileDocument::load(path, ProfileEncoding::Utf8);
    doc.set(section, key, quotedIfNeeded(value));
    return doc.save(path);
}

bool CarryOverSettings(const std::string& fromApp, const std::string& toApp)
{
    const std::string fromPath = settingsFilePath(fromApp);
    std::error_code ec;
    if (!std::filesystem::exists(fromPath, ec))
        return true;
    const auto from = ProfileDocument::load(fromPath, ProfileEncoding::Utf8);
    const std::string toPath = settingsFilePath(toApp);
    auto to = ProfileDocument::load(toPath, ProfileEncoding::Utf8);
    for (const auto& [section, key] : from.names())
        if (!to.value(section, key))
            to.set(section, key, quotedIfNeeded(from.value(section, key).value_or("")));
    return to.save(toPath) && RemoveFile(fromPath);
}

} // namespace hx
