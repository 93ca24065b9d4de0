#pragma once
// frmHXCheckRace: the annotation of a noteworthy race ("注目レース"), kept in the race card of the
// table set that holds the race (T番組データ or D番組データ).
#include "ui/annotations/annotation_dialog.h"

namespace hx {

class FrmHXCheckRace final : public AnnotationDialog {
    Q_OBJECT
public:
    explicit FrmHXCheckRace(QWidget* parent = nullptr);

    // The table set of the race being edited ("T" or "D").
    const std::string& flgTD() const { return target().strTD; }

    // The opening from the race-name menu: the race of the grid row at cursorRow (its レースキー) in
    // the set strTD; no dialog for an empty key or a race that set does not hold.
    // True when a save in the dialog changed the race.
    static bool Open(QWidget* owner, const GridHighlighter& highlighter, int cursorRow, const std::string& strTD,
                     const AnnotationDialogRunner& run = {});

    static const AnnotationDialogTexts& Texts();
};

} // namespace hx
