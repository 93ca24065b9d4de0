#pragma once
// Profile (INI) files with the rules of the Windows profile functions: section and key names are
// compared without regard to ASCII case, the first matching section and the first matching key
// in it win, values are trimmed of blanks (and of one pair of surrounding quotes), and a missing
// file or key gives the default. The family's files are CP932; a file that starts with a UTF-8
// byte-order mark is UTF-8, and the per-user settings files are UTF-8 throughout.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

enum class ProfileEncoding { Cp932, Utf8 };

// A profile file held as its lines, as they are in the file.
class ProfileDocument {
public:
    // A missing or unreadable file gives an empty document. withoutBom is the encoding of a file
    // that has no UTF-8 byte-order mark.
    static ProfileDocument load(const std::string& path, ProfileEncoding withoutBom);
    static ProfileDocument parse(std::string_view bytes, ProfileEncoding withoutBom);

    ProfileEncoding encoding() const { return m_encoding; }
    // The trimmed value as it stands in the file (bytes in the file's encoding).
    std::optional<std::string> rawValue(const std::string& section, const std::string& key) const;
    // The value as UTF-8.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    // The values of several keys of one section as UTF-8, as value() gives each; the section is
    // looked for once and its lines read once.
    std::vector<std::optional<std::string>> values(const std::string& section, const std::vector<std::string>& keys) const;
    // Sets the value of the first matching key, adding the key (at the end of its section) or the
    // section (at the end of the file) when missing. Names and value are UTF-8.
    void set(const std::string& section, const std::string& key, const std::string& value);

    // Every section and key that a read finds (the first of a name wins), in the file's order, as
    // UTF-8.
    struct Name {
        std::string section;
        std::string key;
    };
    std::vector<Name> names() const;

    std::string bytes() const;
    // Writes the document to a temporary file beside path and renames it into place, so that a
    // reader never sees half a file. False when the folder cannot be written.
    bool save(const std::string& path) const;

private:
    struct Entry {
        std::size_t line;
        std::string rawValue;
    };
    std::optional<std::size_t> findSection(const std::string& section) const;
    std::optional<Entry> findKey(std::size_t sectionLine, const std::string& key) const;
    std::string toFile(const std::string& utf8) const;
    std::string fromFile(const std::string& raw) const;

    ProfileEncoding m_encoding = ProfileEncoding::Cp932;
    bool m_bom = false;
    std::string m_newline = "\n";
    std::vector<std::string> m_lines;
};

// The most bytes a profile text read takes from a value (a 128-byte buffer with its zero).
inline constexpr std::size_t kProfileTextLimit = 127;

// The reads of a profile file (CP932 unless it starts with a UTF-8 byte-order mark), by its path
// (the file is read at each call, as the profile functions do) or from a document loaded once for
// many keys.
// Profile text read: the value (or the default) cut to its first 127 bytes in the file's
// encoding, then converted to UTF-8.
std::string readProfileText(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& defaultValue);
std::string readProfileText(const ProfileDocument& doc, const std::string& section, const std::string& key,
                            const std::string& defaultValue);
// Profile integer read: the default when the key is missing, else the whole number at the start
// of the value (0 when it does not start with one).
std::int32_t readProfileInt(const std::string& path, const std::string& section, const std::string& key,
                            std::int32_t defaultValue);
std::int32_t readProfileInt(const ProfileDocument& doc, const std::string& section, const std::string& key,
                            std::int32_t defaultValue);
// Flag: true exactly when the text read (with its default) is "ON".
bool readProfileFlag(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue);
bool readProfileFlag(const ProfileDocument& doc, const std::string& section, const std::string& key,
                     const std::string& defaultValue);
// Profile text write (the file is created when missing). False when it cannot be written.
bool writeProfileText(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value);

// $XDG_CONFIG_HOME, or ~/.config when it is unset.
std::string configHomeFolder();
// $XDG_DATA_HOME, or ~/.local/share when it is unset.
std::string dataHomeFolder();
// The family folder holding VELA.INI and registry.reg: $HX_FAMILY_DIR when set, else
// configHomeFolder() + "/HX".
std::string familyFolder();

} // namespace hx
