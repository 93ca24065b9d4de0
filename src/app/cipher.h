#pragma once
// Stored credentials: the family keeps passwords in its profile files either in plain text or in a
// scrambled form marked by a leading "#".
#include "platform/error_record.h"

#include <optional>
#include <string>

namespace hx {

// A decoded password, or the failure for the caller's handler.
struct DecodeResult {
    bool ok = false;
    std::string text;
    ErrorRecord error;
};

// The password of a stored text: a text without the "#" marker is returned as it is; a scrambled
// one is unswapped, rotated back and turned from codes into characters. A scrambled text with
// fewer than 3 characters after the marker cannot be decoded.
DecodeResult DecodeText(const std::string& stored);

// Exchanges the 1st and 2nd character, the 3rd and 4th, and so on; an odd last character stays.
std::string SwapPairs(const std::string& text);

// Turns a text of two-digit codes into characters; groups that match no code add nothing.
std::string CodesToText(const std::string& codes);

// The scrambled form of password, as the family's programs write it. nullopt for a password of
// fewer than two characters or one holding a character outside the alphabet.
std::optional<std::string> EncodeText(const std::string& password);

// The 62 characters a scrambled password may hold.
const std::string& cipherAlphabet();

} // namespace hx
