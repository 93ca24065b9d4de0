/*
 * Lends descriptor 2 to an in-memory file while a call runs, then gives it back. Redirect does the
 * switching, and Take reads on from m_taken, so nothing is returned twice.
 */
#include "platform/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace hx {

StderrCapture::StderrCapture()
    : m_catch(::memfd_create("hx-stderr", MFD_CLOEXEC)), m_saved(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3))
{
}

StderrCapture::~StderrCapture() = default;

// Without both descriptors nothing is switched, and the call runs with standard error as it was.
StderrCapture::Redirect::Redirect(StderrCapture& c) : capture(c)
{
    if (!capture.m_catch.valid() || !capture.m_saved.valid())
        return;
    std::fflush(stderr);
    redirected = ::dup2(capture.m_catch.get(), STDERR_FILENO) >= 0;
}

StderrCapture::Redirect::~Redirect()
{
    if (!redirected)
        return;
    // Flushed before switching back, or text still buffered would miss the catch.
    std::fflush(stderr);
    ::dup2(capture.m_saved.get(), STDERR_FILENO);
}

std::string StderrCapture::Take()
{
    struct stat st {};
    if (!m_catch.valid() || ::fstat(m_catch.get(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) <= m_taken)
        return {};
    std::string text(static_cast<std::size_t>(st.st_size - static_cast<off_t>(m_taken)), '\0');
    // pread leaves alone the offset shared with standard error, so later writes still append.
    const ssize_t got = ::pread(m_catch.get(), text.data(), text.size(), static_cast<off_t>(m_taken));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    m_taken += text.size();
    return text;
}

} // namespace hx
