#pragma once
#include <string>
#include <vector>

namespace hx {

// The application title, used as the title of message boxes.
inline constexpr const char* kApplicationTitle = "HX 今日の分析";

enum class MessageIcon { None, Information, Exclamation, Critical };

// A message the core hands back for the program around it to show: the window shows it in a box
// and goes on once the box is closed, the command-line modes write it to standard error.
struct Notice {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const Notice&) const = default;
};

using Notices = std::vector<Notice>;

} // namespace hx
