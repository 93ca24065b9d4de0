#include "db/access.h"

#include "platform/shortest_decimal.h"

#include <charconv>
#include <cctype>
#include <system_error>

namespace hx::db {

std::string Value::ToText() const
{
    switch (m_kind) {
    case ValueKind::Null:
        return {};
    case ValueKind::Integer:
        return std::to_string(m_integer);
    case ValueKind::Real:
        // Shortest form that reads back to the same value, never in exponent notation.
        return ShortestDecimal(m_real);
    case ValueKind::Text:
        return m_text;
    }
    return {};
}

std::optional<double> Value::ToNumber() const
{
    switch (m_kind) {
    case ValueKind::Null:
        return std::nullopt;
    case ValueKind::Integer:
        return static_cast<double>(m_integer);
    case ValueKind::Real:
        return m_real;
    case ValueKind::Text:
        break;
    }
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string_view s = m_text;
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also read "inf", "nan" and a second sign; a decimal number starts with a
    // digit or the decimal point.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace hx::db
