#pragma once
// Asks the processor to start reading memory that a loop is about to walk through: a view's grid
// and result are tens of megabytes, each row in blocks of its own, so a row's first reads would
// otherwise wait on the memory one after another.
#include <cstddef>

namespace hx {

template <typename T>
void PrefetchRange(const T* first, std::size_t count)
{
    constexpr std::size_t kLine = 64;
    const char* bytes = reinterpret_cast<const char*>(first);
    for (std::size_t offset = 0; offset < count * sizeof(T); offset += kLine)
        __builtin_prefetch(bytes + offset);
}

} // namespace hx
