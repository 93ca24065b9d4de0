/*
 * Supplies the race's side of the shared annotation form: its texts and colour slots, the window
 * caption, and an opener that passes the race's table set on to the base class along with a
 * factory for the dialog.
 */
#include "ui/annotations/race_annotation_dialog.h"

#include "app/program_state.h"

namespace hx {

const AnnotationDialogTexts& FrmHXCheckRace::Texts()
{
    // The colour slots are the race's own, apart from the horse's, so a pick in one dialog leaves
    // the other's colours alone.
    static const AnnotationDialogTexts texts{
        AnnotationKind::Race,
        "frmHXCheckRace",
        "「注目レース」に指定する場合に入力します。\r\n●「一言コメント」のデータは、出走馬一覧表画面の左上に強調表示されます。"
        "\r\n●この入力データは当レースのみに有効です。翌年の同一レースでは表示されません。\r\n●ユーザ短評・ユーザコメントは、"
        "当レースに対するデータとなります。（「T/D番組データ」へ格納）",
        "■一言コメント\r\nこのレースを一言で表すと・・・（「勝負」「見送」など）",
        "lblRaceKey",
        // A failure of the load is the opening's.
        "mnuEditCheck_Click",
        &program().lngRaceForeColor,
        &program().lngRaceBackColor,
    };
    return texts;
}

FrmHXCheckRace::FrmHXCheckRace(QWidget* parent) : AnnotationDialog(Texts(), parent)
{
    setWindowTitle(QString::fromUtf8(kRaceCaption));
}

bool FrmHXCheckRace::Open(QWidget* owner, const GridHighlighter& highlighter, int cursorRow, const std::string& strTD,
                          const AnnotationDialogRunner& run)
{
    // Unlike for a horse, strTD goes through, since the same key is looked up in the set it names.
    return AnnotationDialog::Open(
        Texts(), [](QWidget* parent) -> std::unique_ptr<AnnotationDialog> { return std::make_unique<FrmHXCheckRace>(parent); },
        owner, highlighter, cursorRow, strTD, run);
}

} // namespace hx
