/*
 * Reads the clock anew on each call and converts it into a caller-owned struct through
 * localtime_r.
 */
#include "platform/local_time.h"

#include <ctime>

namespace hx {

namespace {

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

std::string LocalTimeText(const char* format)
{
    const std::tm local = LocalNow();
    char text[64];
    // The length is 0 when the text does not fit, giving an empty string.
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

int LocalYear()
{
    return LocalNow().tm_year + 1900;
}

} // namespace hx
