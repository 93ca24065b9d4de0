#pragma once
// Read-only registry texts. The registry is the file registry.reg in the family folder, in the
// text form of a registry export ("[HKEY_LOCAL_MACHINE\...]" key lines, "Name"="text" and
// @="default text" values, dword:, hex: and hex(n): values that are not texts). The file may be
// UTF-16LE with a byte-order mark, as exports are written, or UTF-8 or CP932.
#include <string>
#include <string_view>

namespace hx {

enum class RegistryRoot { LocalMachine, CurrentUser };

// Bytes of the buffer a registry text is read into, its terminating zero included.
inline constexpr std::size_t kRegistryTextBuffer = 256;

// The plain text value valueName (empty for the key's default value) of the key subkey under
// root. Empty text when the file, the key or the value is missing, when the value is not a plain
// text (a number, an expandable or multi-part text, binary data), or when the value with its
// terminating zero takes more than kRegistryTextBuffer CP932 bytes (a text of 256 bytes or more).
// A malformed file reads as missing values.
std::string GetRegString(RegistryRoot root, const std::string& subkey, const std::string& valueName);

// The same lookup over the contents of a registry file.
std::string registryText(std::string_view fileBytes, RegistryRoot root, const std::string& subkey,
                         const std::string& valueName);

// registry.reg in the family folder.
std::string registryFilePath();

} // namespace hx
