#pragma once

namespace hx {

// Holds a flag true for the length of a scope and gives it back its earlier value at the end, on
// every way out of the scope; nested scopes on one flag leave it as the outermost found it.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = m_previous; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace hx
