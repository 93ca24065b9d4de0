#pragma once
// What a library writes to standard error while it works, caught instead of shown: libmdb tells of
// the damage it meets in a file only that way. The descriptor points at the catch only inside
// Call(), so that what the rest of the program writes meanwhile still reaches the terminal.
#include "platform/file_utils.h"

#include <cstdint>
#include <string>
#include <utility>

namespace hx {

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Runs call with standard error pointing at the catch; its result.
    template <typename Call>
    auto Run(Call&& call)
    {
        const Redirect redirect(*this);
        return std::forward<Call>(call)();
    }

    // What was caught since the last Take; empty when nothing was.
    std::string Take();

private:
    struct Redirect {
        explicit Redirect(StderrCapture& capture);
        ~Redirect();
        Redirect(const Redirect&) = delete;
        Redirect& operator=(const Redirect&) = delete;
        StderrCapture& capture;
        bool redirected = false;
    };

    FileDescriptor m_catch;   // a file in memory
    FileDescriptor m_saved;   // the descriptor standard error had
    std::uint64_t m_taken = 0;
};

} // namespace hx
