/*
 * Shows the modal form for the note kept on a horse or a race, and saves what the user enters.
 * Open() builds the dialog, takes the note's key from the grid's cursor row, reads the record,
 * fills the controls with prefill() and runs the form. prefill() ends by taking a snapshot of the
 * input, and Escape and the window's close button compare the controls with it before anything
 * typed is thrown away. The last chosen tag colours live outside the dialog, behind the pointers
 * in its texts, so they outlast it. Open()'s result tells the caller whether a save changed any
 * rows.
 */
#include "ui/annotations/annotation_dialog.h"

#include "app/program_state.h"
#include "db/error_mapping.h"
#include "platform/application.h"
#include "grid/grid_highlighter.h"
#include "platform/log_service.h"
#include "ui/database_repair_boxes.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <exception>
#include <memory>

namespace hx {

namespace {

constexpr const char* kFontName = "ＭＳ Ｐゴシック";
// The dialog's texts are laid out for the designed font, whose glyphs are narrower than those of
// its Linux substitute: the substitute is drawn condensed so that the texts fit their labels.
constexpr int kSubstituteStretch = 90;
// Serves as both the action's object name and its data; tlbMain_ButtonClick() tells the buttons
// apart by the data, so the two keys must stay different.
constexpr const char* kSaveKey = "tlbSave";
constexpr const char* kQuitKey = "tlbQuit";
// The number Report() gives to every exception it logs; the exception's own text tells them apart.
constexpr long kErrUnexpected = 5;

// The designed client size, twips.
constexpr double kClientWidth = 4080;
// The status bar ends exactly here: its top at 6510 plus its height of 315 gives 6825. A change of
// height has to move the bar too.
constexpr double kClientHeight = 6825;
// A control from the left margin to this far right spans the form (the designed 120-twip margins).
constexpr double kSpanningLeft = 120;
constexpr double kSpanningRight = 3975;
// What a title bar needs beside its caption: the icon and the buttons, pixels.
constexpr int kTitleBarAllowance = 140;

// Lets the user type at most `limit` characters into an editable combo box; a longer text can still
// be pasted, for the save's check to refuse with its message. A typed key or an input method's
// committed text that would go past the limit is cut to what fits. The box hands the keys and the
// input method's text to its line edit itself, so both are watched.
class TypingLimit final : public QObject {
public:
    // The box must already be editable, since lineEdit() is null otherwise and the filter could
    // not be installed on it. The filter is a child of the box and is deleted with it, so the
    // creator keeps no pointer.
    TypingLimit(QComboBox* box, int limit) : QObject(box), m_box(box), m_field(box->lineEdit()), m_limit(limit)
    {
        box->installEventFilter(this);
        m_field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field && watched != m_box)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keys that print nothing, such as Backspace and the arrows, and shortcuts such as
            // Ctrl+V pass untouched, so a full field can still be edited and pasted into.
            const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (typing && room() < characters(key->text()))
                return true;
        } else if (event->type() == QEvent::InputMethod) {
            auto* input = static_cast<QInputMethodEvent*>(event);
            const QList<uint> committed = input->commitString().toUcs4();
            // The commit string is shortened inside the event, which then goes on to the field
            // with its replacement range unchanged. More characters than room() were committed, so
            // the index below stays in range; a room of zero or less leaves an empty commit.
            if (committed.size() > room()) {
                QString fitting;
                for (qsizetype i = 0, fits = room(); i < fits; ++i) {
                    const char32_t character = committed[i];
                    fitting += QString::fromUcs4(&character, 1);
                }
                input->setCommitString(fitting, input->replacementStart(), input->replacementLength());
            }
        }
        return false;
    }

private:
    // Counts whole code points, so a character that takes two UTF-16 units counts as one.
    static qsizetype characters(const QString& text) { return text.toUcs4().size(); }
    // Characters that may still be typed: a selection is replaced by what is typed.
    qsizetype room() const
    {
        // With a limit of 4, a field of 3 characters of which 1 is selected has room for 4 - 3 + 1
        // = 2. The result is negative after a longer text was pasted; typing is then refused until
        // enough is deleted or selected.
        return m_limit - characters(m_field->text()) + characters(m_field->selectedText());
    }

    QComboBox* m_box;
    QLineEdit* m_field;
    int m_limit;
};

// A Colour holds red in its lowest byte, then green, then blue: 0x00FFFF gives red 255, green 255,
// blue 0, which is yellow. Higher bits are ignored.
QColor ToQColor(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

Colour FromQColor(const QColor& c)
{
    return Rgb(c.red(), c.green(), c.blue());
}

// The program's texts write a line break as "\r\n"; a Qt control wants "\n".
QString Lines(const std::string& text)
{
    // A lone "\n" passes unchanged, so text that already has Qt's line breaks comes through as it
    // is.
    return QString::fromStdString(text).replace("\r\n", "\n");
}

// The last stop for exceptions caught in the slots and in Open(): they go to the log under the
// procedure's name, and no message box is shown from here.
void Report(const std::exception& e, const char* procedure)
{
    logService().WriteLog({kErrUnexpected, e.what()}, procedure, false, false);
}

constexpr const char* kDiscardQuestion = "変更を破棄しますか？";

// What the user is told when a save fails: the cause in words, the engine's own text beside it.
struct SaveFailureRule {
    long number;
    // Goes into the message as it stands, between the opening sentence and the engine's
    // description in full-width brackets.
    const char* cause;
};
// Looked up by error number; a number without an entry falls back to the general sentence in
// SaveFailureText(), so a new entry is needed only where a clearer cause can be given.
constexpr SaveFailureRule kSaveFailureRules[] = {
    {db::kErrReadOnly, "データベースが書込み禁止の状態になっています"},
    {db::kErrLocked, "データベースが他のプログラムで使用されています"},   // locked past the wait
    {db::kErrDiskFull, "ディスクの空き容量が足りません"},
    {db::kErrIo, "データベースへの書込みに失敗しました"},
    {db::kErrObjectNotSet, "データベースを開けませんでした"},
};

// What the user is told when the dialog cannot read its record: why it does not open.
constexpr SaveFailureRule kReadFailureRules[] = {
    {db::kErrLocked, "データベースが他のプログラムで使用されています"},   // locked past the wait
    {db::kErrUnrecognisedFormat, "データベースが壊れています"},            // the repair could not mend it
    {db::kErrIo, "データベースの読み込みに失敗しました"},
    {db::kErrFileNotFound, "データベースが見つかりません"},
    {db::kErrPathNotUsable, "データベースを開けませんでした"},
};

// Builds the message from the kind of note, the cause found by number and the engine's own
// description. A kErrLocked error on a horse names 「注目馬」, says that another program is using the
// database, and ends with the description in brackets.
std::string ReadFailureText(AnnotationKind kind, const ErrorRecord& error)
{
    std::string cause = "データを読み込めませんでした";
    for (const auto& rule : kReadFailureRules) {
        if (rule.number == error.number)
            cause = rule.cause;
    }
    const char* what = kind == AnnotationKind::Horse ? "「注目馬」" : "「注目レース」";
    return std::string(what) + "のデータを読み込めないため、入力画面を開けません。\r\n" + cause + "（" +
           error.description + "）";
}

// Ends by telling the user that the input is still there, which holds because a failed save leaves
// the dialog open with its controls untouched.
std::string SaveFailureText(const ErrorRecord& error)
{
    std::string cause = "データを保存できませんでした";
    for (const auto& rule : kSaveFailureRules) {
        if (rule.number == error.number)
            cause = rule.cause;
    }
    return "保存できませんでした。\r\n" + cause + "（" + error.description + "）\r\n入力した内容はそのまま残っています。";
}

} // namespace

// A cancelled colour dialog returns an invalid colour, which is turned back into the initial one.
// The caller can therefore store the result without asking whether the user cancelled.
Colour ChooseColourWithDialog(Colour initial, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
    return chosen.isValid() ? FromQColor(chosen) : initial;
}

AnnotationDialog::AnnotationDialog(const AnnotationDialogTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_texts(texts), m_chooser(ChooseColourWithDialog)
{
    m_target.kind = texts.kind;
    setObjectName(texts.formName);
    QFont::insertSubstitutions(QString::fromUtf8(kFontName), {"IPAPGothic", "IPAGothic"});
    QFont face(QString::fromUtf8(kFontName));
    face.setPointSize(9);
    face.setStretch(kSubstituteStretch);
    setFont(face);
    setFixedSize(px(kClientWidth), px(kClientHeight));

    createToolBar();
    createGuide();
    createTagRow();
    createTexts();

    m_stbStatus = new QStatusBar(this);
    m_stbStatus->setObjectName("stbStatus");
    m_stbStatus->setSizeGripEnabled(false);
    place(m_stbStatus, 0, 6510, 4080, 315);

    // The pointer may still be the window's busy one; let pending messages run.
    unsetCursor();
    application().Yield();
    std::uint32_t& fore = *m_texts.lastFore;
    std::uint32_t& back = *m_texts.lastBack;
    // Both at 0 would be black on black, so the tag starts as white on red. The variables are
    // references to the shared colours, so this choice is stored there as well.
    if (fore == 0 && back == 0) {
        fore = kWhite;
        back = kRed;
    }
    m_fore = fore;
    m_back = back;
    applyTagColours();
}

// Scales by the logical resolution of the dialog's screen, or 96 dots per inch when there is no
// screen. At 1440 twips to the inch, the client width of 4080 twips is 272 pixels at 96 dpi.
int AnnotationDialog::px(double twips) const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return TwipsToPixels(twips, s ? s->logicalDotsPerInch() : 96.0);
}

void AnnotationDialog::place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
    // Remembered for widenForCaption(). The guide runs from 120 to 120 + 3855 = 3975 and is
    // included; a label from 1200 to 3975 ends at the same margin but starts too far right.
    if (left <= kSpanningLeft && left + width >= kSpanningRight)
        m_spanning.push_back(widget);
}

// Makes the fixed-size form wide enough for its whole caption, up to the available width of the
// screen, and never makes it narrower. It needs the window title to be set first. At 272 pixels
// wide, a caption of 200 needs 200 + 140 = 340, so the form and its spanning controls each grow by
// 68.
void AnnotationDialog::widenForCaption()
{
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(windowTitle()) + kTitleBarAllowance;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int most = s ? s->availableGeometry().width() : needed;
    const int extra = std::min(needed, most) - width();
    if (extra <= 0)
        return;
    setFixedSize(width() + extra, height());
    for (QWidget* widget : m_spanning)
        widget->resize(widget->width() + extra, widget->height());
    // The heading gets its geometry directly and not through place(), so it is missing from the
    // spanning controls and has to be widened here.
    m_lblHeading->resize(m_lblHeading->width() + extra, m_lblHeading->height());
}

QLabel* AnnotationDialog::addLabel(const char* name, const char* text, double left, double top, double width,
                                   double height)
{
    auto* label = new QLabel(Lines(text), this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label, left, top, width, height);
    return label;
}

void AnnotationDialog::createToolBar()
{
    auto* clbMain = new QWidget(this);
    clbMain->setObjectName("clbMain");
    place(clbMain, 0, 0, 4080, 750);
    m_tlbMain = new QToolBar(clbMain);
    m_tlbMain->setObjectName("tlbMain");
    m_tlbMain->setMovable(false);
    m_tlbMain->setFloatable(false);
    m_tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tlbMain->setIconSize(QSize(px(360), px(360)));
    place(m_tlbMain, 30, 30, 3960, 690);
    QAction* save = m_tlbMain->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "保存");
    save->setObjectName(kSaveKey);
    // This string is what tlbMain_ButtonClick() reads back to know which button was pressed.
    save->setData(QString(kSaveKey));
    save->setShortcut(QKeySequence("Ctrl+S"));
    save->setShortcutContext(Qt::WindowShortcut);
    save->setToolTip("入力したデータを保存して閉じます (Ctrl+S)");
    QAction* quit = m_tlbMain->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), "閉じる");
    quit->setObjectName(kQuitKey);
    quit->setData(QString(kQuitKey));
    quit->setToolTip("保存せずに閉じます");
    connect(m_tlbMain, &QToolBar::actionTriggered, this, &AnnotationDialog::tlbMain_ButtonClick);

    // The horse or the race the note is for, whole, beside the buttons.
    m_lblHeading = new QLabel(clbMain);
    m_lblHeading->setObjectName("lblHeading");
    m_lblHeading->setWordWrap(true);
    m_lblHeading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    m_lblHeading->setFont(bold);
    // The toolbar's size hint depends on its buttons, so this has to come after both actions are
    // added. The heading is created after the toolbar and so lies above its empty right-hand part.
    const int left = m_tlbMain->x() + m_tlbMain->sizeHint().width() + px(60);
    m_lblHeading->setGeometry(left, px(30), std::max(0, clbMain->width() - left - px(60)), px(690));
}

void AnnotationDialog::createGuide()
{
    QLabel* guide = addLabel("Label4", m_texts.guide, 120, 840, 3855, 1335);
    guide->setWordWrap(true);
    guide->setAutoFillBackground(true);
    QPalette colours = guide->palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 0));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 0));
    guide->setPalette(colours);

    addLabel("lblAD", "■登録日", 120, 2280, 855, 255);
    m_lblAddDate = addLabel("lblAddDate", "", 1080, 2280, 1815, 255);
    addLabel("lblED", "■変更日", 120, 2520, 855, 255);
    m_lblEditDate = addLabel("lblEditDate", "", 1080, 2520, 1815, 255);
}

void AnnotationDialog::createTagRow()
{
    addLabel("Label2", m_texts.tagPrompt, 120, 2760, 3855, 495)->setWordWrap(true);
    QLabel* limit = addLabel("Label1", "（４文字以内）", 120, 3300, 1215, 255);
    limit->setStyleSheet("color: rgb(255, 0, 0);");

    m_cmbCheck = new QComboBox(this);
    m_cmbCheck->setObjectName("cmbCheck");
    m_cmbCheck->setEditable(true);
    // A tag typed and confirmed with Enter does not join the drop-down list, which keeps to the
    // tags prefill() gave it.
    m_cmbCheck->setInsertPolicy(QComboBox::NoInsert);
    QFont tagFont = font();
    tagFont.setBold(true);
    m_cmbCheck->setFont(tagFont);
    place(m_cmbCheck, 1200, 3240, 1215, 300);
    new TypingLimit(m_cmbCheck, kTagMaxCharacters);

    // Neither button is the dialog's default: Enter in a text box must not open the colour dialog.
    m_cmdForeColor = new QPushButton("文字色", this);
    m_cmdForeColor->setObjectName("cmdForeColor");
    m_cmdForeColor->setAutoDefault(false);
    place(m_cmdForeColor, 2520, 3240, 735, 300);
    connect(m_cmdForeColor, &QPushButton::clicked, this, &AnnotationDialog::cmdForeColor_Click);
    m_cmdBackColor = new QPushButton("背景色", this);
    m_cmdBackColor->setObjectName("cmdBackColor");
    m_cmdBackColor->setAutoDefault(false);
    place(m_cmdBackColor, 3240, 3240, 735, 300);
    connect(m_cmdBackColor, &QPushButton::clicked, this, &AnnotationDialog::cmdBackColor_Click);
}

void AnnotationDialog::createTexts()
{
    addLabel("Label3", "■ユーザ短評", 120, 3720, 1215, 255);
    addLabel("Label5", "（４０文字以内）", 1320, 3720, 2655, 255)->setStyleSheet("color: rgb(255, 0, 0);");
    m_txtUser = new QLineEdit(this);
    m_txtUser->setObjectName("txtUser");
    // The field itself enforces this limit, for pasted text too, whereas a tag that is too long
    // can be pasted and is refused at the save.
    m_txtUser->setMaxLength(kReviewMaxCharacters);
    place(m_txtUser, 120, 3960, 3855, 270);

    addLabel("Label7", "■ユーザメモ", 120, 4320, 1095, 255);
    addLabel("Label6", "（文字数に制限はありません）", 1200, 4320, 2775, 255)->setStyleSheet("color: rgb(255, 0, 0);");
    m_txtUserMemo = new QPlainTextEdit(this);
    m_txtUserMemo->setObjectName("txtUserMemo");
    m_txtUserMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(m_txtUserMemo, 120, 4560, 3855, 1095);

    // Never shown, yet not mere decoration: prefill() writes the record's key here and the save
    // reads it back from here.
    m_lblKey = addLabel(m_texts.keyLabelName, "", 0, 5760, 1215, 255);
    m_lblKey->hide();
}

// Shows the tag in its chosen colours while it is edited. The palette is set on the inner line
// edit as well, because that is the widget that draws the typed text.
void AnnotationDialog::applyTagColours()
{
    QPalette colours = m_cmbCheck->palette();
    colours.setColor(QPalette::Base, ToQColor(m_back));
    colours.setColor(QPalette::Text, ToQColor(m_fore));
    m_cmbCheck->setPalette(colours);
    if (QLineEdit* edit = m_cmbCheck->lineEdit())
        edit->setPalette(colours);
}

// Fills the form from a record that was read. All controls must exist by now, and the snapshot has
// to stay the last step.
void AnnotationDialog::prefill(const AnnotationForm& form, const std::string& heading)
{
    m_target = form.target;
    m_cmbCheck->clear();
    for (const auto& tag : form.usedTags)
        m_cmbCheck->addItem(QString::fromStdString(tag));
    if (m_target.kind == AnnotationKind::Horse)
        setWindowTitle(QString::fromStdString(form.horseName + " - " + kHorseCaptionSuffix));
    else
        setWindowTitle(QString::fromUtf8(kRaceCaption));
    widenForCaption();
    m_lblHeading->setText(QString::fromStdString(heading));
    m_lblHeading->setToolTip(m_lblHeading->text());
    m_lblKey->setText(QString::fromStdString(m_target.key));
    // Set after the list is filled: adding the first item to an empty combo box selects it, which
    // would put that tag in place of the record's own.
    m_cmbCheck->setEditText(QString::fromStdString(form.tag));
    m_txtUser->setText(QString::fromStdString(form.review));
    m_txtUserMemo->setPlainText(Lines(form.memo));
    m_fore = form.look.fore;
    m_back = form.look.back;
    applyTagColours();
    m_lblAddDate->setText(QString::fromStdString(form.look.addedDate));
    m_lblEditDate->setText(QString::fromStdString(form.look.changedDate));
    // Taken from the controls and not from the form, so that changes a control makes to its text,
    // such as the line breaks of the memo, do not count as the user's edits.
    m_prefilled = currentInput();
}

AnnotationInput AnnotationDialog::currentInput() const
{
    AnnotationInput input;
    input.tag = m_cmbCheck->currentText().toStdString();
    input.review = m_txtUser->text().toStdString();
    input.memo = m_txtUserMemo->toPlainText().toStdString();
    input.fore = m_fore;
    input.back = m_back;
    input.addedDateLabel = m_lblAddDate->text().toStdString();
    return input;
}

// The added date is left out of the comparison, as the user cannot edit it.
bool AnnotationDialog::changedSincePrefill() const
{
    const AnnotationInput now = currentInput();
    return now.tag != m_prefilled.tag || now.review != m_prefilled.review || now.memo != m_prefilled.memo ||
           now.fore != m_prefilled.fore || now.back != m_prefilled.back;
}

// The question appears only when something differs from the snapshot; text changed and then
// changed back closes without one.
bool AnnotationDialog::mayDiscard()
{
    return !changedSincePrefill() || application().Ask(kDiscardQuestion, kApplicationTitle);
}

// The choice is stored in the shared last colour at once, even if the note is never saved.
void AnnotationDialog::pickColour(bool fore)
{
    Colour& current = fore ? m_fore : m_back;
    const Colour chosen = m_chooser(current, this);
    current = chosen;
    *(fore ? m_texts.lastFore : m_texts.lastBack) = chosen;
    applyTagColours();
}

void AnnotationDialog::cmdForeColor_Click()
{
    // Qt does not support exceptions that leave a slot and pass through its event loop, so they
    // end here.
    try {
        pickColour(true);
    } catch (const std::exception& e) {
        Report(e, "cmdForeColor_Click");
    }
}

void AnnotationDialog::cmdBackColor_Click()
{
    try {
        pickColour(false);
    } catch (const std::exception& e) {
        Report(e, "cmdBackColor_Click");
    }
}

void AnnotationDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape without asking, so the key is handled before it gets there.
    // Every other key keeps the standard behaviour.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (mayDiscard())
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// After a successful save the input still differs from the snapshot, so the accepted result is
// tested first to avoid a needless question. Ignoring the event keeps the window open.
void AnnotationDialog::closeEvent(QCloseEvent* event)
{
    if (result() == QDialog::Accepted || mayDiscard())
        event->accept();
    else
        event->ignore();
}

// Handles both toolbar actions. A successful save closes the dialog; every other outcome leaves it
// open with the input intact for another try.
void AnnotationDialog::tlbMain_ButtonClick(QAction* button)
{
    try {
        const QString key = button ? button->data().toString() : QString();
        if (key == kQuitKey) {
            // This button calls reject() without going through mayDiscard(); its tooltip says that
            // it closes without saving.
            reject();
            return;
        }
        if (key != kSaveKey)
            return;
        AnnotationTarget target = m_target;
        target.key = m_lblKey->text().toStdString();
        const SaveResult result = SaveAnnotation(program().strMdbPath, target, currentInput(), TodayDigits());
        // Noted before the outcome is looked at and never reset, so rows changed by one attempt
        // still count if the user later leaves without saving.
        if (result.changedRows > 0)
            m_flgDataChanged = true;
        if (result.outcome == SaveOutcome::Saved) {
            accept();
            return;
        }
        if (result.outcome == SaveOutcome::TagTooLong) {
            application().MessageBox(kTagTooLongMessage, kApplicationTitle, MessageIcon::Critical);
            return;
        }
        // A damaged file is repaired; the dialog keeps what was typed for the next save.
        if (db::NeedsRepair(result.error)) {
            RepairDatabaseWithBoxes(result.error);
            return;
        }
        // Logged by the store; the user learns why, and the dialog keeps what was typed.
        application().MessageBox(SaveFailureText(result.error), kApplicationTitle, MessageIcon::Critical);
    } catch (const std::exception& e) {
        Report(e, kSaveProcedure);
    }
}

// Runs the whole life of one dialog and returns true when a save changed rows. A missing record
// ends it silently, while a failed read shows the user its cause. If run is given, it is called in
// place of exec(), with the dialog already filled.
bool AnnotationDialog::Open(const AnnotationDialogTexts& texts, Create create, QWidget* owner,
                            const GridHighlighter& highlighter, int cursorRow, const std::string& strTD,
                            const AnnotationDialogRunner& run)
{
    const char* procedure = texts.kind == AnnotationKind::Horse ? kOpenHorseProcedure : kOpenRaceProcedure;
    // Outside the handler: a save made before a failure still asks for the rebuild.
    std::unique_ptr<AnnotationDialog> dialog;
    try {
        // Separate from the outer handler so that a failure to build the dialog is logged under
        // the load procedure's name; later failures go under the opening procedure's.
        try {
            dialog = create(owner);
        } catch (const std::exception& e) {
            Report(e, texts.loadProcedure);
            return false;
        }
        RowRecord gridRow;
        highlighter.ReadRow(cursorRow, gridRow);
        AnnotationTarget target;
        target.kind = texts.kind;
        target.key = AnnotationKeyOf(texts.kind, gridRow);
        target.strTD = strTD;
        AnnotationRead read = ReadAnnotationForm(program().strMdbPath, target, *texts.lastFore, *texts.lastBack);
        // A damaged file is repaired and read again, once.
        if (read.outcome == ReadOutcome::Failed && db::NeedsRepair(read.error)) {
            if (!RepairDatabaseWithBoxes(read.error))
                return false;
            // If this second read fails as well, it falls through to the message below; there is
            // no second repair.
            read = ReadAnnotationForm(program().strMdbPath, target, *texts.lastFore, *texts.lastBack);
        }
        if (read.outcome == ReadOutcome::NoRecord)
            return false;
        if (read.outcome == ReadOutcome::Failed) {
            application().MessageBox(ReadFailureText(texts.kind, read.error), kApplicationTitle, MessageIcon::Critical);
            return false;
        }
        dialog->prefill(read.form, texts.kind == AnnotationKind::Horse ? read.form.horseName
                                                                        : RaceNoteHeading(read.form.raceDay, gridRow));
        if (run)
            run(*dialog);
        else
            dialog->exec();
    } catch (const std::exception& e) {
        Report(e, procedure);
    }
    // Also reached after an exception. The pointer is null when the dialog was not created, and
    // the result is then false.
    return dialog && dialog->flgDataChanged();
}

} // namespace hx
