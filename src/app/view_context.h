#pragma once
#include "views/view_builder.h"

namespace hx {

// The inputs of a view build as the program holds them: HX.mdb and the program folder's font size
// (read now, so once per build), the program's cancel flag, and the installed application's yield
// and bring-to-front. A window adds its progress bar and its own yield clock.
ViewContext ProgramViewContext();

} // namespace hx
