#pragma once
#include <string>
#include <unordered_map>

namespace hx {

// A record of texts keyed by name: filled from a result row (TBTak) or a grid row
// (GridHighlighter::ReadRow). A name never stored gives an empty text.
class RowRecord {
public:
    void Put(const std::string& name, const std::string& text) { m_values[name] = text; }
    std::string Get(const std::string& name) const
    {
        auto it = m_values.find(name);
        return it == m_values.end() ? std::string() : it->second;
    }
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    void Clear() { m_values.clear(); }

private:
    std::unordered_map<std::string, std::string> m_values;
};

} // namespace hx
