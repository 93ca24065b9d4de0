#pragma once
#include <string>

namespace hx {

// Program-wide state shared by the start-up, the window and the core.
struct ProgramState {
    bool flgNoRebuild = false;    // list handlers do not rebuild; the view builder does not move focus
    bool flgCancel = false;       // cancel request for the rendering pass
    bool flgDataChanged = false;  // an annotation dialog changed a row
    std::string strAppPath;       // program folder (current directory), ends in one "/"
    std::string strMdbPath;       // path of HX.mdb, formed by the settings loader
};

ProgramState& program();

} // namespace hx
