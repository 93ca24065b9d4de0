#pragma once
// The form shared by the horse and the race annotation dialogs: the toolbar, the guide, the two
// date labels, the tag box with its colour buttons, the review and the memo. Every control carries
// its name as its objectName.
#include "annotations/annotation_store.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace hx {

class GridHighlighter;

// Asks the user for a colour, starting from initial; the answer is initial when the user cancels.
using ColourChooser = std::function<Colour(Colour initial, QWidget* parent)>;
// The QColorDialog.
Colour ChooseColourWithDialog(Colour initial, QWidget* parent);

class AnnotationDialog;
// Shows a prefilled dialog to the user; the default runs it modally (exec).
using AnnotationDialogRunner = std::function<void(AnnotationDialog&)>;

// What tells the two dialogs apart.
struct AnnotationDialogTexts {
    AnnotationKind kind;
    const char* formName;        // the dialog's objectName
    const char* guide;           // Label4
    const char* tagPrompt;       // Label2
    const char* keyLabelName;    // the hidden label holding the key
    const char* loadProcedure;   // what a failure of the load is reported under
    std::uint32_t* lastFore;     // the colours last picked in this dialog (program-wide)
    std::uint32_t* lastBack;
};

class AnnotationDialog : public QDialog {
    Q_OBJECT
public:
    // The load: the controls, then the tag box in the dialog's last-picked colours (white on red
    // before any pick).
    AnnotationDialog(const AnnotationDialogTexts& texts, QWidget* parent);

    void setColourChooser(ColourChooser chooser) { m_chooser = std::move(chooser); }
    // Fills the controls from what the database holds; heading names the horse or the race above
    // the form (on the tool bar's right).
    void prefill(const AnnotationForm& form, const std::string& heading);

    const AnnotationTarget& target() const { return m_target; }
    // Whether a save has changed a row since the dialog opened.
    bool flgDataChanged() const { return m_flgDataChanged; }
    Colour tagForeColour() const { return m_fore; }
    Colour tagBackColour() const { return m_back; }

    // Event handlers, named after their controls.
    void cmdForeColor_Click();
    void cmdBackColor_Click();
    void tlbMain_ButtonClick(QAction* button);

protected:
    // Escape, like the close box, closes the dialog when nothing was changed; when something was,
    // the user is asked first (no being the default), so a stray key never throws away a note.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The shared opening: reads the grid row at cursorRow, then the record; shows nothing when
    // there is none. True when the dialog was shown and a save in it changed a row (the caller
    // rebuilds the view then). create makes the dialog (its load).
    using Create = std::unique_ptr<AnnotationDialog> (*)(QWidget* owner);
    static bool Open(const AnnotationDialogTexts& texts, Create create, QWidget* owner,
                     const GridHighlighter& highlighter, int cursorRow, const std::string& strTD,
                     const AnnotationDialogRunner& run);

private:
    void createToolBar();
    void createGuide();
    void createTagRow();
    void createTexts();
    void place(QWidget* widget, double left, double top, double width, double height);
    // Wide enough for the caption in the title bar: the controls that span the form grow along.
    void widenForCaption();
    QLabel* addLabel(const char* name, const char* text, double left, double top, double width, double height);
    int px(double twips) const;
    void applyTagColours();
    void pickColour(bool fore);
    AnnotationInput currentInput() const;
    bool changedSincePrefill() const;
    // Asks whether to throw away what was changed; true when the dialog may close.
    bool mayDiscard();

    AnnotationDialogTexts m_texts;
    AnnotationTarget m_target;
    ColourChooser m_chooser;
    Colour m_fore = kWhite;
    Colour m_back = kRed;
    AnnotationInput m_prefilled;   // what the dialog showed when it opened
    bool m_flgDataChanged = false;

    std::vector<QWidget*> m_spanning;   // the controls as wide as the form
    QToolBar* m_tlbMain = nullptr;
    QLabel* m_lblHeading = nullptr;
    QLabel* m_lblAddDate = nullptr;
    QLabel* m_lblEditDate = nullptr;
    QLabel* m_lblKey = nullptr;
    QComboBox* m_cmbCheck = nullptr;
    QPushButton* m_cmdForeColor = nullptr;
    QPushButton* m_cmdBackColor = nullptr;
    QLineEdit* m_txtUser = nullptr;
    QPlainTextEdit* m_txtUserMemo = nullptr;
    QStatusBar* m_stbStatus = nullptr;
};

} // namespace hx
