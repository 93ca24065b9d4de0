/*
 * Runs GetIniFile against real files in temporary folders and checks what it leaves in the global
 * settings, the program state and the log service. VELA.INI and registry.reg come from the family
 * folder, HX.INI from the program folder, which is also the current directory. The values are read
 * row by row in a fixed order, and a value that cannot be used stops the loader there: earlier
 * rows are applied, later ones stay blank without their defaults. The tests use that order to show
 * where a failure stopped the reading. As the results are process-wide, each test puts them back.
 */
#include "app/settings_loader.h"

#include "app/cipher.h"
#include "app/config.h"
#include "app/program_state.h"
#include "app/settings.h"
#include "platform/log_service.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hx {
namespace {

// Head of an exported registry file, ending in the section of PAT98.exe; the values a test appends
// therefore belong to that key.
const std::string kRegistryHead =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PAT98.exe]\n";

// A family folder and a program folder (made the current directory) for each test; the log goes
// to the program folder.
class SettingsLoader : public ::testing::Test {
protected:
    test::TempDir family;
    test::TempDir programFolder;
    test::ScopedEnv familyEnv{"HX_FAMILY_DIR", family.str()};
    // Read while the fixture is constructed, before SetUp changes the directory, so TearDown knows
    // where to return.
    std::filesystem::path oldCwd = std::filesystem::current_path();
    test::LogCapture capture;

    // The directory has to change before GetIniFile runs, because the default database paths are
    // built from it.
    void SetUp() override
    {
        std::filesystem::current_path(programFolder.path());
        logService().ProgramFolder(programFolder.str() + "/");
    }
    // Leaves the program folder before its member deletes it, and resets the global settings,
    // database path and log limit that the next test would otherwise inherit.
    void TearDown() override
    {
        std::filesystem::current_path(oldCwd);
        settings() = Settings{};
        program().strMdbPath.clear();
        logService().LogLimit(10000);
    }

    // These three write the text byte for byte into the folder where the loader looks for that
    // file. A test that calls none of them runs without any settings file.
    void vela(const std::string& text) { family.write("VELA.INI", text); }
    void hx(const std::string& text) { programFolder.write("HX.INI", text); }
    void registry(const std::string& values) { family.write("registry.reg", kRegistryHead + values); }

    // A log that was never written gives an empty list, since the loop ends at once on a stream
    // that did not open.
    std::vector<std::string> logLines(const std::string& name = "HX.log") const
    {
        std::vector<std::string> lines;
        std::ifstream in(programFolder.file(name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// Missing files are not an error: the loader returns true and every setting checked here has its
// default.
TEST_F(SettingsLoader, NoFilesGivesTheDefaults)
{
    // A different name and a limit of 1 are set first, so the checks below show that the loader
    // itself puts the defaults back.
    logService().LogFileName("other.log");
    logService().LogLimit(1);
    EXPECT_TRUE(GetIniFile());
    const Settings& s = settings();
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(program().strMdbPath, cwd + "/HX.mdb");
    EXPECT_EQ(s.hensaMdbPath, cwd + "/HXHensaD.mdb");
    EXPECT_EQ(s.kakeiMdbPath, cwd + "/HXKakei.mdb");
    EXPECT_EQ(s.viewDMdbPath, cwd + "/HXViewD.mdb");
    EXPECT_EQ(s.analyzeMdbPath, cwd + "/HXAnalyze.mdb");
    EXPECT_EQ(logService().resolvedPath(), programFolder.str() + "/HX.log");
    EXPECT_EQ(s.dbDir, "");
    EXPECT_EQ(s.velaThisMdbPath, "");
    EXPECT_EQ(s.password, "");
    // The intervals are kept as text, while values such as sedai and ipatTimeout are numbers, so
    // the comparisons differ in type.
    EXPECT_EQ(s.autoOdds, "0");
    EXPECT_EQ(s.oddsInterval, "20");
    EXPECT_EQ(s.tyokuzenInterval, "15");
    EXPECT_EQ(s.bataijuInterval, "30");
    EXPECT_EQ(s.seisekiInterval, "10");
    EXPECT_EQ(s.patPath, "");
    EXPECT_EQ(s.patExePath, "");
    EXPECT_EQ(s.timePrepare, "0");
    EXPECT_EQ(s.dataBackup, "1");
    EXPECT_EQ(s.sedai, 3);
    EXPECT_EQ(s.patSyurui, 2);
    EXPECT_EQ(s.ipatTimeout, 10);
    EXPECT_TRUE(s.autoGetData);
    EXPECT_EQ(s.getDataTime, "9999");
    EXPECT_TRUE(s.favoGetAfter);
    EXPECT_TRUE(s.printSmartPrint);
    EXPECT_TRUE(s.printColor);
    EXPECT_EQ(s.printMarginBottom, 0);
    EXPECT_EQ(s.printMarginTop, 1400);
    EXPECT_FALSE(s.autoUpdate);
    EXPECT_EQ(s.oddsServer, kDefaultOddsServer);
    // The limit of 1 set before is gone: the default keeps far more than two records.
    logService().WriteLog({1, "a"}, "P", false, false);
    logService().WriteLog({2, "b"}, "P", false, false);
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(SettingsLoader, DbDir)
{
    struct Case {
        const char* value;
        const char* dir;
        const char* thisMdb;
    } cases[] = {
        {"/data", "/data/", "/data/vela_this.mdb"},
        {"/data/", "/data/", "/data/vela_this.mdb"},
        {"D:\\Data\\", "D:\\Data\\", "D:\\Data\\vela_this.mdb"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // LzhDir is written in every case to show that an empty DBDir does not disturb the row for
        // another folder.
        vela(std::string("[main]\nDBDir=") + c.value + "\nLzhDir=/lzh\n");
        ASSERT_TRUE(GetIniFile());
        EXPECT_EQ(settings().dbDir, c.dir);
        EXPECT_EQ(settings().velaThisMdbPath, c.thisMdb);
        if (*c.dir) {
            EXPECT_EQ(settings().velaDataMdbPath, std::string(c.dir) + "vela_data.mdb");
            EXPECT_EQ(settings().velaCodeMdbPath, std::string(c.dir) + "vela_code.mdb");
            EXPECT_EQ(settings().velaKakeiMdbPath, std::string(c.dir) + "HXKakei.mdb");
        } else {
            EXPECT_EQ(settings().velaKakeiMdbPath, "");
        }
        EXPECT_EQ(settings().lzhDir, "/lzh/");
    }
}

TEST_F(SettingsLoader, Syurui)
{
    // 1 is turned into 2, other numbers are kept, and text that is no number becomes 0, not the
    // default of 2 that a missing key gets.
    const std::pair<const char*, int> cases[] = {{"1", 2}, {"3", 3}, {"abc", 0}, {"2", 2}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        vela(std::string("[PAT]\nSyurui=") + value + "\n");
        ASSERT_TRUE(GetIniFile());
        EXPECT_EQ(settings().patSyurui, expected);
    }
}

// The value is unescaped, trimmed and then closed with a slash: the file's C:\\Prog with a
// trailing blank turns into C:\Prog and then C:\Prog/. A path already ending in a backslash stays
// as it is, as does the bare drive C:. Blanks alone or a dword give an empty path.
TEST_F(SettingsLoader, RegistryPath)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\"Path\"=\"C:\\\\Prog \"\n", "C:\\Prog/"},
        {"\"Path\"=\"C:\"\n", "C:"},
        {"\"Path\"=\"C:\\\\Prog\\\\\"\n", "C:\\Prog\\"},
        {"\"Path\"=\"  /opt/pat  \"\n", "/opt/pat/"},
        {"\"Path\"=\"   \"\n", ""},
        {"\"Path\"=dword:00000001\n", ""},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        // The default value, written as @, names the executable and is read independently of Path,
        // so it stays the same in each case.
        registry(line + "@=\"C:\\\\Prog\\\\PAT98.exe\"\n");
        ASSERT_TRUE(GetIniFile());
        EXPECT_EQ(settings().patPath, expected);
        EXPECT_EQ(settings().patExePath, "C:\\Prog\\PAT98.exe");
    }
}

// Only ON in capitals switches a flag on. AutoGetData is on when its key is missing, so here the
// value on actually turns it off.
TEST_F(SettingsLoader, FlagsAreOnExactly)
{
    const std::pair<const char*, bool> cases[] = {{"on", false}, {"ON", true}, {"On", false}, {"OFF", false}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        hx(std::string("[mirune-works]\nAutoUpdate=") + value + "\n[HXKakei]\nAutoGetData=" + value + "\n");
        ASSERT_TRUE(GetIniFile());
        EXPECT_EQ(settings().autoUpdate, expected);
        EXPECT_EQ(settings().autoGetData, expected);
    }
}

TEST_F(SettingsLoader, ValuesFromBothFiles)
{
    // UserID is written as Shift_JIS bytes and must come back as the UTF-8 text 東京, so the loader
    // converts the encoding of the file.
    vela("[main]\nUserID=\x93\x8c\x8b\x9e\n[HXMngr]\nOddsInterval=5\nSEDAI=7\n[PAT]\nINET-ID=inet\n");
    hx("[HXPrintSetting]\nPrintMarginLeft=250\n[VELA]\nODDS_SERVER=http://odds.test/\n[HXKakei]\nGetDataTime=0930\n");
    ASSERT_TRUE(GetIniFile());
    EXPECT_EQ(settings().userId, "東京");
    EXPECT_EQ(settings().oddsInterval, "5");
    EXPECT_EQ(settings().sedai, 7);
    EXPECT_EQ(settings().patInetId, "inet");
    EXPECT_EQ(settings().printMarginLeft, 250);
    EXPECT_EQ(settings().oddsServer, "http://odds.test/");
    EXPECT_EQ(settings().getDataTime, "0930");
}

TEST_F(SettingsLoader, CredentialsAreDecoded)
{
    // EncodeText returns an optional that is dereferenced for the file text. One password is
    // written unencoded on purpose: such a value has to be passed on as it stands.
    vela("[main]\nPasswd=" + *EncodeText("Vela2026") + "\n[PAT]\nPassword=plain\n");
    hx("[mirune-works]\nPasswd=" + *EncodeText("mw42") + "\n");
    ASSERT_TRUE(GetIniFile());
    EXPECT_EQ(settings().password, "Vela2026");
    EXPECT_EQ(settings().patPassword, "plain");
    EXPECT_EQ(settings().updatePassword, "mw42");
}

TEST_F(SettingsLoader, LogSettingsReachTheLogService)
{
    // With LOGMAX=3 the log keeps three lines after ten records have been written.
    vela("[FILENAME]\nLOGDAT=family.log\nLOGMAX=3\n");
    ASSERT_TRUE(GetIniFile());
    EXPECT_EQ(logService().resolvedPath(), programFolder.str() + "/family.log");
    for (int i = 0; i < 10; ++i)
        logService().WriteLog({i, "x"}, "P", false, false);
    EXPECT_EQ(logLines("family.log").size(), 3u);
}

TEST_F(SettingsLoader, BadLogLimitStopsTheLoader)
{
    // An empty value, plain text, digits followed by letters, and a number beyond the 32-bit range
    // of 2147483647. None may be cut down to a usable part, such as 12 from 12abc.
    for (const char* value : {"", "many", "12abc", "99999999999"}) {
        SCOPED_TRACE(value);
        // Each pass expects exactly one line, so the log of the previous value has to go first.
        std::filesystem::remove(programFolder.file("family.log"));
        vela(std::string("[main]\nUserID=user\n[FILENAME]\nLOGDAT=family.log\nLOGMAX=") + value +
             "\n[PAT]\nID=pat\n[HXMngr]\nOddsInterval=5\n");
        hx("[HXKakei]\nGetDataTime=0930\n");
        EXPECT_FALSE(GetIniFile());
        // The log name is applied before the limit is read, which is why the failure is recorded
        // in family.log.
        const auto lines = logLines("family.log");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\tGetIniFile\t0\t0"), std::string::npos);
        EXPECT_EQ(settings().userId, "user");
        EXPECT_EQ(program().strMdbPath, std::filesystem::current_path().string() + "/HX.mdb");
        // Rows from 7 on are not read.
        EXPECT_EQ(settings().patId, "");
        EXPECT_EQ(settings().oddsInterval, "");
        // 0 and the false below are the blank values of Settings, not the defaults 2 and true,
        // which shows that these rows were not reached.
        EXPECT_EQ(settings().patSyurui, 0);
        EXPECT_EQ(settings().getDataTime, "");
        EXPECT_FALSE(settings().autoGetData);
        EXPECT_EQ(settings().oddsServer, "");
    }
}

// The failure is logged once, but without the raw value, since a password must not end up in the
// log. The ID before it has been read; the interval after it has not.
TEST_F(SettingsLoader, UndecodableCredentialStopsWithoutLoggingIt)
{
    vela("[PAT]\nID=pat\nPassword=#9x\n[HXMngr]\nOddsInterval=5\n");
    EXPECT_FALSE(GetIniFile());
    EXPECT_EQ(settings().patId, "pat");
    EXPECT_EQ(settings().oddsInterval, "");
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("GetIniFile"), std::string::npos);
    EXPECT_EQ(lines[0].find("#9x"), std::string::npos);
}

// The update password is the last row that can fail here. The login name before it is kept, and
// the odds server, set after the rows, stays empty instead of receiving kDefaultOddsServer.
TEST_F(SettingsLoader, LastRowFailureLeavesTheOddsServerUnread)
{
    hx("[mirune-works]\nLoginID=me\nPasswd=#1\n");
    EXPECT_FALSE(GetIniFile());
    EXPECT_EQ(settings().updateLoginId, "me");
    EXPECT_EQ(settings().oddsServer, "");
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(SettingsLoader, FamilyFolderFromConfigHome)
{
    // The fixture sets HX_FAMILY_DIR, which has to be unset so that the lookup falls through to
    // the HX folder below XDG_CONFIG_HOME.
    test::ScopedEnv noFamily("HX_FAMILY_DIR", std::nullopt);
    test::ScopedEnv config("XDG_CONFIG_HOME", family.str());
    std::filesystem::create_directories(family.path() / "HX");
    family.write("HX/VELA.INI", "[main]\nUserID=from-config\n");
    ASSERT_TRUE(GetIniFile());
    EXPECT_EQ(settings().userId, "from-config");
}

} // namespace
} // namespace hx
