// Stored credentials: any stored text decodes without fault, and a password the family's
// programs scramble decodes to itself.
#include "app/cipher.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const std::string text(reinterpret_cast<const char*>(data), size);
    DecodeText(text);
    DecodeText("#" + text);
    SwapPairs(text);
    CodesToText(text);

    // The input's bytes mapped onto the alphabet a scrambled password holds.
    const std::string& alphabet = cipherAlphabet();
    std::string password;
    for (unsigned char c : text)
        password += alphabet[c % alphabet.size()];
    if (const auto scrambled = EncodeText(password)) {
        const DecodeResult decoded = DecodeText(*scrambled);
        fuzz::require(decoded.ok && decoded.text == password, "a scrambled password decodes to itself");
    }
    return 0;
}
