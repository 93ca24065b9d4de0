#pragma once
// frmHXCheckUma: the annotation of a noteworthy horse ("注目馬"), kept in T馬基本データ.
#include "ui/annotations/annotation_dialog.h"

namespace hx {

class FrmHXCheckUma final : public AnnotationDialog {
    Q_OBJECT
public:
    explicit FrmHXCheckUma(QWidget* parent = nullptr);

    // The opening from the horse-name menu: the horse of the grid row at cursorRow (its
    // 血統登録番号); no dialog when the horse is not in T馬基本データ. True when a save in the dialog
    // changed the horse.
    static bool Open(QWidget* owner, const GridHighlighter& highlighter, int cursorRow,
                     const AnnotationDialogRunner& run = {});

    static const AnnotationDialogTexts& Texts();
};

} // namespace hx
