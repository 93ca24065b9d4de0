#pragma once
#include <cstdint>
#include <string>

namespace hx {

// Program-wide state shared by the start-up, the window and the core. The window's own state
// (the chosen day, the build queue, the cancel request) is its ViewSession's.
struct ProgramState {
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
