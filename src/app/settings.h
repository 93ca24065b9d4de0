#pragma once
// The settings the loader reads at start-up, held for the whole run. Only strMdbPath (in
// ProgramState) and the log file name and limit (handed to the log service) are used by this
// program; the rest is the family's shared configuration, kept as read. Members the loader has not
// reached stay empty, zero or false.
#include <cstdint>
#include <string>

namespace hx {

struct Settings {
    // Databases beside the program (current directory).
    std::string hensaMdbPath;     // HXHensaD.mdb
    std::string kakeiMdbPath;     // HXKakei.mdb
    std::string viewDMdbPath;     // HXViewD.mdb
    std::string analyzeMdbPath;   // HXAnalyze.mdb

    // VELA.INI [main]: the data service.
    std::string dbDir;            // ends in a separator when not empty
    std::string velaThisMdbPath;  // DBDir + "vela_this.mdb", empty when DBDir is empty
    std::string velaDataMdbPath;
    std::string velaCodeMdbPath;
    std::string velaKakeiMdbPath; // DBDir + "HXKakei.mdb"
    std::string lzhDir;
    std::string userId;
    std::string password;         // decoded

    // VELA.INI [PAT]: the betting service.
    std::string patId;
    std::string patPassword;      // decoded
    std::int16_t patSyurui = 0;
    std::string patInetId;
    std::string patPars;

    // VELA.INI [HXMngr]: the manager program's timings, as decimal texts.
    std::string autoOdds;
    std::string oddsInterval;
    std::string autoTyokuzen;
    std::string tyokuzenInterval;
    std::string autoBataiju;
    std::string bataijuInterval;
    std::string autoSeiseki;
    std::string seisekiInterval;
    std::string timePrepare;
    std::string dataBackup;
    std::int32_t sedai = 0;       // backup generations

    // Registry: the betting-terminal program.
    std::string patPath;          // its folder, ending in a separator when not empty
    std::string patExePath;       // its full path

    // VELA.INI [HXPat]
    std::int32_t ipatTimeout = 0;

    // HX.INI
    bool autoGetData = false;
    std::string getDataTime;
    bool favoGetAfter = false;
    bool printSmartPrint = false;
    bool printColor = false;
    std::int32_t printMarginBottom = 0;
    std::int32_t printMarginLeft = 0;
    std::int32_t printMarginRight = 0;
    std::int32_t printMarginTop = 0;
    bool autoUpdate = false;
    std::string updateLoginId;
    std::string updatePassword;   // decoded
    std::string oddsServer;
};

Settings& settings();

} // namespace hx
