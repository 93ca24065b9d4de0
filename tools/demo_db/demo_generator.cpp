/*
 * Fills a new database with invented but consistent racing data. WriteDemoDatabase creates the
 * schema and runs one Generator inside a single transaction, then adds the indexes. The Generator
 * makes the calendar and the masters first, then goes day by day: it plans each race, draws and
 * prices a field, runs the race unless it is still to come, and writes the rows. Horses and people
 * are written last, because writing the days decides which horses carry a user annotation. All
 * random choices come from one seeded generator, so the order of the draws shapes the content.
 */
#include "demo_generator.h"

#include "db/schema_names.h"
#include "db/schema_sql.h"
#include "demo_calendar.h"
#include "demo_masters.h"
#include "demo_race.h"
#include "demo_writer.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

namespace hx::demo {
namespace {

namespace s = hx::schema;
using Columns = std::vector<std::string>;

// The length is deduced from the array type, so a group must be passed as a real array, not as a
// pointer.
template <std::size_t N>
void Append(Columns& c, const char* const (&group)[N]) {
    c.insert(c.end(), group, group + N);
}

// Prepared inserts for one table set.
struct DaySet {
    // results gets one row per runner, raceResults one row per race; both are written only for
    // races that have been run.
    std::unique_ptr<Inserter> raceCard, runners, results, payouts, raceResults;
};

// Puts each selection column directly before its amount. WritePayout fills the row by position
// with the same bet order and with slot counts written as plain numbers, so a change to these
// groups has to be made there too.
Columns PayoutColumns() {
    Columns c = {s::kRaceKey};
    auto pairUp = [&c](const auto& selections, const auto& amounts) {
        for (std::size_t i = 0; i < std::size(selections); ++i) {
            c.push_back(selections[i]);
            c.push_back(amounts[i]);
        }
    };
    pairUp(s::kWinNumber, s::kWinPayout);
    pairUp(s::kPlaceNumber, s::kPlacePayout);
    pairUp(s::kBracketCombo, s::kBracketPayout);
    pairUp(s::kQuinellaCombo, s::kQuinellaPayout);
    pairUp(s::kWideCombo, s::kWidePayout);
    pairUp(s::kExactaCombo, s::kExactaPayout);
    pairUp(s::kTrioCombo, s::kTrioPayout);
    pairUp(s::kTrifectaCombo, s::kTrifectaPayout);
    return c;
}

// The cells passed to Row carry no column names. The order of each list here must therefore match
// the cells in WriteDay and WriteRunner, one for one.
DaySet PrepareDaySet(DatabaseFile& db, const std::string& set) {
    DaySet d;
    d.raceCard = std::make_unique<Inserter>(
        db, s::DayTable(set, s::kRaceCard),
        Columns{s::kRaceKey, s::kDate, s::kStartTime, s::kTrackCode, s::kDistance, s::kRaceTypeCode,
                s::kRaceConditionCode, s::kSymbolA, s::kSymbolB, s::kSymbolC, s::kGrade, s::kMeetingNumber,
                s::kRaceName, s::kMeetingOrder, s::kCheck, s::kUserReview, s::kUserMemo});
    d.runners = std::make_unique<Inserter>(
        db, s::DayTable(set, s::kRunners),
        Columns{s::kRaceKey, s::kHorseNumber, s::kRegistrationNumber, s::kHorseName, s::kJockeyCode, s::kJockeyName,
                s::kTrainerCode, s::kTrainerName, s::kTrainerArea, s::kResultKey, s::kBaseOdds, s::kBasePlaceOdds,
                s::kJockeyBBMark, s::kStableBBMark, s::kJockeyBBWinReturn, s::kJockeyBBTopTwoRate,
                s::kStableBBWinReturn, s::kStableBBTopTwoRate, s::kUserReview, s::kUserMemo});
    d.results = std::make_unique<Inserter>(
        db, s::DayTable(set, s::kResults),
        Columns{s::kRaceKey, s::kDate, s::kHorseNumber, s::kRegistrationNumber, s::kResultKey, s::kFinishPosition,
                s::kJockeyCode, s::kJockeyName, s::kTrainerCode, s::kTrainerName, s::kTime, s::kIdm, s::kRiseCode,
                s::kFinalPopularity});
    d.payouts = std::make_unique<Inserter>(db, s::DayTable(set, s::kPayouts), PayoutColumns());
    Columns raceResults = {s::kRaceKey, s::kFurlongTimes};
    // WriteDay supplies exactly four corner texts after the furlong times, so this group has to
    // hold four columns.
    Append(raceResults, s::kCornerPosition);
    d.raceResults = std::make_unique<Inserter>(db, s::DayTable(set, s::kRaceResults), raceResults);
    return d;
}

void WriteCodeTables(DatabaseFile& db) {
    struct CodeTable {
        const char* table;
        const char* codeColumn;
        const char* textColumn;
        std::vector<std::pair<const char*, const char*>> rows;
    };
    std::vector<CodeTable> tables = {
        {s::kCodeRaceType, s::kRaceTypeCodeCol, s::kRaceType,
         {{"11", "サラ系２歳"}, {"12", "サラ系３歳"}, {"13", "サラ系３歳以上"}, {"14", "サラ系４歳以上"},
          {"18", "障害３歳以上"}, {"19", "障害４歳以上"}}},
        {s::kCodeRaceCondition, s::kRaceConditionCodeCol, s::kRaceCondition,
         {{"A1", "新馬"}, {"A3", "未勝利"}, {"05", "１勝クラス"}, {"10", "２勝クラス"}, {"16", "３勝クラス"},
          {"OP", "オープン"}}},
        {s::kCodeRaceSymbolA, s::kSymbolACodeCol, s::kSymbolAText,
         {{"0", ""}, {"1", "(混)"}, {"2", "(国際)"}, {"3", "[指]"}, {"4", "(特指)"}, {"5", "(混)(特指)"}}},
        {s::kCodeRaceSymbolB, s::kSymbolBCodeCol, s::kSymbolBText, {{"0", ""}, {"1", "牝"}, {"2", "牡・セ"}}},
        {s::kCodeRaceSymbolC, s::kSymbolCCodeCol, s::kSymbolCText,
         {{"1", "ハンデ"}, {"2", "別定"}, {"3", "馬齢"}, {"4", "定量"}}},
        {s::kCodeGrade, s::kGradeCodeCol, s::kGrade,
         {{"1", "Ｇ１"}, {"2", "Ｇ２"}, {"3", "Ｇ３"}, {"4", "重賞"}, {"5", "特別"}, {"6", "Ｌ"}}},
        {s::kCodeHorseSymbol, s::kHorseSymbolCode, s::kHorseSymbolBracket,
         {{"00", ""}, {"01", "(抽)"}, {"02", "(父)"}, {"03", "(市)"}, {"04", "(地)"}, {"05", "[地]"}, {"06", "(外)"},
          {"07", "[外]"}}},
    };
    // The rows come from Courses(), the same list RaceKey takes its codes from, so the code at the
    // start of a race key can be found in this table.
    CodeTable courses{s::kCodeCourse, s::kCourseCode, s::kCourse, {}};
    for (const auto& c : Courses()) {
        courses.rows.emplace_back(c.code, c.name);
    }
    tables.insert(tables.begin(), courses);
    for (const auto& t : tables) {
        Inserter insert(db, t.table, {t.codeColumn, t.textColumn});
        for (const auto& [code, text] : t.rows) {
            insert.Row({Text(code), Text(text)});
        }
    }
}

// Rounds halves away from zero: 1.25 becomes 1.3.
double Round1(double v) { return std::round(v * 10.0) / 10.0; }

// A user annotation: tag, review and memo with its colour and date items.
struct Annotation {
    std::string check, review, memo;
};

// today is the chosen date of the demo, not the clock, so that the same options give the same
// dates. race only selects which list the tag comes from.
Annotation MakeAnnotation(Rng& rng, std::chrono::sys_days today, bool race) {
    static const char* const raceTags[] = {"勝負", "見送", "注目", "穴", "本命", "堅い"};
    static const char* const horseTags[] = {"本命", "穴", "注目", "狙い", "消し", "追切◎"};
    static const char* const reviews[] = {"先行力あり", "距離延長で", "休み明け注意", "叩き二走目", "",
                                          "外枠が課題", "鞍上強化"};
    static const char* const memos[] = {"長距離向き", "叩き良化型", "道悪巧者", "左回り得意", "", "スタートに難"};
    // Text and background colours; white on red is the default and leaves its item out.
    static const std::pair<std::int64_t, std::int64_t> colours[] = {
        {16777215, 255}, {16711680, 65535}, {16777215, 32768}, {255, 16777215}, {0, 65535}};
    Annotation a;
    a.check = race ? rng.Pick(raceTags) : rng.Pick(horseTags);
    a.review = rng.Pick(reviews);
    const auto [fc, bc] = rng.Pick(colours);
    const auto added = today - std::chrono::days{rng.Int(1, 400)};
    // The offset is limited to the days between added and today, so the edit date is neither
    // before the creation date nor after today. An annotation added 30 days ago is edited 0 to 30
    // days later.
    const auto edited = added + std::chrono::days{rng.Int(0, static_cast<int>((today - added).count()))};
    // The two colours are tested separately: {16777215, 32768} writes only "%BC{32768}", while {0,
    // 65535} writes both "%FC{0}" and "%BC{65535}".
    if (fc != 16777215) {
        a.memo += "%FC{" + std::to_string(fc) + "}";
    }
    if (bc != 255) {
        a.memo += "%BC{" + std::to_string(bc) + "}";
    }
    // The date items are written even when the picked text is empty, so a memo is never empty.
    // That is why callers store it with Text, but pass the review, which can be empty, through
    // TextOrNull.
    a.memo += "%AD{" + Ymd(added) + "}%ED{" + Ymd(edited) + "}" + rng.Pick(memos);
    return a;
}

Cell TextOrNull(const std::string& t) { return t.empty() ? Null() : Text(t); }

// Meant for a single Run. It keeps references to the database and the options, so both must
// outlive it.
class Generator {
public:
    Generator(DatabaseFile& db, const DemoOptions& options)
        : m_db(db), m_options(options), m_rng(options.seed) {}

    void Run() {
        const auto calendar = MakeCalendar(m_rng, m_options.date, m_options.archiveYears);
        const int lastYear = YearOf(m_options.date);
        const int firstYear = YearOf(calendar.front().date);
        // Runners are 2 to 8 years old, so the birth years reach from the oldest horse of the
        // first year to the youngest of the last. A calendar from 2023 to 2024 needs the years
        // 2015 to 2022.
        m_masters = MakeMasters(m_rng, firstYear - 8, lastYear - 2, 3000);
        // Day indexes start at 0, so -1 means the horse has not run yet. The vector is sized from
        // the horses and can only be set up once the masters exist.
        m_usedOn.assign(m_masters.horses.size(), -1);

        WriteCodeTables(m_db);
        DaySet current = PrepareDaySet(m_db, s::kCurrentSet);
        DaySet archive = PrepareDaySet(m_db, s::kArchiveSet);
        // One table serves the whole run and has no archive counterpart. WriteFavourites fills
        // these columns by position.
        m_favourites = std::make_unique<Inserter>(
            m_db, s::kFavourites,
            Columns{s::kDate, s::kRaceKey, s::kResultKey, s::kCourseName, s::kFavRaceNumber, s::kRegistrationNumber,
                    s::kHorseNumber, s::kHorseName, s::kGroupName, s::kEntryName, s::kFinishPosition, s::kFavWinPayout,
                    s::kFavPlacePayout, s::kFavTotalCount, s::kFavFirstCount, s::kFavSecondCount, s::kFavThirdCount,
                    s::kFavOutCount, s::kFavWinRate, s::kFavTopTwoRate, s::kFavTopThreeRate, s::kFavWinReturn,
                    s::kFavPlaceReturn, s::kFavComment, s::kOverallMark, s::kIdmMark, s::kInfoMark, s::kJockeyMark,
                    s::kUpsetMark, s::kBaseOdds, s::kBasePopularity, s::kFavOddsIndex, s::kFavPaddockIndex,
                    s::kFavGearChange});

        for (std::size_t i = 0; i < calendar.size(); ++i) {
            // MakeCalendar puts the day before and the chosen day at the end. In a calendar of 106
            // days, indexes 104 and 105 go to the current set and 105 is the chosen day.
            const bool chosen = i + 1 == calendar.size();
            const bool isCurrent = i + 2 >= calendar.size();
            WriteDay(calendar[i], static_cast<int>(i), isCurrent ? current : archive, isCurrent, chosen);
        }
        WriteMasters();
    }

private:
    void WriteDay(const MeetingDay& day, int dayIndex, DaySet& set, bool isCurrent, bool chosen) {
        const std::string ymd = Ymd(day.date);
        const int year = YearOf(day.date);
        const int month = MonthOf(day.date);
        for (const Venue& venue : day.venues) {
            const Course& course = Courses()[venue.course];
            for (int race = 1; race <= 12; ++race) {
                const RacePlan plan = PlanRace(m_rng, course, month, race, venue.order);
                const std::string key = RaceKey(venue, year, race);
                // Race annotations: the main race of the chosen day's first course, a few others.
                std::optional<Annotation> note;
                // The forced case guarantees at least one annotated race on the chosen day. Its
                // other 35 races add about two more at 0.06 each; the archive gets about four in a
                // thousand.
                if ((chosen && race == 11 && venue.order == 1) || m_rng.Chance(isCurrent ? 0.06 : 0.004)) {
                    note = MakeAnnotation(m_rng, m_options.date, true);
                }
                set.raceCard->Row({Text(key), Text(ymd), Text(plan.startTime), Text(plan.track), Int(plan.distance),
                                   Text(plan.type), Text(plan.condition), Text(plan.symbolA), Text(plan.symbolB),
                                   Text(plan.symbolC), Text(plan.grade), Int(venue.meeting), Text(plan.name),
                                   Text(std::to_string(venue.order)), note ? Text(note->check) : Null(),
                                   note ? TextOrNull(note->review) : Null(), note ? Text(note->memo) : Null()});

                // DrawField sets only the horse and the jockey. The field goes through PriceField
                // and, where the race is run, RunRace before any runner is written, because
                // WriteRunner reads number, odds and popularity from the same Runner objects.
                std::vector<Runner> field = DrawField(plan, year, dayIndex);
                PriceField(m_rng, field);
                const bool run = !chosen || race <= 6;  // the chosen day is run up to its sixth race
                std::optional<RaceOutcome> outcome;
                if (run) {
                    outcome = RunRace(m_rng, plan, field);
                }
                // The outcome's finish and time lists are read with the runner's position in
                // field, so the field must keep its order once RunRace has returned.
                for (std::size_t r = 0; r < field.size(); ++r) {
                    WriteRunner(set, key, ymd, field[r], outcome ? &*outcome : nullptr, r, chosen);
                }
                if (outcome) {
                    WritePayout(set, key, outcome->payout);
                    set.raceResults->Row({Text(key), Text(outcome->furlongs), Text(outcome->corners[0]),
                                          Text(outcome->corners[1]), Text(outcome->corners[2]),
                                          Text(outcome->corners[3])});
                }
                if (isCurrent) {
                    WriteFavourites(key, ymd, course, race, field, outcome ? &*outcome : nullptr);
                }
            }
        }
    }

    std::vector<Runner> DrawField(const RacePlan& plan, int year, int dayIndex) {
        std::vector<Runner> field;
        // The position is the age: weight 40 for two-year-olds down to 3 for eight-year-olds.
        // plan.oldestAge must not exceed 8. For ages 3 to 8 the weights become 35, 25, 15, 8, 5,
        // 3, and a draw of 0 means age 3.
        static const std::vector<int> ageWeights = {0, 0, 40, 35, 25, 15, 8, 5, 3};  // by age
        std::vector<int> weights;
        for (int age = plan.youngestAge; age <= plan.oldestAge; ++age) {
            weights.push_back(ageWeights[age]);
        }
        // The limit keeps the loop finite when few horses qualify: 16 runners allow 640 attempts.
        // The field can then be smaller than planned, so later code goes by field.size().
        for (int attempt = 0; attempt < plan.runners * 40 && static_cast<int>(field.size()) < plan.runners;
             ++attempt) {
            const int age = plan.youngestAge + static_cast<int>(m_rng.Weighted(weights));
            const auto crop = m_masters.crops.find(year - age);
            if (crop == m_masters.crops.end()) {
                continue;
            }
            const auto& pool = plan.fillies ? crop->second.fillies : crop->second.all;
            if (pool.empty()) {
                continue;
            }
            const int horse = m_rng.Pick(pool);
            // Keeps a horse to one race a day across all courses, since they share the day index.
            // Nothing needs resetting between days, because each day has its own index and days
            // are written one after another.
            if (m_usedOn[horse] == dayIndex) {
                continue;
            }
            m_usedOn[horse] = dayIndex;
            Runner r;
            r.horse = horse;
            r.jockey = PickJockey(m_masters.trainers[m_masters.horses[horse].trainer].affiliationCode);
            field.push_back(r);
        }
        return field;
    }

    // Draws until a jockey is accepted. One from the trainer's region is taken at once, others
    // with chance 0.3, or 0.03 for region "3". With two regions of equal size and no third, about
    // 1 / 1.3, or 77 %, of the rides stay in the region. No chance is zero, so the loop ends as
    // long as there are jockeys.
    int PickJockey(const std::string& trainerRegion) {
        const int count = static_cast<int>(m_masters.jockeys.size());
        for (;;) {
            const int j = m_rng.Int(0, count - 1);
            const auto& region = m_masters.jockeys[j].affiliationCode;
            if (region == trainerRegion || m_rng.Chance(region == "3" ? 0.03 : 0.3)) {
                return j;
            }
        }
    }

    void WriteRunner(DaySet& set, const std::string& key, const std::string& ymd, const Runner& r,
                     const RaceOutcome* outcome, std::size_t index, bool chosen) {
        const Horse& h = m_masters.horses[r.horse];
        const Person& jockey = m_masters.jockeys[r.jockey];
        const Person& trainer = m_masters.trainers[h.trainer];
        const std::string resultKey = h.registrationNumber + ymd;
        const double baseOdds = r.baseOdds;
        // Place odds take the part of the win odds above 1.0 and divide it by 3.6: 4.6 gives 2.0
        // and 10.0 gives 3.5. The lower bound keeps them from falling under the stake.
        const double basePlaceOdds = std::max(1.0, Round1(1.0 + (baseOdds - 1.0) / 3.6));
        // The second chance is only drawn when the first fails, so "1" comes up in 4 % of cases,
        // "2" in 0.96 %, and the rest have no mark.
        auto bbMark = [this] { return std::string(m_rng.Chance(0.04) ? "1" : m_rng.Chance(0.01) ? "2" : ""); };
        const std::string jockeyBB = bbMark();
        const std::string stableBB = bbMark();
        // Figures exist only beside a mark; without one the column is NULL and no random number is
        // used.
        auto stat = [this](const std::string& mark, int lo, int hi) {
            return mark.empty() ? Null() : Int(m_rng.Int(lo, hi));
        };
        // Only runners of the chosen day with at least one mark qualify, and three in ten of those
        // get a note. The runners table has no column for the annotation's tag, so just the review
        // and memo are stored.
        const bool runnerNote = chosen && (!jockeyBB.empty() || !stableBB.empty()) && m_rng.Chance(0.3);
        const std::optional<Annotation> note =
            runnerNote ? std::optional(MakeAnnotation(m_rng, m_options.date, false)) : std::nullopt;
        // The cells draw random numbers while the row is being built. A braced list is evaluated
        // from left to right, which fixes the order of those draws; plain function arguments would
        // leave it to the compiler.
        set.runners->Row({Text(key), Text(TwoDigits(r.number)), Text(h.registrationNumber), Text(h.name),
                          Text(jockey.code), Text(jockey.name), Text(trainer.code), Text(trainer.name),
                          Text(trainer.area), Text(resultKey), Real(baseOdds), Real(basePlaceOdds),
                          TextOrNull(jockeyBB), TextOrNull(stableBB), stat(jockeyBB, 55, 210), stat(jockeyBB, 12, 55),
                          stat(stableBB, 55, 210), stat(stableBB, 12, 55), note ? TextOrNull(note->review) : Null(),
                          note ? Text(note->memo) : Null()});
        // The horse's own annotation belongs to the horse master, so only its index is noted here
        // for WriteMasters. The set absorbs repeats.
        if (chosen && m_rng.Chance(0.012)) {
            m_annotatedHorses.insert(r.horse);
        }
        // A race still to come has a runners row for each horse but no results row.
        if (!outcome) {
            return;
        }
        // Strength moves the figure by 8 points per unit around 50, with random spread on top:
        // strength 1 without spread gives 58.0. Negative values are raised to 0 when written.
        const double idm = Round1(50.0 + 8.0 * r.strength + 3.0 * m_rng.Normal());
        static const std::vector<std::string> rises = {"", "1", "2", "3", "4", "5"};
        // The six weights stand for the six entries of rises and add up to 100, so "3" comes up in
        // 35 % of rows and the empty text in 10 %.
        set.results->Row({Text(key), Text(ymd), Text(TwoDigits(r.number)), Text(h.registrationNumber),
                          Text(resultKey), Int(outcome->finish[index]), Text(jockey.code), Text(jockey.name),
                          Text(trainer.code), Text(trainer.name), Text(TimeText(outcome->timeTenths[index])),
                          m_rng.Chance(0.01) ? Null() : Real(std::max(0.0, idm)),
                          Text(rises[m_rng.Weighted({10, 8, 20, 35, 20, 7})]), Text(TwoDigits(r.popularity))});
    }

    void WritePayout(DaySet& set, const std::string& key, const Payout& p) {
        std::vector<Cell> row = {Text(key)};
        // Each bet type takes a fixed number of column pairs. Unused ones are filled with zeros
        // and entries beyond count are dropped: a single win entry "07" paying 350 gives "07",
        // 350, "00", 0.
        auto slots = [&row](const Selections& list, std::size_t count, const char* none) {
            for (std::size_t i = 0; i < count; ++i) {
                row.push_back(Text(i < list.size() ? list[i].first : none));
                row.push_back(Int(i < list.size() ? list[i].second : 0));
            }
        };
        slots(p.win, 2, "00");
        slots(p.place, 4, "00");
        slots(p.bracket, 2, "00");
        slots(p.quinella, 2, "0000");
        slots(p.wide, 5, "0000");
        slots(p.exacta, 2, "0000");
        slots(p.trio, 2, "000000");
        slots(p.trifecta, 2, "000000");
        set.payouts->Row(row);
    }

    void WriteFavourites(const std::string& key, const std::string& ymd, const Course& course, int race,
                         const std::vector<Runner>& field, const RaceOutcome* outcome) {
        static const char* const groups[] = {"注目騎手", "注目種牡馬", "IDM上位", "厩舎"};
        static const char* const comments[] = {"", "前走不利", "距離短縮で前進", "鞍上強化", "休み明け", "展開向く"};
        static const char* const marks[] = {"", "", "1", "2", "3", "4", "5", "6", "7", "9"};
        // This is an upper limit: a runner drawn twice is skipped, not replaced, so a race can end
        // up with fewer entries than picks.
        const int picks = m_rng.Int(0, 3);
        std::set<std::size_t> taken;
        for (int k = 0; k < picks; ++k) {
            const std::size_t i = static_cast<std::size_t>(m_rng.Int(0, static_cast<int>(field.size()) - 1));
            if (!taken.insert(i).second) {
                continue;
            }
            const Runner& r = field[i];
            const Horse& h = m_masters.horses[r.horse];
            const int group = m_rng.Int(0, 3);
            // The branches follow the order of groups: jockey, sire, rating by base popularity,
            // and trainer. Reordering one without the other would put names under the wrong group.
            const std::string name = group == 0   ? m_masters.jockeys[r.jockey].name
                                     : group == 1 ? h.sire
                                     : group == 2 ? std::string(r.basePopularity <= 3 ? "上位評価" : "穴評価")
                                                  : m_masters.trainers[h.trainer].name;
            // Each count takes at most a quarter of what is left, so out cannot go negative, and
            // total is at least 8, so the divisions are defined. A total of 100 with 20, 16 and 12
            // leaves 52 out and gives rates of 20.0, 36.0 and 48.0.
            const int total = m_rng.Int(8, 320);
            const int first = m_rng.Int(0, total / 4);
            const int second = m_rng.Int(0, (total - first) / 4);
            const int third = m_rng.Int(0, (total - first - second) / 4);
            const int out = total - first - second - third;
            const double winRate = Round1(100.0 * first / total);
            const double topTwo = Round1(100.0 * (first + second) / total);
            const double topThree = Round1(100.0 * (first + second + third) / total);
            // Return rates follow the rates: the hits times an average payout per 100 yen.
            const double winReturn = Round1(winRate * (2.0 + 8.0 * m_rng.Unit()));
            const double placeReturn = Round1(topThree * (1.4 + 1.6 * m_rng.Unit()));
            // NULL means the race has not been run; a runner that ran without earning a payout
            // gets 0 instead.
            Cell finish = Null(), winPay = Null(), placePay = Null();
            if (outcome) {
                const int pos = outcome->finish[i];
                finish = Int(pos);
                int win = 0, place = 0;
                // Selections are compared as text, so the runner's number needs the same two-digit
                // form: "07" matches, "7" would not.
                for (const auto& [sel, amount] : outcome->payout.win) {
                    win += sel == TwoDigits(r.number) ? amount : 0;
                }
                for (const auto& [sel, amount] : outcome->payout.place) {
                    place += sel == TwoDigits(r.number) ? amount : 0;
                }
                winPay = Int(win);
                placePay = Int(place);
            }
            // About one value in twenty is NULL and a tenth of the others are exactly 0.0. The
            // rest have two decimals: a draw of 0.5 becomes 495 and then 4.95.
            auto index = [this] {
                return m_rng.Chance(0.05) ? Null()
                                          : Real(m_rng.Chance(0.1) ? 0.0 : std::round(m_rng.Unit() * 990.0) / 100.0);
            };
            static const std::vector<std::string> gear = {"", "1", "2"};
            m_favourites->Row(
                {Text(ymd), Text(key), Text(h.registrationNumber + ymd), Text(course.name), Text(TwoDigits(race)),
                 Text(h.registrationNumber), Text(TwoDigits(r.number)), Text(h.name), Text(groups[group]), Text(name),
                 finish, winPay, placePay, Int(total), Int(first), Int(second), Int(third), Int(out), Real(winRate),
                 Real(topTwo), Real(topThree), Real(winReturn), Real(placeReturn),
                 TextOrNull(m_rng.Pick(comments)), TextOrNull(m_rng.Pick(marks)), TextOrNull(m_rng.Pick(marks)),
                 TextOrNull(m_rng.Pick(marks)), TextOrNull(m_rng.Pick(marks)), TextOrNull(m_rng.Pick(marks)),
                 Real(r.baseOdds), Text(TwoDigits(r.basePopularity)),
                 index(), index(), TextOrNull(gear[m_rng.Weighted({90, 6, 4})])});
        }
    }

    void WriteMasters() {
        Inserter horses(m_db, s::kHorseMaster,
                        {s::kRegistrationNumber, s::kHorseName, s::kHorseSymbolCode, s::kSexCode, s::kBirthDate,
                         s::kSireName, s::kDamName, s::kDamSireName, s::kOwnerName, s::kBreederName, s::kCheck,
                         s::kUserReview, s::kUserMemo});
        for (std::size_t i = 0; i < m_masters.horses.size(); ++i) {
            const Horse& h = m_masters.horses[i];
            // Tagged horses: a share of the chosen day's runners and a few horses anywhere.
            const bool tagged = m_annotatedHorses.count(static_cast<int>(i)) > 0 || m_rng.Chance(0.0004);
            const std::optional<Annotation> note =
                tagged ? std::optional(MakeAnnotation(m_rng, m_options.date, false)) : std::nullopt;
            horses.Row({Text(h.registrationNumber), Text(h.name), Text(h.symbolCode), Text(h.sexCode),
                        Text(h.birthDate), Text(h.sire), Text(h.dam), Text(h.damSire), Text(h.owner), Text(h.breeder),
                        note ? Text(note->check) : Null(), note ? TextOrNull(note->review) : Null(),
                        note ? Text(note->memo) : Null()});
        }
        // Both tables have the same row layout and differ only in their names and source list, so
        // one loop body serves jockeys and trainers.
        for (const bool jockeys : {true, false}) {
            Inserter people(m_db, jockeys ? s::kJockeyMaster : s::kTrainerMaster,
                            {jockeys ? s::kJockeyCode : s::kTrainerCode, jockeys ? s::kJockeyName : s::kTrainerName,
                             s::kAffiliationCode, s::kAffiliationArea});
            for (const Person& p : jockeys ? m_masters.jockeys : m_masters.trainers) {
                // People without the flag can still be drawn for a race, so the day tables may
                // contain codes and names that have no master row.
                if (p.inMaster) {
                    people.Row({Text(p.code), Text(p.name), Text(p.affiliationCode), Text(p.area)});
                }
            }
        }
    }

    DatabaseFile& m_db;
    const DemoOptions& m_options;
    // An added, removed or reordered draw shifts the ones after it, and the same seed then
    // produces a different database.
    Rng m_rng;
    Masters m_masters;
    std::vector<int> m_usedOn;  // per horse: index of the last day it ran
    // Indexes into m_masters.horses, filled by WriteRunner and read by WriteMasters.
    std::set<int> m_annotatedHorses;
    std::unique_ptr<Inserter> m_favourites;
};

}  // namespace

bool WriteDemoDatabase(const DemoOptions& options, std::string& errorText) {
    try {
        DatabaseFile db(options.path);
        if (!db.ok()) {
            errorText = "cannot create " + options.path;
            return false;
        }
        // The page size only takes effect before the file has content, so this comes ahead of the
        // schema. Without a journal a failed run cannot be rolled back, and the file it leaves has
        // to be discarded.
        db.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096;");
        if (!db::CreateSchema(db.handle(), true, true, false, &errorText)) {
            return false;
        }
        // One transaction around all inserts spares a separate commit for each row.
        db.Exec("BEGIN");
        // The temporary Generator is destroyed at the end of this statement, and its prepared
        // inserts with it, before the commit.
        Generator(db, options).Run();
        db.Exec("COMMIT");
        // Building the indexes once over the finished tables costs less than updating them with
        // each insert. ANALYZE follows because it gathers its statistics from the indexes.
        db.Exec(db::SchemaIndexSql());
        db.Exec("ANALYZE");
        return true;
    } catch (const std::exception& e) {
        errorText = e.what();
        return false;
    }
}

}  // namespace hx::demo
