#pragma once

namespace hx {

// HXToday --pdf TAB --date YYYYMMDD --out FILE.pdf [--fit width|columns] [filters]: builds the
// tab's view as --print does and writes the pages ファイル → 印刷… would print, on the offscreen
// platform (no window, no display needed). Qt's printing needs the GUI library, which is why this
// mode is the window program's and not the command-line tool's. Exit status 0 written (also for an
// empty view, one page with its no-data text), 2 unusable arguments, 1 the build or the file
// failed (the reason on standard error).
int RunPdfMode(int argc, char** argv);

} // namespace hx
