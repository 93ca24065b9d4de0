/*
 * Holds an INI file as a list of lines, finds values by scanning that list and edits single lines,
 * so comments, blank lines and order survive a rewrite. Lookups go through findSection and then
 * findKey; lines stay in the file's encoding, and fromFile and toFile convert where text enters or
 * leaves. The read and write functions that take a path load a new document on each call. The
 * functions at the end work out base folders from environment variables.
 */
#include "platform/profile_file.h"

#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <pwd.h>
#include <unistd.h>

namespace hx {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view s) { return TrimChars(s, " \t"); }

// The profile functions drop one pair of matching quotes around a value.
std::string_view stripQuotes(std::string_view s)
{
    // The length test keeps a value that is one lone quote character, whose front and back are the
    // same byte.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// The section name of a "[name]" line, nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // Without a closing bracket, find gives npos and the rest of the line is the name, so "[abc"
    // opens section "abc". Text after the bracket is ignored.
    const auto close = line.find(']');
    return trimBlanks(line.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line)
{
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". No byte of a two-byte
    // CP932 character equals '=', so the raw bytes can be searched. Comment lines get no special
    // case: ";a=1" gives the key ";a".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyLine{trimBlanks(line.substr(0, eq)), trimBlanks(line.substr(eq + 1))};
}

std::string envOrEmpty(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

ProfileDocument ProfileDocument::load(const std::string& path, ProfileEncoding withoutBom)
{
    return parse(ReadFileBytes(path), withoutBom);
}

ProfileDocument ProfileDocument::parse(std::string_view bytes, ProfileEncoding withoutBom)
{
    ProfileDocument doc;
    doc.m_encoding = withoutBom;
    // A byte-order mark overrides withoutBom, and m_bom makes bytes() write it back. On input
    // shorter than the mark, substr just returns less and the test fails.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        doc.m_bom = true;
        doc.m_encoding = ProfileEncoding::Utf8;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    while (!bytes.empty()) {
        const auto nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            // m_lines is empty only during the first line, so that line alone decides the line
            // ending bytes() uses throughout.
            if (doc.m_lines.empty())
                doc.m_newline = "\r\n";
        }
        doc.m_lines.emplace_back(line);
        // Reached when the last line has no newline. Text that does end in one leaves bytes empty
        // and ends the loop instead, so "a\nb" and "a\nb\n" both give two lines.
        if (nl == std::string_view::npos)
            break;
        bytes.remove_prefix(nl + 1);
    }
    return doc;
}

std::string ProfileDocument::fromFile(const std::string& raw) const
{
    return m_encoding == ProfileEncoding::Cp932 ? cp932ToUtf8(raw) : raw;
}

std::string ProfileDocument::toFile(const std::string& utf8) const
{
    return m_encoding == ProfileEncoding::Cp932 ? utf8ToCp932(utf8) : utf8;
}

std::optional<std::size_t> ProfileDocument::findSection(const std::string& section) const
{
    const std::string wanted = AsciiLower(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i]);
        // Decoding comes before lower-casing because the second byte of a CP932 character can have
        // the value of an ASCII capital, which lower-casing the raw bytes would change.
        if (name && AsciiLower(fromFile(std::string(*name))) == wanted)
            return i;
    }
    return std::nullopt;
}

std::optional<ProfileDocument::Entry> ProfileDocument::findKey(std::size_t sectionLine, const std::string& key) const
{
    const std::string wanted = AsciiLower(key);
    // The scan ends at the next section header, so keys under a later header of the same name are
    // not reached.
    for (std::size_t i = sectionLine + 1; i < m_lines.size() && !sectionName(m_lines[i]); ++i) {
        const auto kv = keyLine(m_lines[i]);
        if (kv && AsciiLower(fromFile(std::string(kv->key))) == wanted)
            return Entry{i, std::string(stripQuotes(kv->value))};
    }
    return std::nullopt;
}

std::optional<std::string> ProfileDocument::rawValue(const std::string& section, const std::string& key) const
{
    const auto s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto entry = findKey(*s, key);
    if (!entry)
        return std::nullopt;
    return entry->rawValue;
}

std::optional<std::string> ProfileDocument::value(const std::string& section, const std::string& key) const
{
    auto raw = rawValue(section, key);
    if (!raw)
        return std::nullopt;
    return fromFile(*raw);
}

std::vector<std::optional<std::string>> ProfileDocument::values(const std::string& section,
                                                                const std::vector<std::string>& keys) const
{
    // Results match keys by index; a key not found, or a missing section, leaves its slot nullopt.
    std::vector<std::optional<std::string>> found(keys.size());
    const auto s = findSection(section);
    if (!s)
        return found;
    // The section's keys, the first of a name winning, as findKey finds them.
    std::unordered_map<std::string, std::string_view> entries;
    // The map's values are views into m_lines, which stays unchanged during this call. try_emplace
    // leaves an existing entry alone when a key repeats.
    for (std::size_t i = *s + 1; i < m_lines.size() && !sectionName(m_lines[i]); ++i)
        if (const auto kv = keyLine(m_lines[i]))
            entries.try_emplace(AsciiLower(fromFile(std::string(kv->key))), stripQuotes(kv->value));
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (const auto entry = entries.find(AsciiLower(keys[k])); entry != entries.end())
            found[k] = fromFile(std::string(entry->second));
    return found;
}

void ProfileDocument::set(const std::string& section, const std::string& key, const std::string& value)
{
    const auto s = findSection(section);
    if (!s) {
        // Puts one blank line before the new section, unless the document is empty or already ends
        // in a blank line.
        if (!m_lines.empty() && !m_lines.back().empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + toFile(section) + "]");
        m_lines.push_back(toFile(key) + "=" + toFile(value));
        return;
    }
    if (const auto entry = findKey(*s, key)) {
        std::string& line = m_lines[entry->line];
        // Keeps the line up to and including its first '=', with the key's spelling and spacing:
        // "Key = old" set to "new" becomes "Key =new". Quotes around the old value go with it.
        line = line.substr(0, line.find('=') + 1) + toFile(value);
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    std::size_t insertAt = *s + 1;
    // With a header at index 0, a key at 1, a blank at 2 and the next header at 3, insertAt ends
    // as 2. A section without keys gets the new line right after its header.
    for (std::size_t i = *s + 1; i < m_lines.size() && !sectionName(m_lines[i]); ++i)
        if (!trimBlanks(m_lines[i]).empty())
            insertAt = i + 1;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), toFile(key) + "=" + toFile(value));
}

std::vector<ProfileDocument::Name> ProfileDocument::names() const
{
    std::vector<Name> names;
    std::optional<std::string> section;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionName(m_lines[i])) {
            section = fromFile(std::string(*name));
            continue;
        }
        const auto kv = keyLine(m_lines[i]);
        // Keys above the first section header belong to no section and are left out, since no
        // lookup could reach them.
        if (!section || !kv)
            continue;
        Name entry{*section, fromFile(std::string(kv->key))};
        // A key of a later section of the same name, or a later key of the same name, reads nothing.
        const auto found = findSection(entry.section);
        const auto first = found ? findKey(*found, entry.key) : std::nullopt;
        // Keeps the key only if looking it up by name leads back to this very line. Each key costs
        // a fresh scan, so the time grows faster than the number of lines.
        if (first && first->line == i)
            names.push_back(std::move(entry));
    }
    return names;
}

std::string ProfileDocument::bytes() const
{
    std::string out;
    if (m_bom)
        out += kUtf8Bom;
    // The last line gets a line ending too, even if the parsed text had none.
    for (const auto& line : m_lines) {
        out += line;
        out += m_newline;
    }
    return out;
}

bool ProfileDocument::save(const std::string& path) const
{
    return ReplaceFileContents(path, bytes());
}

std::string readProfileText(const ProfileDocument& doc, const std::string& section, const std::string& key,
                            const std::string& defaultValue)
{
    const auto raw = doc.rawValue(section, key);
    if (!raw)
        return cutUtf8(defaultValue, kProfileTextLimit);
    if (doc.encoding() == ProfileEncoding::Utf8)
        return cutUtf8(*raw, kProfileTextLimit);
    // Cuts before converting, so the limit counts the file's bytes: 127 half-width kana, one byte
    // each in CP932, all stay although they take 381 bytes as UTF-8.
    return cp932ToUtf8(std::string_view(*raw).substr(0, kProfileTextLimit));
}

std::int32_t readProfileInt(const ProfileDocument& doc, const std::string& section, const std::string& key,
                            std::int32_t defaultValue)
{
    const auto raw = doc.rawValue(section, key);
    if (!raw)
        return defaultValue;
    std::string_view s = *raw;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::int64_t n = 0;
    // Stops at the first non-digit: "12abc" gives 12, while "abc" or an empty value gives 0.
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        // Capping at 2147483648 on each digit keeps the 64-bit product from overflowing however
        // long the number is. The cap is one above the 32-bit maximum so that -2147483648 can
        // still be reached; the clamp below turns the positive case into 2147483647.
        n = std::min<std::int64_t>(n * 10 + (c - '0'), std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
    }
    if (negative)
        n = -n;
    n = std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(n);
}

bool readProfileFlag(const ProfileDocument& doc, const std::string& section, const std::string& key,
                     const std::string& defaultValue)
{
    // The comparison is exact, so "on" is false, for the default as well as for a stored value.
    return readProfileText(doc, section, key, defaultValue) == "ON";
}

std::string readProfileText(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& defaultValue)
{
    return readProfileText(ProfileDocument::load(path, ProfileEncoding::Cp932), section, key, defaultValue);
}

std::int32_t readProfileInt(const std::string& path, const std::string& section, const std::string& key,
                            std::int32_t defaultValue)
{
    return readProfileInt(ProfileDocument::load(path, ProfileEncoding::Cp932), section, key, defaultValue);
}

bool readProfileFlag(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue)
{
    return readProfileFlag(ProfileDocument::load(path, ProfileEncoding::Cp932), section, key, defaultValue);
}

bool writeProfileText(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value)
{
    // A missing file loads as an empty document, so set() adds both the section and the key, and
    // save() writes them as a new file.
    auto doc = ProfileDocument::load(path, ProfileEncoding::Cp932);
    doc.set(section, key, value);
    return doc.save(path);
}

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the fallback under home.
std::string xdgFolder(const char* variable, const char* underHome)
{
    const std::string xdg = envOrEmpty(variable);
    if (!xdg.empty() && xdg.front() == '/')
        return xdg;
    std::string home = envOrEmpty("HOME");
    if (home.empty()) {
        // getpwuid returns null when the user has no entry. The folder is copied at once because a
        // later call may overwrite the record.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return home + underHome;
}

} // namespace

std::string configHomeFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string dataHomeFolder()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string familyFolder()
{
    const std::string family = envOrEmpty("HX_FAMILY_DIR");
    // Unlike the XDG variables, this one is taken as it stands, a relative path included.
    if (!family.empty())
        return family;
    return configHomeFolder() + "/HX";
}

} // namespace hx
