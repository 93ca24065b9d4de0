#pragma once
// The grid's zoom: a percentage of the designed font size and column widths, chosen from fixed
// steps. It lives for the run; the user may keep it for later runs in the per-user store
// (setting::kKeepZoom, "ON" keeps, and setting::kZoom, the percentage).
// HX.INI's FontSize, which the sibling viewers read too, is never written.
#include <string>

namespace hx {

inline constexpr int kStandardZoom = 100;

// The next step up (step 1) or down (step -1) from percent, staying at the largest or smallest.
// A percentage between steps goes to the nearest step in that direction.
int ZoomStep(int percent, int step);

// A stored percentage: whole number on a step, else the standard zoom.
int ReadZoom(const std::string& text);

struct ZoomSetting {
    bool keep = false;
    int percent = kStandardZoom;   // the kept percentage; the standard zoom when not kept
};
ZoomSetting StoredZoom();
// Keeps the percentage (keep on) or forgets it (keep off); false when the store cannot be written.
bool StoreZoom(const ZoomSetting& setting);

} // namespace hx
