/*
 * Holds the fixed course table and a month-by-month season plan, and turns them into a dated list
 * of meeting days. MakeCalendar first collects the dates, then walks them in ascending order so
 * that its running counters can number each course's meetings and days. RaceKey later packs those
 * numbers, with the course code, into the key that ties a race's rows together.
 */
#include "demo_calendar.h"

#include <cstdio>
#include <map>

namespace hx::demo {
namespace {

using namespace std::chrono;

// Courses that race in each month, main course first.
constexpr int kSeason[12][3] = {{5, 7, 6}, {4, 7, 9}, {5, 8, 6}, {5, 8, 2}, {4, 7, 3}, {4, 8, 1},
                                {2, 6, 1}, {3, 9, 0}, {5, 8, 0}, {4, 7, 3}, {4, 7, 2}, {5, 8, 6}};

// Needed because a course can reach a tenth day in a month with five full weekends: 9 gives '9',
// 10 gives 'a'. Values must stay between 0 and 35.
char Digit36(int n) { return n < 10 ? static_cast<char>('0' + n) : static_cast<char>('a' + n - 10); }

}  // namespace

// Built on the first call and kept until exit, so references into it stay valid. kSeason and
// Venue::course hold positions in this list, so reordering it changes which course they mean.
const std::vector<Course>& Courses() {
    static const std::vector<Course> courses = {
        {"01", "札幌", {1200, 1500, 1800, 2000, 2600}, {1000, 1700, 2400}, {}, 14},
        {"02", "函館", {1200, 1800, 2000, 2600}, {1000, 1700, 2400}, {}, 14},
        {"03", "福島", {1200, 1800, 2000, 2600}, {1150, 1700, 2400}, {2750, 2770, 3380}, 16},
        {"04", "新潟", {1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400}, {1200, 1800}, {2850, 2890, 3250}, 18},
        {"05", "東京", {1400, 1600, 1800, 2000, 2300, 2400, 3400}, {1300, 1400, 1600, 2100}, {3000, 3110}, 18},
        {"06", "中山", {1200, 1600, 1800, 2000, 2200, 2500, 3600}, {1200, 1800, 2400}, {2880, 3200, 3350, 3570}, 16},
        {"07", "中京", {1200, 1400, 1600, 2000, 2200}, {1200, 1400, 1800, 1900}, {3000, 3300, 3330}, 18},
        {"08", "京都", {1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000, 3200}, {1200, 1400, 1800, 1900},
         {2910, 3170}, 18},
        {"09", "阪神", {1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000}, {1200, 1400, 1800, 2000}, {2970, 3140}, 18},
        {"10", "小倉", {1200, 1800, 2000, 2600}, {1000, 1700, 2400}, {2860, 3390}, 16},
    };
    return courses;
}

std::string Ymd(sys_days day) {
    const year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

int YearOf(sys_days day) { return static_cast<int>(year_month_day{day}.year()); }
int MonthOf(sys_days day) { return static_cast<int>(static_cast<unsigned>(year_month_day{day}.month())); }

std::vector<MeetingDay> MakeCalendar(Rng& rng, sys_days chosen, int archiveYears) {
    const sys_days dayBefore = chosen - days{1};
    const year_month_day last{dayBefore};
    // A 29 February that the earlier year lacks rolls over to 1 March: 2024-02-29 less one year
    // starts at 2023-03-01.
    const sys_days start{(last.year() - years{archiveYears}) / last.month() / last.day()};

    std::vector<sys_days> dates;
    // Stops short of dayBefore, which is added below whatever its weekday; including it here would
    // list a weekend day twice.
    for (sys_days d = start; d < dayBefore; d += days{1}) {
        const unsigned wd = weekday{d}.c_encoding();
        if (wd == 0 || wd == 6) {
            dates.push_back(d);
        }
    }
    dates.push_back(dayBefore);
    dates.push_back(chosen);

    // Meeting numbers: a course's months of the year, counted; days: its days within the month.
    std::map<std::pair<int, int>, int> meetingOfMonth;  // (year * 100 + month, course) -> meeting
    std::map<std::pair<int, int>, int> meetingsInYear;  // (year, course) -> meetings so far
    std::map<std::pair<int, int>, int> daysInMonth;     // (year * 100 + month, course) -> days so far

    std::vector<MeetingDay> calendar;
    for (const sys_days d : dates) {
        const int year = YearOf(d);
        const int month = MonthOf(d);
        const int yearMonth = year * 100 + month;
        const int courseCount = (d == chosen || rng.Chance(0.75)) ? 3 : 2;
        MeetingDay day{d, {}};
        for (int i = 0; i < courseCount; ++i) {
            const int course = kSeason[month - 1][i];
            // Only a course's first day in a month takes a new meeting number. With days in
            // January and March, course 5 gets meeting 1 for all its January days and meeting 2
            // for March. Counting begins at the calendar's first date, not at 1 January.
            auto [it, fresh] = meetingOfMonth.try_emplace({yearMonth, course}, 0);
            if (fresh) {
                it->second = ++meetingsInYear[{year, course}];
            }
            const int dayNumber = ++daysInMonth[{yearMonth, course}];
            day.venues.push_back({course, it->second, dayNumber, i + 1});
        }
        calendar.push_back(std::move(day));
    }
    return calendar;
}

std::string RaceKey(const Venue& venue, int year, int race) {
    char buf[16];
    // Course index 4, year 2024, meeting 2, day 10 and race 3 give "05242a03".
    std::snprintf(buf, sizeof buf, "%s%02d%c%c%02d", Courses()[venue.course].code, year % 100, Digit36(venue.meeting),
                  Digit36(venue.day), race);
    return buf;
}

}  // namespace hx::demo
