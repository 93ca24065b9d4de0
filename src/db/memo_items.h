#pragma once
// The items kept at the head of an annotation's memo (ユーザメモ): the tag's colours and the first and
// last save dates, each stored as "%" + key + "{" + value + "}" with the keys FC, BC, AD and ED.
#include "grid/grid_model.h"

#include <optional>
#include <string>

namespace hx {

// The value of the first item with this key (exact, case-sensitive match), or "" when there is none
// or it has no closing "}".
std::string MemoItem(const std::string& memo, const std::string& key);

// The memo with every "%...{...}" span removed: what the user sees and edits as the memo.
std::string StripMemoItems(const std::string& memo);

// A memo item's colour value: a decimal integer that is a colour (0 to 16777215); anything else
// counts as missing.
std::optional<Colour> ParseMemoColour(const std::string& value);

// A yyyymmdd date as the dialogs' date label ("yyyy/mm/dd"); "" stays "".
std::string FormatDateLabel(const std::string& yyyymmdd);
// A date label back to yyyymmdd (the slashes and surrounding spaces dropped).
std::string DateFromLabel(const std::string& label);

// What an annotation dialog shows of a stored annotation besides the texts.
struct AnnotationLook {
    Colour fore = kWhite;
    Colour back = kRed;
    std::string addedDate;    // label "yyyy/mm/dd", or "" when there is no AD item
    std::string changedDate;  // label of the ED item, or ""
    bool coloursRead = false; // false: the tag was empty and the colours are the given last ones
};

// Reads colours and dates from the memo, but only for a tag that is not empty after trimming
// spaces; for an empty tag the dates are empty and the colours are the dialog's last-used ones.
AnnotationLook ReadAnnotationLook(const std::string& tag, const std::string& memo, Colour lastFore,
                                  Colour lastBack);

// The memo to store on save: FC (unless white), BC (unless red), AD (the added-date label's day, or
// today when the label holds no eight digits), ED (today), then the memo text with spaces trimmed.
// `today` is yyyymmdd.
std::string ComposeMemo(Colour fore, Colour back, const std::string& addedDateLabel,
                        const std::string& memoText, const std::string& today);

} // namespace hx
