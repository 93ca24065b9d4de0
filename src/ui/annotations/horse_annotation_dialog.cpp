/*
 * Supplies the horse's side of the shared annotation form: one set of texts, names and colour
 * slots, and an opener that hands this set and a factory to the base class, which does the reading
 * and showing.
 */
#include "ui/annotations/horse_annotation_dialog.h"

#include "app/program_state.h"

namespace hx {

const AnnotationDialogTexts& FrmHXCheckUma::Texts()
{
    // Built on the first call and then reused; the colour pointers lead to program()'s own fields,
    // so a picked colour outlives the dialog.
    static const AnnotationDialogTexts texts{
        AnnotationKind::Horse,
        "frmHXCheckUma",
        "「注目馬」に指定する場合に入力します。\r\n●この入力データは、今後この馬が出走する度に表示されるようになります。"
        "お気に入りの馬を登録してチェック漏れを無くすようにしてください。\r\n●入力されたデータは全てこの馬に対する"
        "データとなります。（「T馬基本データ」へ格納）",
        "■一言コメント\r\nこの馬を一言で表すと・・・",
        "lblKetto",
        "Form_Load",
        &program().lngUmaForeColor,
        &program().lngUmaBackColor,
    };
    return texts;
}

FrmHXCheckUma::FrmHXCheckUma(QWidget* parent) : AnnotationDialog(Texts(), parent) {}

bool FrmHXCheckUma::Open(QWidget* owner, const GridHighlighter& highlighter, int cursorRow,
                         const AnnotationDialogRunner& run)
{
    // Create is a plain function pointer, so the lambda must stay without captures.
    return AnnotationDialog::Open(
        Texts(), [](QWidget* parent) -> std::unique_ptr<AnnotationDialog> { return std::make_unique<FrmHXCheckUma>(parent); },
        owner, highlighter, cursorRow, std::string(), run);
}

} // namespace hx
