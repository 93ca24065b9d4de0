#include "platform/registry.h"

#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "platform/profile_file.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"

#include <optional>
#include <vector>

namespace hx {

namespace {

std::string rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    }
    return {};
}

std::string_view trimBlanks(std::string_view s) { return TrimChars(s, " \t\r"); }

// The file's text as UTF-8, whichever encoding it was written in.
std::string decodeFile(std::string_view bytes)
{
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return utf16leToUtf8(bytes.substr(2));
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return cp932ToUtf8(bytes);
}

// Reads a quoted, backslash-escaped text starting at s[0] == '"'; advances s past the closing
// quote. nullopt when the closing quote is missing.
std::optional<std::string> quoted(std::string_view& s)
{
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == '"') {
            s.remove_prefix(i + 1);
            return out;
        } else {
            out += s[i];
        }
    }
    return std::nullopt;
}

struct ValueLine {
    std::string name;
    std::optional<std::string> text;   // nullopt for every value that is not a plain text
};

std::optional<ValueLine> valueLine(std::string_view line)
{
    ValueLine v;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        auto name = quoted(line);
        if (!name)
            return std::nullopt;
        v.name = *name;
    }
    line = trimBlanks(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line = trimBlanks(line.substr(1));
    if (!line.empty() && line.front() == '"') {
        v.text = quoted(line);
        if (!v.text)
            return std::nullopt;
    }
    return v;
}

} // namespace

std::string registryFilePath()
{
    return familyFolder() + "/registry.reg";
}

std::string registryText(std::string_view fileBytes, RegistryRoot root, const std::string& subkey,
                         const std::string& valueName)
{
    std::string_view sub = subkey;
    while (!sub.empty() && sub.front() == '\\')
        sub.remove_prefix(1);
    const std::string wantedKey = AsciiLower(rootName(root) + "\\" + std::string(sub));
    const std::string wantedName = AsciiLower(valueName);

    const std::string text = decodeFile(fileBytes);
    std::string_view rest = text;
    bool inKey = false;
    std::optional<std::string> found;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = trimBlanks(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const auto close = line.rfind(']');
            inKey = close != std::string_view::npos && AsciiLower(line.substr(1, close - 1)) == wantedKey;
            continue;
        }
        if (!inKey || (line.front() != '"' && line.front() != '@'))
            continue;   // continuation lines of hex data, comments and malformed lines
        const auto v = valueLine(line);
        // An import applies values in order, so a later line for the same name wins.
        if (v && AsciiLower(v->name) == wantedName)
            found = v->text;
    }
    if (!found)
        return {};
    // The text and its terminating zero must fit the buffer: 255 bytes do, 256 do not.
    const std::string ansi = utf8ToCp932(*found);
    if (ansi.size() + 1 > kRegistryTextBuffer)
        return {};
    return cp932ToUtf8(ansi);
}

std::string GetRegString(RegistryRoot root, const std::string& subkey, const std::string& valueName)
{
    return registryText(ReadFileBytes(registryFilePath()), root, subkey, valueName);
}

} // namespace hx
