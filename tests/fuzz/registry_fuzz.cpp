// The registry reader on any file: a lookup of a key and value the file names itself never
// fails, and what it gives is UTF-8 within the text buffer.
#include "fuzz_support.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string between(std::string_view bytes, std::string_view open, char close, std::string fallback)
{
    const auto start = bytes.find(open);
    if (start == std::string_view::npos)
        return fallback;
    const auto from = start + open.size();
    const auto end = bytes.find(close, from);
    return std::string(bytes.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string subkey = between(bytes, "[HKEY_LOCAL_MACHINE\\", ']', "SOFTWARE\\HX");
    const std::string value = between(bytes, "\n\"", '"', "Path");
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
        for (const std::string& name : {value, std::string()}) {
            const std::string text = registryText(bytes, root, subkey, name);
            fuzz::require(isValidUtf8(text), "a registry text is UTF-8");
            fuzz::require(utf8ToCp932(text).size() < kRegistryTextBuffer, "a registry text fits its buffer");
        }
    }
    return 0;
}
