/*
 * Fills the settings record from a table of rows, each naming a source, a key, a default and the
 * function that stores what was read. GetIniFile resets the record, derives the database paths
 * from the current directory, loads the profile files and the registry file, and then walks the
 * table. For each row readRow makes a Value, and the row's store puts it into Settings or hands it
 * to the log service. A store returns an error record to stop the walk, or an empty optional to go
 * on.
 */
#include "app/settings_loader.h"

#include "app/cipher.h"
#include "app/config.h"
#include "app/program_state.h"
#include "app/settings.h"
#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "platform/log_service.h"
#include "platform/profile_file.h"
#include "platform/registry.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>

namespace hx {

namespace {

enum class Source { Vela, Hx, Registry };
// For a profile row the kind decides which member of Value is filled and which default is used:
// defaultText for Text and Flag, defaultNumber for Number.
enum class Kind { Text, Number, Flag };

// What one row read, in the form its kind gives.
struct Value {
    // One member is set for a row and the others keep their initial values, so a store must read
    // the member that belongs to its row's kind. A storeNumber on a Text row would store 0.
    std::string text;
    std::int32_t number = 0;
    bool flag = false;
};

// Stores a row's value; a failure stops the loader.
using Store = std::optional<ErrorRecord> (*)(const Value&, Settings&);

// A registry row is read as text whatever its kind says, and neither of its defaults is applied.
struct Row {
    Source source;
    const char* section;   // unused for the registry
    const char* key;       // the value name for the registry, "" for the key's default value
    Kind kind;
    const char* defaultText;
    std::int32_t defaultNumber;
    Store store;
};

// The empty optional means success, since the optional carries an error and not a result.
const std::optional<ErrorRecord> kStored;

// An empty folder stays empty instead of becoming "/", the root; storeDbDir relies on this to
// recognise a missing folder. "C:\data" becomes "C:\data/", while "C:\data\" is returned
// unchanged.
std::string withSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder;
    return folder + "/";
}

// into is written only after the decoding succeeded; on a failure it keeps its value and the error
// goes back to stop the loader.
std::optional<ErrorRecord> decoded(const std::string& stored, std::string& into)
{
    auto result = DecodeText(stored);
    if (!result.ok)
        return result.error;
    into = std::move(result.text);
    return kStored;
}

std::optional<ErrorRecord> storeLzhDir(const Value& v, Settings& s)
{
    s.lzhDir = withSeparator(v.text);
    return kStored;
}

// The name takes effect at once, so a failure in a later row is logged after the log service has
// received it.
std::optional<ErrorRecord> storeLogFileName(const Value& v, Settings&)
{
    logService().LogFileName(v.text);
    return kStored;
}

// The whole text must be one decimal integer in the 32-bit range: "+500" and "-1" pass, "", "+", "
// 12" and "12a" give error 13, and "3000000000" gives error 6.
std::optional<ErrorRecord> storeLogLimit(const Value& v, Settings&)
{
    std::string_view text = v.text;
    // from_chars reads a minus sign but refuses a plus sign, so one leading plus is taken off
    // first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Text left behind the number is tested before the range. For digits too many for 64 bits
    // from_chars still moves end past all of them, so twenty nines go on to the overflow test,
    // while twenty nines and a letter are a type mismatch.
    if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size())
        return ErrorRecord{13, "Type mismatch"};
    // Parsing in 64 bits lets a value just outside 32 bits be compared here. A value outside 64
    // bits leaves n at 0, which would pass the comparison, so the error code is tested as well.
    if (ec == std::errc::result_out_of_range || n < std::numeric_limits<std::int32_t>::min() ||
        n > std::numeric_limits<std::int32_t>::max())
        return ErrorRecord{6, "Overflow"};
    logService().LogLimit(static_cast<std::int32_t>(n));
    return kStored;
}

std::optional<ErrorRecord> storeSyurui(const Value& v, Settings& s)
{
    // Checked before the cast, which would otherwise change the value without notice: 32768 would
    // become -32768.
    if (v.number < std::numeric_limits<std::int16_t>::min() || v.number > std::numeric_limits<std::int16_t>::max())
        return ErrorRecord{6, "Overflow"};
    // A 1 is stored as 2, so the record does not show which of the two was read; other values are
    // kept.
    s.patSyurui = static_cast<std::int16_t>(v.number == 1 ? 2 : v.number);
    return kStored;
}

std::optional<ErrorRecord> storePatPath(const Value& v, Settings& s)
{
    std::string path(TrimSpaces(v.text));
    // A path ending in a colon gets no slash, unlike in withSeparator: "C:" means the current
    // folder of that drive, and "C:/" would mean its root.
    if (!path.empty() && path.back() != '/' && path.back() != '\\' && path.back() != ':')
        path += '/';
    s.patPath = path;
    return kStored;
}

std::optional<ErrorRecord> storeDbDir(const Value& v, Settings& s)
{
    s.dbDir = withSeparator(v.text);
    // With an empty folder the four paths stay empty; joined all the same they would be bare file
    // names, looked up in the current directory. "D:/vela" gives "D:/vela/vela_this.mdb".
    if (!s.dbDir.empty()) {
        s.velaThisMdbPath = s.dbDir + "vela_this.mdb";
        s.velaDataMdbPath = s.dbDir + "vela_data.mdb";
        s.velaCodeMdbPath = s.dbDir + "vela_code.mdb";
        s.velaKakeiMdbPath = s.dbDir + "HXKakei.mdb";
    }
    return kStored;
}

// The member is a template argument, so each use is a plain function that fits the Store pointer
// and a row of the table can name the member it fills.
template <std::string Settings::*Member>
std::optional<ErrorRecord> storeText(const Value& v, Settings& s)
{
    s.*Member = v.text;
    return kStored;
}

// The number is kept as text: "007" or a default of 7 would both end as "7".
template <std::string Settings::*Member>
std::optional<ErrorRecord> storeDecimal(const Value& v, Settings& s)
{
    s.*Member = std::to_string(v.number);
    return kStored;
}

template <std::int32_t Settings::*Member>
std::optional<ErrorRecord> storeNumber(const Value& v, Settings& s)
{
    s.*Member = v.number;
    return kStored;
}

template <bool Settings::*Member>
std::optional<ErrorRecord> storeFlag(const Value& v, Settings& s)
{
    s.*Member = v.flag;
    return kStored;
}

// Unlike the other member templates this one can fail, so a text that cannot be decoded keeps the
// rows after it from being read.
template <std::string Settings::*Member>
std::optional<ErrorRecord> storeDecoded(const Value& v, Settings& s)
{
    return decoded(v.text, s.*Member);
}

// The rows in the order they are read; each is stored before the next one is read.
const Row kRows[] = {
    {Source::Vela, "main", "DBDir", Kind::Text, "", 0, storeDbDir},
    {Source::Vela, "main", "LzhDir", Kind::Text, "", 0, storeLzhDir},
    {Source::Vela, "main", "UserID", Kind::Text, "", 0, storeText<&Settings::userId>},
    {Source::Vela, "main", "Passwd", Kind::Text, "", 0, storeDecoded<&Settings::password>},
    {Source::Vela, "FILENAME", "LOGDAT", Kind::Text, kDefaultLogFileName, 0, storeLogFileName},
    {Source::Vela, "FILENAME", "LOGMAX", Kind::Text, kDefaultLogLimit, 0, storeLogLimit},
    {Source::Vela, "PAT", "ID", Kind::Text, "", 0, storeText<&Settings::patId>},
    {Source::Vela, "PAT", "Password", Kind::Text, "", 0, storeDecoded<&Settings::patPassword>},
    {Source::Vela, "HXMngr", "AutoOdds", Kind::Number, "", 0, storeDecimal<&Settings::autoOdds>},
    {Source::Vela, "HXMngr", "OddsInterval", Kind::Number, "", 20, storeDecimal<&Settings::oddsInterval>},
    {Source::Vela, "HXMngr", "AutoTyokuzen", Kind::Number, "", 0, storeDecimal<&Settings::autoTyokuzen>},
    {Source::Vela, "HXMngr", "TyokuzenInterval", Kind::Number, "", 15, storeDecimal<&Settings::tyokuzenInterval>},
    {Source::Vela, "HXMngr", "AutoBataiju", Kind::Number, "", 0, storeDecimal<&Settings::autoBataiju>},
    {Source::Vela, "HXMngr", "BataijuInterval", Kind::Number, "", 30, storeDecimal<&Settings::bataijuInterval>},
    {Source::Vela, "HXMngr", "AutoSeiseki", Kind::Number, "", 0, storeDecimal<&Settings::autoSeiseki>},
    {Source::Vela, "HXMngr", "SeisekiInterval", Kind::Number, "", 10, storeDecimal<&Settings::seisekiInterval>},
    {Source::Registry, nullptr, "Path", Kind::Text, "", 0, storePatPath},
    {Source::Registry, nullptr, "", Kind::Text, "", 0, storeText<&Settings::patExePath>},
    {Source::Vela, "HXMngr", "TimePrepare", Kind::Number, "", 0, storeDecimal<&Settings::timePrepare>},
    {Source::Vela, "HXMngr", "DataBackup", Kind::Number, "", 1, storeDecimal<&Settings::dataBackup>},
    {Source::Vela, "HXMngr", "SEDAI", Kind::Number, "", 3, storeNumber<&Settings::sedai>},
    {Source::Vela, "PAT", "Syurui", Kind::Number, "", 2, storeSyurui},
    {Source::Vela, "PAT", "INET-ID", Kind::Text, "", 0, storeText<&Settings::patInetId>},
    {Source::Vela, "PAT", "P-ARS", Kind::Text, "", 0, storeText<&Settings::patPars>},
    {Source::Vela, "HXPat", "IpatTimeout", Kind::Number, "", 10, storeNumber<&Settings::ipatTimeout>},
    {Source::Hx, "HXKakei", "AutoGetData", Kind::Flag, "ON", 0, storeFlag<&Settings::autoGetData>},
    {Source::Hx, "HXKakei", "GetDataTime", Kind::Text, "9999", 0, storeText<&Settings::getDataTime>},
    {Source::Hx, "HXA", "HXFavoGetAfter", Kind::Flag, "ON", 0, storeFlag<&Settings::favoGetAfter>},
    {Source::Hx, "HXPrintSetting", "PrintSmartPrint", Kind::Flag, "ON", 0, storeFlag<&Settings::printSmartPrint>},
    {Source::Hx, "HXPrintSetting", "PrintColor", Kind::Flag, "ON", 0, storeFlag<&Settings::printColor>},
    {Source::Hx, "HXPrintSetting", "PrintMarginBottom", Kind::Number, "", 0, storeNumber<&Settings::printMarginBottom>},
    {Source::Hx, "HXPrintSetting", "PrintMarginLeft", Kind::Number, "", 0, storeNumber<&Settings::printMarginLeft>},
    {Source::Hx, "HXPrintSetting", "PrintMarginRight", Kind::Number, "", 0, storeNumber<&Settings::printMarginRight>},
    {Source::Hx, "HXPrintSetting", "PrintMarginTop", Kind::Number, "", 1400, storeNumber<&Settings::printMarginTop>},
    {Source::Hx, "mirune-works", "AutoUpdate", Kind::Flag, "OFF", 0, storeFlag<&Settings::autoUpdate>},
    {Source::Hx, "mirune-works", "LoginID", Kind::Text, "", 0, storeText<&Settings::updateLoginId>},
    {Source::Hx, "mirune-works", "Passwd", Kind::Text, "", 0, storeDecoded<&Settings::updatePassword>},
    {Source::Hx, "VELA", "ODDS_SERVER", Kind::Text, kDefaultOddsServer, 0, storeText<&Settings::oddsServer>},
};


// A row added or removed must be counted here too, or the build stops.
static_assert(std::size(kRows) == 38);

// The loader's sources, each read once: the two profile files and the registry file.
struct Sources {
    ProfileDocument vela;
    ProfileDocument hx;
    std::string registry;
};

Value readRow(const Row& row, const Sources& sources)
{
    Value v;
    // Registry rows leave before the section is used: theirs is a null pointer, which must not
    // reach the profile functions.
    if (row.source == Source::Registry) {
        v.text = registryText(sources.registry, RegistryRoot::LocalMachine, kPatAppPathsKey, row.key);
        return v;
    }
    // Every source but Vela means HX.INI at this point, so a new source needs a branch of its own
    // above.
    const ProfileDocument& file = row.source == Source::Vela ? sources.vela : sources.hx;
    switch (row.kind) {
    case Kind::Text:
        v.text = readProfileText(file, row.section, row.key, row.defaultText);
        break;
    case Kind::Number:
        v.number = readProfileInt(file, row.section, row.key, row.defaultNumber);
        break;
    case Kind::Flag:
        v.flag = readProfileFlag(file, row.section, row.key, row.defaultText);
        break;
    }
    return v;
}

} // namespace

bool GetIniFile()
{
    Settings& s = settings();
    // Values from an earlier call are dropped first, so members a failed run did not reach hold
    // their initial values and not old ones. The database path in program() and the log service's
    // values are not part of this reset.
    s = Settings{};
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    // Passing ec makes current_path report a failure instead of throwing. On this return
    // strMdbPath still has the value it had before the call.
    if (ec) {
        logService().WriteLog({76, "Path not found: " + ec.message()}, "GetIniFile", false, false);
        return false;
    }
    // These paths are set ahead of the rows, so they hold even when a row fails.
    program().strMdbPath = cwd + "/HX.mdb";
    s.hensaMdbPath = cwd + "/HXHensaD.mdb";
    s.kakeiMdbPath = cwd + "/HXKakei.mdb";
    s.viewDMdbPath = cwd + "/HXViewD.mdb";
    s.analyzeMdbPath = cwd + "/HXAnalyze.mdb";

    // Each file is read once for all its keys (the profile functions would open it for every key,
    // some forty openings of files that are mostly missing).
    const Sources sources{ProfileDocument::load(familyFolder() + "/" + kVelaIniName, ProfileEncoding::Cp932),
                          ProfileDocument::load(cwd + "/" + kHxIniName, ProfileEncoding::Cp932),
                          ReadFileBytes(registryFilePath())};
    for (const Row& row : kRows) {
        // If LOGMAX fails, for instance, the members for DBDir, LzhDir, UserID and Passwd are
        // filled, but autoGetData stays false: the ON default in its row is applied only when that
        // row is read.
        if (auto failure = row.store(readRow(row, sources), s)) {
            logService().WriteLog(*failure, "GetIniFile", false, false);
            return false;
        }
    }
    return true;
}

} // namespace hx
