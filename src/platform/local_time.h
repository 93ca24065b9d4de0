#pragma once
// The local time of the machine, as the program writes it into the log, file names and the database.
#include <string>

namespace hx {

// Now in local time, written with a strftime format ("%Y/%m/%d %H:%M:%S", "%Y%m%d", ...).
std::string LocalTimeText(const char* format);

// The year of now in local time.
int LocalYear();

} // namespace hx
