// The profile reader on any bytes: a file in CP932 (or UTF-8 behind a byte-order mark) read the
// way the settings loader reads it, with the 127-byte cut before the conversion; and a value set
// in the parsed document reads back as written.
#include "fuzz_support.h"
#include "platform/profile_file.h"
#include "platform/utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A section and a key the input names itself, so that the lookups reach its values.
struct Names {
    std::string section = "HX";
    std::string key = "Path";
};

Names namesIn(std::string_view bytes)
{
    Names names;
    const auto open = bytes.find('[');
    const auto close = bytes.find(']', open);
    if (open != std::string_view::npos && close != std::string_view::npos)
        names.section = std::string(bytes.substr(open + 1, close - open - 1));
    const auto equals = bytes.find('=', close == std::string_view::npos ? 0 : close);
    if (equals != std::string_view::npos) {
        const auto lineStart = bytes.rfind('\n', equals);
        const auto from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        names.key = std::string(bytes.substr(from, equals - from));
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Names names = namesIn(bytes);

    const std::string path = fuzz::scratch().write("HX.INI", bytes);
    const std::string text = readProfileText(path, names.section, names.key, "既定値");
    // A CP932 file's text is converted; a UTF-8 file's bytes are taken as they stand.
    if (!bytes.starts_with("\xEF\xBB\xBF"))
        fuzz::require(isValidUtf8(text), "a CP932 profile text read is UTF-8");
    readProfileInt(path, names.section, names.key, -1);
    readProfileFlag(path, names.section, names.key, "ON");

    for (ProfileEncoding encoding : {ProfileEncoding::Cp932, ProfileEncoding::Utf8}) {
        ProfileDocument document = ProfileDocument::parse(bytes, encoding);
        const auto one = document.value(names.section, names.key);
        const auto several = document.values(names.section, {names.key, "キー", names.key});
        fuzz::require(several[0] == one && several[2] == one && several[1] == document.value(names.section, "キー"),
                      "several keys read at once read as each alone");
        // A value of the file's own alphabet, so that the CP932 round trip keeps it.
        const std::string written = "設定値 1";
        document.set("書込", "キー", written);
        const ProfileDocument reread = ProfileDocument::parse(document.bytes(), encoding);
        fuzz::require(reread.value("書込", "キー") == written, "a value set reads back as written");
    }
    return 0;
}
