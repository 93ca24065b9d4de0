#pragma once
// Courses and meeting days of the demo database.

#include "demo_random.h"

#include <chrono>
#include <string>
#include <vector>

namespace hx::demo {

struct Course {
    const char* code;  // 場コード "01" … "10"
    const char* name;
    std::vector<int> turf;  // distances run on turf
    std::vector<int> dirt;
    std::vector<int> jump;  // jump races' distances; empty where no jump races are run
    int maxRunners;
};

// The ten courses, indexed 0 to 9 in the order of their codes.
const std::vector<Course>& Courses();

struct Venue {
    int course = 0;   // index into Courses()
    int meeting = 1;  // 回: meeting number of the course in the year
    int day = 1;      // 日: day within the meeting
    int order = 1;    // 開催区分
};

struct MeetingDay {
    std::chrono::sys_days date;
    std::vector<Venue> venues;
};

std::string Ymd(std::chrono::sys_days day);  // yyyymmdd
int YearOf(std::chrono::sys_days day);
int MonthOf(std::chrono::sys_days day);

// The archive's meeting days (Saturdays and Sundays from archiveYears before `dayBefore` up to the
// day before it) followed by `dayBefore` and `chosen` themselves, each with two or three courses
// and with meeting and day numbers counted through the calendar.
std::vector<MeetingDay> MakeCalendar(Rng& rng, std::chrono::sys_days chosen, int archiveYears);

// Race key: course code, two-digit year, meeting number and day as one character each (1-9, a-f),
// two-digit race number.
std::string RaceKey(const Venue& venue, int year, int race);

}  // namespace hx::demo
