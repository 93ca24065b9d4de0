#pragma once
#include <cstdint>
#include <string>

namespace hx {

// Program-wide state shared by the start-up, the window and the core.
struct ProgramState {
    bool flgNoRebuild = false;    // list handlers do not rebuild; the view builder does not move focus
    bool flgCancel = false;       // cancel request for the rendering pass
    bool flgDataChanged = false;  // an annotation dialog changed a row
    std::string strAppPath;       // program folder (current directory), ends in one "/"
    std::string strMdbPath;       // path of HX.mdb, formed by the settings loader
    // The last tag colours picked in the horse and the race annotation dialog (0 until a pick),
    // kept for the whole run so that a new tag starts in them.
    std::uint32_t lngUmaForeColor = 0;
    std::uint32_t lngUmaBackColor = 0;
    std::uint32_t lngRaceForeColor = 0;
    std::uint32_t lngRaceBackColor = 0;
};

ProgramState& program();

} // namespace hx
