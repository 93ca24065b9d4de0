#pragma once
#include <string>

namespace hx {

// What a failing procedure hands to the log service: the error's number and description.
struct ErrorRecord {
    long number = 0;
    std::string description;
};

} // namespace hx
