/*
 * Dispatches a command line on its first argument, looked up by exact match in one constant table
 * that also supplies the usage text. IsCommandLineMode tells the caller whether RunCommandLine or
 * the window should take the arguments; entries without a run function belong to the window.
 * RunCommandLine settles usage errors first, then loads the settings if the mode needs them, and
 * hands the mode the whole argument list, option included.
 */
#include "app/command_line.h"

#include "app/export_mode.h"
#include "app/headless_start.h"
#include "app/import_mode.h"
#include "app/own_view_modes.h"
#include "app/print_mode.h"
#include "app/version.h"

namespace hx {

namespace {

using ModeRun = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct CommandLineMode {
    const char* option;
    const char* arguments;     // after the option, as --help shows them
    const char* summary;
    bool readsSettings;        // runs after the headless start (settings, program folder, log)
    ModeRun run;               // none: a mode of the window program HXToday
};

// Help that was asked for goes to out with kExitOk; the same text after a usage error goes to err
// with kExitUsage.
int RunHelp(const std::vector<std::string>&, std::ostream& out, std::ostream&)
{
    WriteUsage(out);
    return kExitOk;
}

int RunVersion(const std::vector<std::string>&, std::ostream& out, std::ostream&)
{
    out << "HXToday " << kVersionMajor << '.' << kVersionMinor << '.' << kVersionRevision << '\n';
    return kExitOk;
}

// A macro, because adjacent string literals are joined at compile time, which a named constant
// could not take part in.
#define HX_VIEW_FILTERS "[--course NAME] [--race N] [--group NAME] [--name NAME]"

// One entry a mode; the usage text is made from this table only.
constexpr CommandLineMode kModes[] = {
    {"--print", "TAB --date YYYYMMDD [--format json|tsv] " HX_VIEW_FILTERS,
     "その日のタブ TAB（タブ名か 1〜15 の番号）の表を、描画したとおりに標準出力へ書き出します", true, RunPrintMode},
    {"--export", "TAB|all --date YYYYMMDD " HX_VIEW_FILTERS,
     "タブ TAB（all ならすべてのタブ）のシートを、プログラムフォルダにあるその日のブックへ書き出します", true,
     RunExportMode},
    {"--race", "KEY [--format json|tsv]",
     "レースキー KEY のレースを、本プログラムのレースの表示（出馬表・払戻・ハロンタイム・コーナー位置）で標準出力へ書き出します",
     true, RunRaceMode},
    {"--history", "KEY VALUE [--name NAME] [--date YYYYMMDD] [--format json|tsv]",
     "KEY（血統登録番号・騎手コード・調教師コード・父馬名・母馬名・母父馬名・馬主名・生産者名）が VALUE の馬や人の"
     "成績を、本プログラムの履歴の表示で標準出力へ書き出します（--date はその日の出走を示す日、既定は記録された日）",
     true, RunHistoryMode},
    {"--import", "SOURCE.mdb [--to HX.mdb] [--salvage]",
     "Access形式かSQLite形式の取り込み元を本プログラムのスキーマで取り込みます（メモ類は残します。"
     "--salvage は読み込めない表を除いて取り込みます）",
     true,
     RunImportMode},
    {"--pdf", "TAB --date YYYYMMDD --out FILE.pdf [--fit width|columns] " HX_VIEW_FILTERS,
     "タブ TAB の印刷ページを PDF に書き出します（幅に合わせて縮小か、列で分けて固定列を繰り返すか）。"
     "印刷には Qt が要るため HXToday のみで、ウィンドウは開きません",
     true, nullptr},
    {"--screenshot", "FILE.png [--tab TAB] [--date YYYYMMDD]",
     "ウィンドウを開き、表示を待ってその画像を保存します（HXToday のみ）", true, nullptr},
    {"--folder", "DIR [--screenshot ...]",
     "この起動に限り DIR をウィンドウのプログラムフォルダにします（記憶はしません。HXToday のみ）", false, nullptr},
    {"--from-menu", "",
     "メニューからの起動です（デスクトップのエントリが付けます）。HX.mdb のないフォルダでは、"
     "データをどこから開くかを先に尋ねます（HXToday のみ）",
     false, nullptr},
    {"--help", "", "この説明を表示します", false, RunHelp},
    {"--version", "", "プログラムのバージョンを表示します", false, RunVersion},
};

#undef HX_VIEW_FILTERS

// The pointer refers into the static table and stays valid; null means that no mode has this
// option. The option is a std::string, so == compares text, not addresses.
const CommandLineMode* FindMode(const std::string& option)
{
    for (const auto& mode : kModes) {
        if (option == mode.option)
            return &mode;
    }
    return nullptr;
}

// The option with its arguments, as the usage lines show it.
void WriteModeLine(std::ostream& out, const CommandLineMode& mode)
{
    out << mode.option;
    if (*mode.arguments)
        out << ' ' << mode.arguments;
}

} // namespace

bool IsCommandLineMode(const std::vector<std::string>& args)
{
    if (args.empty())
        return false;
    const CommandLineMode* mode = FindMode(args.front());
    // An unknown option counts as a command-line mode, so that RunCommandLine reports it; "--pdf"
    // has an entry without run and gives false.
    return !mode || mode->run;
}

int RunCommandLine(const char* argv0, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Without arguments mode is null as well, and the usage is written without the line naming a
    // wrong argument.
    const CommandLineMode* mode = args.empty() ? nullptr : FindMode(args.front());
    if (!mode) {
        if (!args.empty())
            err << "引数が正しくありません: " << args.front() << '\n';
        WriteUsage(err);
        return kExitUsage;
    }
    // Tested before the settings are loaded, and needed because the call at the end would go
    // through a null pointer.
    if (!mode->run) {
        err << mode->option << " はウィンドウのプログラム HXToday のモードです（hxtoday では使えません）\n";
        return kExitUsage;
    }
    if (mode->readsSettings)
        LoadSettingsAndNames(argv0);
    return mode->run(args, out, err);
}

void WriteUsage(std::ostream& out)
{
    // The second line lines up under the first in a terminal: 使い方 takes six columns.
    out << "使い方: HXToday [MODE]   ウィンドウのプログラム（MODE がなければウィンドウを開きます）\n"
           "        hxtoday MODE     コマンドラインのツール（「HXToday のみ」の MODE を除く）\n"
           "MODE:\n";
    for (const auto& mode : kModes) {
        out << "  ";
        WriteModeLine(out, mode);
        out << "\n      " << mode.summary << '\n';
    }
}

void WriteModeUsage(std::ostream& out, const std::string& option)
{
    out << "使い方: hxtoday ";
    // An option that is not in the table leaves just the program name on the line.
    if (const CommandLineMode* mode = FindMode(option))
        WriteModeLine(out, *mode);
    out << '\n';
}

} // namespace hx
