#pragma once
// The texts of an Access (Jet 4) file: UTF-16LE, with or without the format's compression. Decoded
// here rather than through a UCS-2 conversion, which would turn every character outside the Basic
// Multilingual Plane (a pair of surrogates) into question marks.
#include <cstddef>
#include <cstdint>
#include <string>

namespace hx::db {

// Appends the UTF-8 form of a Jet 4 text value to out. A value that starts with FF FE is
// compressed: runs of one byte a character (U+0001..U+00FF) and runs of UTF-16LE, a 00 byte
// switching from one to the other. False when the value is not valid UTF-16 (an odd byte at the
// end of a run, a surrogate without its partner): the broken part becomes U+FFFD.
bool AppendJetText(const std::uint8_t* bytes, std::size_t size, std::string& out);

} // namespace hx::db
