#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hx {

// An "@" pattern, parsed once: each "@" takes one character of the text, "\" makes the next
// pattern character a literal, any other pattern character is a literal too. The text fills the
// "@" places from the right; places left over show as spaces on the left, and characters beyond
// the places stand before the first place. Characters are whole UTF-8 characters.
//   AtPattern("@\\-@").Format("6") == " -6";  AtPattern("@\\:@@\\.@").Format("1234") == "1:23.4"
// The pattern text must outlive the object (the rules' patterns are literals).
class AtPattern {
public:
    explicit AtPattern(std::string_view pattern);
    std::string Format(std::string_view text) const;

private:
    std::string formatBytes(std::string_view text) const;

    struct Part {
        bool place;                // an "@"
        std::string_view literal;
    };
    std::vector<Part> m_parts;
    std::size_t m_places = 0;
    std::size_t m_literalBytes = 0;
};

// The same for a pattern used once.
std::string FormatAtPattern(std::string_view text, std::string_view pattern);

} // namespace hx
