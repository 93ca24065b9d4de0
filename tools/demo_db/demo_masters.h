#pragma once
// The people and horses of the demo database: jockeys, trainers and one crop of horses per birth
// year, with invented Japanese names.

#include "demo_random.h"

#include <map>
#include <string>
#include <vector>

namespace hx::demo {

struct Person {
    std::string code;
    std::string name;
    std::string affiliationCode;  // "1" east (美浦), "2" west (栗東), "3" local or overseas
    std::string area;             // 美浦, 栗東, or the local course / country
    bool inMaster = true;         // a few visiting jockeys have no master row
};

struct Horse {
    std::string registrationNumber;
    std::string name;
    std::string symbolCode;
    std::string sexCode;  // "1" colt, "2" filly, "3" gelding
    std::string birthDate;
    std::string sire, dam, damSire, owner, breeder;
    int trainer = 0;
};

struct Crop {
    std::vector<int> all;      // horse indices
    std::vector<int> fillies;  // the fillies among them
};

struct Masters {
    std::vector<Person> jockeys;
    std::vector<Person> trainers;
    std::vector<Horse> horses;
    std::map<int, Crop> crops;  // by birth year
};

// Horses for every birth year from firstCrop to lastCrop, perCrop each.
Masters MakeMasters(Rng& rng, int firstCrop, int lastCrop, int perCrop);

// An invented race name ("…ステークス", "…特別", …) for special and graded races.
std::string SpecialRaceName(Rng& rng, bool graded);

}  // namespace hx::demo
