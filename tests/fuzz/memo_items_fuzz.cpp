// Memo items: any stored memo reads without fault, and what the annotation dialog writes reads
// back the same when the dialog opens it again: the colours, the added date (today for a first
// save), today as the changed date and the memo text the user typed (trimmed; a "%" that would
// start an item is kept as "％").
#include "platform/ascii_text.h"
#include "db/memo_items.h"
#include "platform/ascii_text.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

namespace {

std::string eightDigits(FuzzedDataProvider& input)
{
    std::string digits;
    for (int i = 0; i < 8; ++i)
        digits += static_cast<char>('0' + input.ConsumeIntegralInRange(0, 9));
    return digits;
}

// The text with every full-width "％" read as "%": a typed "%" that would start an item is stored
// as "％", so the text comes back equal up to that.
std::string withHalfWidthPercent(std::string text)
{
    for (std::size_t at; (at = text.find("％")) != std::string::npos;)
        text.replace(at, std::string("％").size(), "%");
    return text;
}

// Reading: whatever the database holds.
void readStored(const std::string& stored)
{
    using namespace hx;
    for (const char* key : {"FC", "BC", "AD", "ED"})
        ParseMemoColour(MemoItem(stored, key));
    StripMemoItems(stored);
    FormatDateLabel(MemoItem(stored, "AD"));
    DateFromLabel(stored);
    ReadAnnotationLook("本命", stored, kWhite, kRed);
}

// Writing and reading back what the dialog leaves.
void roundTrip(FuzzedDataProvider& input)
{
    using namespace hx;
    const Colour fore = input.ConsumeIntegralInRange<Colour>(0, kWhite);
    const Colour back = input.ConsumeIntegralInRange<Colour>(0, kWhite);
    const bool firstSave = input.ConsumeBool();
    const std::string addedLabel = firstSave ? std::string() : FormatDateLabel(eightDigits(input));
    const std::string today = eightDigits(input);
    const std::string typed = input.ConsumeRemainingBytesAsString();

    const std::string stored = ComposeMemo(fore, back, addedLabel, typed, today);
    const AnnotationLook look = ReadAnnotationLook("本命", stored, kWhite, kRed);
    fuzz::require(look.fore == fore, "the tag's text colour reads back");
    fuzz::require(look.back == back, "the tag's back colour reads back");
    fuzz::require(look.addedDate == (firstSave ? FormatDateLabel(today) : addedLabel), "the added date reads back");
    fuzz::require(look.changedDate == FormatDateLabel(today), "the changed date is today");
    const std::string readBack = StripMemoItems(stored);
    fuzz::require(StripMemoItems(readBack) == readBack, "the memo text read back holds no item");
    fuzz::require(withHalfWidthPercent(readBack) == withHalfWidthPercent(std::string(TrimSpaces(typed))),
                  "the memo text reads back trimmed, at most a \"%\" stored as \"％\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    readStored(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    roundTrip(input);
    return 0;
}
