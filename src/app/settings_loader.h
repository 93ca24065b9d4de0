#pragma once

namespace hx {

// Reads every setting of the family's files (VELA.INI in the family folder, HX.INI in the
// current directory) and the betting terminal's registry entry, in a fixed order, into
// program().strMdbPath, settings() and the log service (file name and limit, handed over as they
// are read). Stops at the first row that fails, logs it for "GetIniFile" and returns false; the
// values read before it stay. True when every row was read.
bool GetIniFile();

} // namespace hx
