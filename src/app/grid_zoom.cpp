/*
 * Moves a zoom percentage along a fixed ascending list of steps and keeps it in the user's
 * settings. Stored text passes through ReadZoom, so a loaded percentage is on a step.
 */
#include "app/grid_zoom.h"

#include "platform/user_settings.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace hx {

namespace {

// Must stay sorted, because ZoomStep searches it by bisection, and must contain kStandardZoom.
constexpr std::array kZoomSteps{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200};

} // namespace

int ZoomStep(int percent, int step)
{
    if (step > 0) {
        // The first step strictly above percent: 100 gives 110, 95 gives 100, and 200 stays at
        // 200.
        const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
        return next == kZoomSteps.end() ? kZoomSteps.back() : *next;
    }
    if (step < 0) {
        const auto at = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
        return at == kZoomSteps.begin() ? kZoomSteps.front() : *(at - 1);
    }
    return percent;
}

int ReadZoom(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the number also counts as unusable, so "110%" gives the standard zoom.
    if (ec != std::errc() || end != text.data() + text.size())
        return kStandardZoom;
    return std::find(kZoomSteps.begin(), kZoomSteps.end(), value) != kZoomSteps.end() ? value : kStandardZoom;
}

ZoomSetting StoredZoom()
{
    ZoomSetting stored;
    stored.keep = ReadFlagSetting(setting::kKeepZoom);
    if (stored.keep)
        stored.percent = ReadZoom(ReadSetting(setting::kZoom));
    return stored;
}

bool StoreZoom(const ZoomSetting& zoom)
{
    const bool kept = WriteFlagSetting(setting::kKeepZoom, zoom.keep);
    // The percentage is written before kept is tested, so a failed flag write does not skip it.
    return WriteSetting(setting::kZoom, zoom.keep ? std::to_string(zoom.percent) : "") && kept;
}

} // namespace hx
