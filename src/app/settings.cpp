/*
 * Hands out one settings record, built on the first call.
 */
#include "app/settings.h"

namespace hx {

Settings& settings()
{
    static Settings record;
    return record;
}

} // namespace hx
