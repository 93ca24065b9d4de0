#include "app/grid_zoom.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace hx {

namespace {

constexpr std::array kZoomSteps{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200};
constexpr const char* kStoreApp = "HXToday";
constexpr const char* kStoreSection = "View";
constexpr const char* kKeepKey = "KeepZoom";
constexpr const char* kZoomKey = "Zoom";

} // namespace

int ZoomStep(int percent, int step)
{
    if (step > 0) {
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
    if (ec != std::errc() || end != text.data() + text.size())
        return kStandardZoom;
    return std::find(kZoomSteps.begin(), kZoomSteps.end(), value) != kZoomSteps.end() ? value : kStandardZoom;
}

ZoomSetting StoredZoom()
{
    const auto values = GetSettings(kStoreApp, kStoreSection, {kKeepKey, kZoomKey});
    ZoomSetting setting;
    setting.keep = values[0] == "ON";
    if (setting.keep)
        setting.percent = ReadZoom(values[1]);
    return setting;
}

bool StoreZoom(const ZoomSetting& setting)
{
    const bool kept = SaveSetting(kStoreApp, kStoreSection, kKeepKey, setting.keep ? "ON" : "OFF");
    return SaveSetting(kStoreApp, kStoreSection, kZoomKey, setting.keep ? std::to_string(setting.percent) : "") &&
           kept;
}

} // namespace hx
