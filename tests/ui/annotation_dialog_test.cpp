/*
 * Drives the annotation dialogs and the grid they are opened from, as a user would. The first
 * fixture holds a database, a grid with one horse and a highlighter; its tests open the horse
 * dialog through openHorse, act on it in a callback, and afterwards check the stored row, the
 * recorded messages and questions, and dataChanged. The second fixture swaps in a database with
 * races and works through the main window with right clicks, header clicks and keys. Colours
 * picked in a dialog stay in program(), which outlives a test, so each set-up clears them.
 */
#include "ui/ui_fixture.h"

#include "annotations/annotation_test_db.h"
#include "app/program_state.h"
#include "db/access_test_support.h"
#include "ui/annotations/horse_annotation_dialog.h"
#include "ui/annotations/race_annotation_dialog.h"
#include "ui/grid_item_model.h"
#include "ui/main/frm_hx_today.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include <filesystem>

namespace hx::test {
namespace {

// Red is the low byte: 16711680 is 255 * 65536, pure blue, and 65535 is 255 + 255 * 256, red and
// green together. Memo items hold the same decimal numbers.
constexpr Colour kBlue = 16711680;
constexpr Colour kYellow = 65535;
constexpr const char* kHorseKey = "2019100001";

// Looks a widget or action up by type and object name at any depth. A child of another type counts
// as missing too. EXPECT is used because ASSERT can't leave a function that returns a value.
template <typename T>
T* Child(const QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

Colour ToColour(const QColor& c)
{
    return Rgb(c.red(), c.green(), c.blue());
}

// Triggers the action itself, so a test depends neither on the place of its button nor on the
// focus.
void Press(AnnotationDialog& dialog, const char* key)
{
    Child<QAction>(dialog, key)->trigger();
}

std::string TagText(AnnotationDialog& d) { return Child<QComboBox>(d, "cmbCheck")->currentText().toStdString(); }
// The tag's colours are read from the palette of the combo box's line edit: Text for the letters
// here, Base for the background below.
Colour TagFore(AnnotationDialog& d) { return ToColour(Child<QComboBox>(d, "cmbCheck")->lineEdit()->palette().color(QPalette::Text)); }
Colour TagBack(AnnotationDialog& d) { return ToColour(Child<QComboBox>(d, "cmbCheck")->lineEdit()->palette().color(QPalette::Base)); }
std::string LabelText(AnnotationDialog& d, const char* name) { return Child<QLabel>(d, name)->text().toStdString(); }

// Holds one horse in grid row 1. A test adds the matching database row itself, before openHorse,
// and picks another horse by overwriting cell (1, 1) with its key.
class AnnotationDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        resetColours();
        db.emplace(mdbPath);
        highlighter.AttachGrid(grid);
        grid.ColumnCount(2);
        grid.RowCount(1);
        // Cells are addressed column first, then row, both from 1 for the data; row 0 holds the
        // headers.
        grid.WriteCell(1, 0, "血統登録番号");
        grid.WriteCell(2, 0, "馬名");
        grid.WriteCell(1, 1, kHorseKey);
        grid.WriteCell(2, 1, "テストホース");
    }
    void TearDown() override
    {
        db.reset();
        WindowTest::TearDown();
    }
    // Zero stands for no colour picked yet. A pair left over from an earlier test would replace
    // the white on red that an untagged horse is expected to start with.
    static void resetColours()
    {
        program().lngUmaForeColor = program().lngUmaBackColor = 0;
        program().lngRaceForeColor = program().lngRaceBackColor = 0;
    }
    // Opens the horse dialog for grid row 1 and hands it to act while it is shown; false when no
    // dialog was shown. dataChanged takes the opening's answer: whether a save changed a row.
    bool openHorse(const std::function<void(AnnotationDialog&)>& act)
    {
        // Tells a dialog that never opened from one that closed without saving, since dataChanged
        // is false for both. dataChanged is assigned only when Open returns, so act must not check
        // it.
        bool shown = false;
        dataChanged = FrmHXCheckUma::Open(nullptr, highlighter, 1, [&](AnnotationDialog& dialog) {
            shown = true;
            dialog.show();
            act(dialog);
        });
        return shown;
    }

    // Optional so that a test can let go of the database, change the file underneath and then open
    // it again.
    std::optional<AnnotationDb> db;
    GridModel grid;
    GridHighlighter highlighter;
    bool dataChanged = false;
};

TEST_F(AnnotationDialogTest, PrefillsFromTheStoredAnnotationAndItsMemoItems)
{
    // The items stand in front of the free text in one memo column. The dialog takes them apart:
    // the two numbers become the tag's colours, 20240105 is shown as 2024/01/05, and only 長距離向き
    // reaches the memo box.
    db->addHorse(kHorseKey, "テストホース", "本命", "先行力あり", "%FC{16711680}%BC{65535}%AD{20240105}%ED{20240301}長距離向き");
    db->addHorse("2019100002", "ベツノウマ", "穴");
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        EXPECT_EQ(d.objectName(), QString("frmHXCheckUma"));
        EXPECT_EQ(d.windowTitle(), QString("テストホース - 【注目馬】データ入力"));
        EXPECT_EQ(TagText(d), "本命");
        auto* tags = Child<QComboBox>(d, "cmbCheck");
        // The list offers the tags found in the database, here one from each horse. A failing
        // ASSERT leaves only the callback, not the whole test.
        ASSERT_EQ(tags->count(), 2);
        EXPECT_EQ(tags->itemText(0), QString("本命"));
        EXPECT_EQ(tags->itemText(1), QString("穴"));
        EXPECT_EQ(Child<QLineEdit>(d, "txtUser")->text(), QString("先行力あり"));
        EXPECT_EQ(Child<QPlainTextEdit>(d, "txtUserMemo")->toPlainText(), QString("長距離向き"));
        EXPECT_EQ(TagFore(d), kBlue);
        EXPECT_EQ(TagBack(d), kYellow);
        EXPECT_EQ(LabelText(d, "lblAddDate"), "2024/01/05");
        EXPECT_EQ(LabelText(d, "lblEditDate"), "2024/03/01");
        auto* key = Child<QLabel>(d, "lblKetto");
        EXPECT_EQ(key->text(), QString(kHorseKey));
        // The dialog is shown at this point, so a false answer means that the label itself is
        // hidden.
        EXPECT_FALSE(key->isVisible());
        EXPECT_EQ(Child<QLineEdit>(d, "txtUser")->maxLength(), 40);
    }));
}

TEST_F(AnnotationDialogTest, SaveKeepsTheAddedDateMovesTheChangedDateAndRaisesTheFlag)
{
    db->addHorse(kHorseKey, "テストホース", "本命", {}, "%FC{16711680}%AD{20240105}%ED{20240301}メモ");
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        // The blanks around the text are there to be trimmed: 先行 alone is expected in the
        // database.
        Child<QLineEdit>(d, "txtUser")->setText("  先行 ");
        Press(d, "tlbSave");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }));
    EXPECT_TRUE(dataChanged);
    const auto stored = db->horse(kHorseKey);
    EXPECT_EQ(stored.review, Stored("先行"));
    // Only the %ED item changes, from 20240301 to today. The %FC and %AD items and the text come
    // back as they were, and no %BC item appears where none was stored.
    EXPECT_EQ(stored.memo, Stored("%FC{16711680}%AD{20240105}%ED{" + TodayDigits() + "}メモ"));
}

TEST_F(AnnotationDialogTest, EmptyTextsAreStoredAsNullAndQuotesVerbatim)
{
    db->addHorse(kHorseKey, "テストホース", "本命", "旧", "旧メモ");
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        Child<QComboBox>(d, "cmbCheck")->setEditText("");
        // Three blanks trim down to nothing, so this must end as NULL just like the emptied tag.
        Child<QLineEdit>(d, "txtUser")->setText("   ");
        // Both kinds of quote would end a string early if the text were pasted into an SQL
        // statement.
        Child<QPlainTextEdit>(d, "txtUserMemo")->setPlainText("it's \"5'10\"");
        Press(d, "tlbSave");
    }));
    const auto stored = db->horse(kHorseKey);
    EXPECT_EQ(stored.tag, std::nullopt);
    EXPECT_EQ(stored.review, std::nullopt);
    const std::string today = TodayDigits();
    // The old memo had no date items, so both start with today, although the tag was emptied in
    // the same save.
    EXPECT_EQ(stored.memo, Stored("%AD{" + today + "}%ED{" + today + "}it's \"5'10\""));
}

TEST_F(AnnotationDialogTest, ClearingTheTagDropsTheDatesOnTheNextOpening)
{
    db->addHorse(kHorseKey, "テストホース", "本命", {}, "%AD{20240105}%ED{20240301}");
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        Child<QComboBox>(d, "cmbCheck")->setEditText("");
        Press(d, "tlbSave");
    }));
    // A second opening is needed because the labels are filled from the stored row, which has no
    // tag by now.
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        EXPECT_EQ(LabelText(d, "lblAddDate"), "");
        EXPECT_EQ(LabelText(d, "lblEditDate"), "");
    }));
}

TEST_F(AnnotationDialogTest, PickedColoursColourTheTagAndStartTheNextUntaggedHorse)
{
    db->addHorse(kHorseKey, "テストホース");
    db->addHorse("2019100002", "ベツノウマ");
    std::vector<Colour> offered;
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        EXPECT_EQ(TagFore(d), kWhite);   // before any pick: white on red
        EXPECT_EQ(TagBack(d), kRed);
        // Replaces the colour picker. The current colour is noted before the size is tested, so
        // the first call sees size 1 and returns blue, and the second returns yellow.
        d.setColourChooser([&](Colour initial, QWidget*) {
            offered.push_back(initial);
            return offered.size() == 1 ? kBlue : kYellow;
        });
        QTest::mouseClick(Child<QPushButton>(d, "cmdForeColor"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "cmdBackColor"), Qt::LeftButton);
        EXPECT_EQ(TagFore(d), kBlue);
        EXPECT_EQ(TagBack(d), kYellow);
        Child<QComboBox>(d, "cmbCheck")->setEditText("注");
        Press(d, "tlbSave");
    }));
    // The chooser must start from the colours on show at that moment: white for the letters, then
    // red for the background.
    EXPECT_EQ(offered, (std::vector<Colour>{kWhite, kRed}));
    EXPECT_EQ(program().lngUmaForeColor, kBlue);
    EXPECT_EQ(program().lngUmaBackColor, kYellow);
    EXPECT_EQ(program().lngRaceForeColor, 0u);   // the race dialog keeps its own pair
    // The horse had no memo, so the save writes the two picked colours and both dates as items
    // with no text after them.
    EXPECT_EQ(db->horse(kHorseKey).memo, Stored("%FC{16711680}%BC{65535}%AD{" + TodayDigits() + "}%ED{" + TodayDigits() + "}"));

    // The second horse has no tag or colours of its own, so the pair it shows can come only from
    // program().
    grid.WriteCell(1, 1, "2019100002");
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        EXPECT_EQ(TagFore(d), kBlue);
        EXPECT_EQ(TagBack(d), kYellow);
    }));
}

TEST_F(AnnotationDialogTest, ATooLongTagIsRefusedAndTheDialogStays)
{
    db->addHorse(kHorseKey, "テストホース", "本命");
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        // Five characters, one more than allowed. Setting the text from code gets past the limit
        // on typing, so the check made by the save is what is tested.
        Child<QComboBox>(d, "cmbCheck")->setEditText("勝負気配濃");
        Press(d, "tlbSave");
        EXPECT_TRUE(d.isVisible());
        // Rejected is 0, which is also the result of a dialog that has not finished; the
        // visibility check above is what shows that it stayed open.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The refused save leaves the dialog open, so the test closes it by hand.
        d.reject();
    }));
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The text is compared whole, including the blank at its end.
    EXPECT_EQ(recorder.messages[0].text, "一言コメントは４文字以下にして下さい ");
    EXPECT_EQ(db->horse(kHorseKey).tag, Stored("本命"));
    EXPECT_FALSE(dataChanged);
}

// Typing stops at four characters, keys and an input method's text alike; a longer text can still
// be pasted, and the save refuses it with its message.
TEST_F(AnnotationDialogTest, TheTagTakesFourCharactersWhileTypingAndAPastedLongerOneIsRefusedAtSave)
{
    db->addHorse(kHorseKey, "テストホース");
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        auto* box = Child<QComboBox>(d, "cmbCheck");
        QLineEdit* field = box->lineEdit();
        box->setFocus();
        // The keys reach the box, which hands them to its line edit, or the line edit itself.
        for (QWidget* target : std::initializer_list<QWidget*>{box, field}) {
            field->clear();
            // One key event per character: the first four are taken and the fifth is dropped. The
            // events carry their character as text, so the key code doesn't matter.
            for (const QChar ch : QString("勝負気配濃")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(target, &press);
            }
            EXPECT_EQ(field->text(), QString("勝負気配"));
            field->clear();
            // The commits bring two and then four characters. Only two places are left for the
            // second, so it is cut to 気配 rather than refused as a whole.
            for (const char* commit : {"勝負", "気配濃厚"}) {
                QInputMethodEvent input;
                input.setCommitString(QString::fromUtf8(commit));
                QApplication::sendEvent(target, &input);
            }
            EXPECT_EQ(field->text(), QString("勝負気配"));
        }
        // A selection is replaced by what is typed, so it makes room.
        field->setSelection(3, 1);
        // The field is full, but the selected fourth character, 配, gives up its place, so 勝負気配
        // becomes 勝負気色 and the length stays four.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString("色"));
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(field->text(), QString("勝負気色"));

        // All six characters must arrive. A maxLength on the line edit would cut the pasted text
        // silently, and the save would then have nothing to refuse.
        QApplication::clipboard()->setText("勝負気配濃厚");
        field->selectAll();
        field->paste();
        EXPECT_EQ(field->text(), QString("勝負気配濃厚"));
        Press(d, "tlbSave");
        EXPECT_TRUE(d.isVisible());
        d.reject();
    }));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "一言コメントは４文字以下にして下さい ");
}

// The title holds the whole horse name, however long; the heading beside the buttons names it too.
TEST_F(AnnotationDialogTest, TheTitleAndTheHeadingHoldTheWholeHorseName)
{
    db->addHorse(kHorseKey, "サンライズカグヤヒメ");
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("サンライズカグヤヒメ - 【注目馬】データ入力"));
        // The dialog must be wide enough for its title in the application font with 100 pixels to
        // spare, or the title would be cut short.
        EXPECT_GE(d.width(), QFontMetrics(QApplication::font()).horizontalAdvance(d.windowTitle()) + 100);
        auto* heading = Child<QLabel>(d, "lblHeading");
        EXPECT_EQ(heading->text(), QString("サンライズカグヤヒメ"));
        EXPECT_TRUE(heading->isVisible());
        EXPECT_LE(heading->geometry().right(), d.width());
        // A negative answer means that no height is known for that width and would slip through
        // the next check, which wants the wrapped name to fit into the label.
        EXPECT_GE(heading->heightForWidth(heading->width()), 0);
        EXPECT_LE(heading->heightForWidth(heading->width()), heading->height());
        // The controls that span the form grow with it; the tag row keeps its designed places.
        EXPECT_EQ(Child<QWidget>(d, "txtUserMemo")->geometry().right(), Child<QWidget>(d, "Label4")->geometry().right());
        // Equal right edges alone would also hold if neither control had grown, so the memo box
        // must reach past nine tenths of the width as well.
        EXPECT_GT(Child<QWidget>(d, "txtUserMemo")->geometry().right(), d.width() * 9 / 10);
        EXPECT_EQ(Child<QWidget>(d, "cmdBackColor")->width(), Child<QWidget>(d, "cmdForeColor")->width());
    }));
}

TEST_F(AnnotationDialogTest, QuitWritesNothingAndAnUnknownHorseOpensNothing)
{
    db->addHorse(kHorseKey, "テストホース", "本命");
    ASSERT_TRUE(openHorse([](AnnotationDialog& d) {
        Child<QComboBox>(d, "cmbCheck")->setEditText("穴");
        Press(d, "tlbQuit");
    }));
    EXPECT_EQ(db->horse(kHorseKey).tag, Stored("本命"));
    EXPECT_FALSE(dataChanged);

    // This key has no row in the database. No dialog opens, and the log stays empty for the quit
    // and for this attempt.
    grid.WriteCell(1, 1, "2019999999");
    EXPECT_FALSE(openHorse([](AnnotationDialog&) {}));
    EXPECT_TRUE(log.lines().empty());
}

// A read that fails is not the silence of an unknown horse: a box names the cause.
TEST_F(AnnotationDialogTest, AFailedReadNamesTheCauseInsteadOfOpeningNothingSilently)
{
    // Lets go of the fixture's database before the table is dropped through another connection.
    db.reset();
    execOn(mdbPath, "DROP TABLE T馬基本データ");
    EXPECT_FALSE(openHorse([](AnnotationDialog&) {}));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Critical);
    // rfind with position 0 can match only at the start, so the message must begin with this
    // sentence; the engine's own words may follow.
    EXPECT_EQ(recorder.messages[0].text.rfind("「注目馬」のデータを読み込めないため、入力画面を開けません。", 0), 0u)
        << recorder.messages[0].text;
    EXPECT_NE(recorder.messages[0].text.find("no such table"), std::string::npos) << recorder.messages[0].text;
    EXPECT_EQ(logOf("mnuCheckUma_Click").size(), 1u);
}

// ---- Through the main window --------------------------------------------------------------------

// Shows the window and hides it again before it is destroyed: a visible window's destruction would
// lay out its grid after the grid model is gone.
struct Shown {
    // Declare it after the window: locals are destroyed in reverse order, so the window is hidden
    // before its own destructor runs.
    explicit Shown(FrmHXToday& window) : w(window) { w.show(); }
    ~Shown() { w.hide(); }
    FrmHXToday& w;
};

// The dialog has no default button: Enter in a text box neither picks a colour nor closes it.
TEST_F(AnnotationDialogTest, EscapeKeepsTheDialogAndWhatWasTyped)
{
    db->addHorse(kHorseKey, "テストホース", "本命");
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        auto* memo = Child<QLineEdit>(d, "txtUser");
        memo->setText("まだ保存していない");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        // The dialog has not finished: 0 is the value it started with.
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(memo->text(), QString("まだ保存していない"));
    }));
    ASSERT_EQ(recorder.questions.size(), 1u);   // answered no, the default
    EXPECT_EQ(recorder.questions[0].text, "変更を破棄しますか？");
    EXPECT_EQ(db->horse(kHorseKey).review, Stored());
}

TEST_F(AnnotationDialogTest, EscapeClosesAnUnchangedDialogAndAsksBeforeDroppingAChange)
{
    db->addHorse(kHorseKey, "テストホース", "本命", "速い");
    struct Case {
        const char* label;
        const char* review;   // nullptr: left as it was
        bool answer;
        bool closes;
        std::size_t questions;
    };
    // Escape asks only when something was changed, and the answer then decides: no keeps the
    // dialog, yes closes it.
    const Case cases[] = {
        {"nothing changed", nullptr, false, true, 0},
        {"changed, kept", "遅い", false, false, 1},
        {"changed, thrown away", "遅い", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The recorder serves all three cases, so the list is emptied to count each case's
        // questions separately.
        recorder.questions.clear();
        recorder.answer = c.answer;
        ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
            auto* review = Child<QLineEdit>(d, "txtUser");
            if (c.review)
                review->setText(c.review);
            review->setFocus();
            QTest::keyClick(review, Qt::Key_Escape);
            EXPECT_EQ(d.isVisible(), !c.closes);
            // Both values are 0, so the visibility check above is what tells the cases apart.
            EXPECT_EQ(d.result(), c.closes ? QDialog::Rejected : 0);
            // Ends the dialog in the case that kept it open. The expected count of one question
            // leaves no room for another one asked by reject() itself.
            d.reject();
        }));
        EXPECT_EQ(recorder.questions.size(), c.questions);
        // No case saves, so the stored text must survive even the change that was thrown away.
        EXPECT_EQ(db->horse(kHorseKey).review, Stored("速い"));
    }
}

TEST_F(AnnotationDialogTest, CtrlSSaves)
{
    db->addHorse(kHorseKey, "テストホース", "本命");
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        // Qt matches shortcuts against the active window; without this the key click might not
        // reach the save action.
        QApplication::setActiveWindow(&d);
        auto* review = Child<QLineEdit>(d, "txtUser");
        review->setFocus();
        review->setText("鍵で保存");
        QTest::keyClick(review, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }));
    EXPECT_EQ(db->horse(kHorseKey).review, Stored("鍵で保存"));
}

TEST_F(AnnotationDialogTest, AFailedSaveNamesTheCauseAndKeepsTheDialogWithItsText)
{
    db->addHorse(kHorseKey, "テストホース", "本命");
    db.reset();
    // A read-only database file, opened read-only as well so that it stays so for the superuser.
    std::filesystem::permissions(mdbPath, std::filesystem::perms::owner_read);
    // The URI's mode=ro makes SQLite refuse writes whatever the file permissions allow, while the
    // dialog can still read the horse.
    program().strMdbPath = "file:" + mdbPath + "?mode=ro";
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        Child<QComboBox>(d, "cmbCheck")->setEditText("穴");
        Child<QPlainTextEdit>(d, "txtUserMemo")->setPlainText("消えてはいけないメモ");
        Press(d, "tlbSave");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
        // What was typed must survive the failed save, so that the user can try again or copy it.
        EXPECT_EQ(TagText(d), "穴");
        EXPECT_EQ(Child<QPlainTextEdit>(d, "txtUserMemo")->toPlainText(), QString("消えてはいけないメモ"));
        d.reject();
    }));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Critical);
    EXPECT_NE(recorder.messages[0].text.find("書込み禁止"), std::string::npos) << recorder.messages[0].text;
    EXPECT_FALSE(dataChanged);
    EXPECT_EQ(logOf("tlbMain_ButtonClick").size(), 1u);
    // The path and the permissions come back first, because the fixture's database is then opened
    // on the same file to check that the old tag is still stored.
    program().strMdbPath = mdbPath;
    std::filesystem::permissions(mdbPath, std::filesystem::perms::owner_all);
    db.emplace(mdbPath, false);
    EXPECT_EQ(db->horse(kHorseKey).tag, Stored("本命"));
}

TEST_F(AnnotationDialogTest, EnterInATextBoxPressesNoButton)
{
    db->addHorse(kHorseKey, "テストホース", "本命");
    // Counts the colour picker's calls. In a QDialog, Enter in a line edit presses the default or
    // an auto-default button, so a colour button that was one would raise this count.
    int picks = 0;
    ASSERT_TRUE(openHorse([&](AnnotationDialog& d) {
        d.setColourChooser([&](Colour initial, QWidget*) {
            ++picks;
            return initial;
        });
        for (QWidget* box : {static_cast<QWidget*>(Child<QLineEdit>(d, "txtUser")),
                             static_cast<QWidget*>(Child<QComboBox>(d, "cmbCheck")->lineEdit())}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
    }));
    EXPECT_EQ(picks, 0);
}

// Swaps the one-horse database of the base for one with races. The grid and highlighter of the
// base stay unused here, as each test works on those of its own window.
class AnnotationWindowTest : public AnnotationDialogTest {
protected:
    void SetUp() override
    {
        AnnotationDialogTest::SetUp();
        // The old database is released before its file is removed, and opened again only after the
        // new file is built.
        db.reset();
        std::filesystem::remove(mdbPath);
        // The tests below wait for three races on 2026/12/20 and for two on kOldDay.
        BuildDatabase(mdbPath, 3, 2);
        db.emplace(mdbPath, false);
    }
    // Searches the header row by text, so a test doesn't depend on the column order. A missing
    // header records a failure and gives 0, which is no valid column.
    static int ColumnOf(FrmHXToday& w, const std::string& header)
    {
        for (int c = 1; c <= w.grid().ColumnCount(); ++c)
            if (w.grid().ReadCell(c, 0) == header)
                return c;
        ADD_FAILURE() << header;
        return 0;
    }
    // A right click on grid cell (column, row) as the user makes it.
    static void RightClick(FrmHXToday& w, int column, int row)
    {
        QTableView* view = w.gridView();
        // The grid counts from 1 and the model from 0: cell (5, 3) is index(2, 4). Scrolling comes
        // first, since visualRect gives a usable position only for a cell in view.
        view->scrollTo(w.gridItemModel().index(row - 1, column - 1));
        const QRect cell = view->visualRect(w.gridItemModel().index(row - 1, column - 1));
        // Sent straight to the viewport with both positions: the local one finds the cell, the
        // global one is where a menu would open.
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
};

TEST_F(AnnotationWindowTest, RightClickOnARaceNameOpensTheRaceDialogAndASaveRebuildsTheView)
{
    FrmHXToday w(&recorder);
    w.setStartDate(kOldDay);   // held in the archive set
    w.Load();
    const Shown shown(w);
    // The rows may arrive after Load has returned, so no cell is read until both are there.
    ASSERT_TRUE(WaitFor([&] { return w.grid().RowCount() == 2; }));
    ASSERT_EQ(w.strTD(), "D");
    const int raceName = ColumnOf(w, "レース名");
    const std::string key = w.grid().ReadCell(ColumnOf(w, "レースキー"), 2);

    RightClick(w, raceName, 2);
    EXPECT_TRUE(w.mnuRace()->isVisible());
    // Closes the menu that the click opened. The test goes on by triggering its action directly,
    // for the row the click has made current.
    w.mnuRace()->hide();
    EXPECT_EQ(w.grid().CursorRow(), 2);

    // Taken after the first load, so that only rebuilds caused by the dialog count: none for
    // quitting, exactly one for saving.
    int builds = w.buildsRun();
    w.setAnnotationDialogRunner([](AnnotationDialog& d) {
        EXPECT_EQ(d.objectName(), QString("frmHXCheckRace"));
        EXPECT_EQ(d.windowTitle(), QString("【注目レース】データ入力"));
        Press(d, "tlbQuit");
    });
    w.mnuEditCheck()->trigger();
    EXPECT_EQ(w.buildsRun(), builds);   // cancelled: no rebuild

    w.setAnnotationDialogRunner([&](AnnotationDialog& d) {
        EXPECT_EQ(Child<QLabel>(d, "lblRaceKey")->text().toStdString(), key);
        // The heading names the race: the day, the course (none in this database), the number and
        // the name.
        ASSERT_EQ(w.grid().ReadCell(ColumnOf(w, "場"), 2), "");
        // The course is empty and leaves no second blank behind: the day is followed directly by
        // the race number.
        EXPECT_EQ(Child<QLabel>(d, "lblHeading")->text().toStdString(),
                  "2026/12/13 2R " + w.grid().ReadCell(ColumnOf(w, "レース名"), 2));
        EXPECT_EQ(d.windowTitle(), QString("【注目レース】データ入力"));
        EXPECT_EQ(static_cast<FrmHXCheckRace&>(d).flgTD(), "D");
        Child<QComboBox>(d, "cmbCheck")->setEditText("勝負");
        Press(d, "tlbSave");
    });
    w.mnuEditCheck()->trigger();
    // The grid is read right after this without WaitFor, so the rebuild must be finished when
    // trigger() returns.
    EXPECT_EQ(w.buildsRun(), builds + 1);
    // The window shows the "D" set, so the tag must be written to that table.
    EXPECT_EQ(db->race("D番組データ", key).tag, Stored("勝負"));
    EXPECT_EQ(w.grid().ReadCell(ColumnOf(w, "チェック"), 2), "勝負");
    // The mark and the current cell stay on the saved race, and the keys go on from there.
    ASSERT_TRUE(w.highlighter().MarkedRow());
    EXPECT_EQ(w.grid().ReadCell(ColumnOf(w, "レースキー"), *w.highlighter().MarkedRow()), key);
    EXPECT_EQ(w.highlighter().MarkedCellColumn(), raceName);
    // Grid row 2 is model row 1. The Up key below then moves to model row 0, which the highlighter
    // reports as row 1.
    EXPECT_EQ(w.gridView()->currentIndex(), w.gridItemModel().index(1, raceName - 1));
    w.gridView()->setFocus();
    QTest::keyClick(w.gridView(), Qt::Key_Up);
    EXPECT_EQ(w.gridView()->currentIndex(), w.gridItemModel().index(0, raceName - 1));
    EXPECT_EQ(w.highlighter().MarkedRow(), 1);
}

TEST_F(AnnotationWindowTest, RightClickOnAnotherColumnMarksTheRowWithoutAMenu)
{
    FrmHXToday w(&recorder);
    recordDay("2026/12/20");
    w.Load();
    const Shown shown(w);
    ASSERT_TRUE(WaitFor([&] { return w.grid().RowCount() == 3; }));
    // This column belongs to neither menu, so the click only moves the cursor and colours the row.
    RightClick(w, ColumnOf(w, "距離"), 3);
    EXPECT_FALSE(w.mnuRace()->isVisible());
    EXPECT_FALSE(w.mnuUma()->isVisible());
    EXPECT_EQ(w.grid().CursorRow(), 3);
    EXPECT_EQ(w.grid().Cell(ColumnOf(w, "距離"), 3).back, kMarkColour);
}

TEST_F(AnnotationWindowTest, ARightClickOnAKeptColumnNamesThatColumnWhenScrolledSideways)
{
    std::filesystem::remove(mdbPath);
    // The favourites tab needs entries, so the file is built again with two of them.
    BuildDatabase(mdbPath, 3, 2, {{"中山", "01", "G1", "名1", "0526122001"}, {"中山", "02", "G1", "名2", "0526122002"}});
    FrmHXToday w(&recorder);
    recordDay("2026/12/20");
    ASSERT_TRUE(w.setStartTab("本日のお気に入り"));
    w.Load();
    const Shown shown(w);
    ASSERT_TRUE(WaitFor([&] { return w.grid().RowCount() == 2; }));
    const int horseName = ColumnOf(w, "馬名");
    // Without this the horse name would not be among the kept columns, and the click below would
    // miss the case under test.
    ASSERT_LE(horseName, w.grid().FrozenColumns());
    QTableView* view = w.gridView();
    // Scrolled fully sideways, the main view has other columns at the position of the kept ones,
    // so a click looked up there would name the wrong column.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    // The kept columns are a table view of their own, laid inside the main one. The event has to
    // go to its viewport, which the RightClick helper doesn't do.
    auto* kept = view->findChild<QTableView*>("frozenColumns");
    ASSERT_TRUE(kept && kept->isVisible());
    const QPoint at = kept->visualRect(w.gridItemModel().index(1, horseName - 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, kept->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(kept->viewport(), &event);
    EXPECT_TRUE(w.mnuUma()->isVisible());
    w.mnuUma()->hide();
    EXPECT_EQ(w.grid().CursorColumn(), horseName);
    EXPECT_EQ(w.grid().CursorRow(), 2);
}

TEST_F(AnnotationWindowTest, HeaderClicksSortAscendingThenDescendingAndCellClicksMark)
{
    FrmHXToday w(&recorder);
    recordDay("2026/12/20");
    w.Load();
    const Shown shown(w);
    ASSERT_TRUE(WaitFor([&] { return w.grid().RowCount() == 3; }));
    QTableView* view = w.gridView();
    const int raceName = ColumnOf(w, "レース名");
    // Reads the column anew on each call, top to bottom, so it gives the order after the latest
    // sort.
    auto names = [&] {
        std::vector<std::string> texts;
        for (int r = 1; r <= w.grid().RowCount(); ++r)
            texts.push_back(w.grid().ReadCell(raceName, r));
        return texts;
    };
    view->scrollTo(w.gridItemModel().index(0, raceName - 1));
    QHeaderView* header = view->horizontalHeader();
    // A click on a section outside the visible header would hit nothing or another column, so the
    // scrolling above must have brought it into view.
    ASSERT_LT(header->sectionViewportPosition(raceName - 1), header->viewport()->width());
    // Aims at the middle, away from the edges where a header takes a press as resizing: a section
    // at 200 that is 80 wide is clicked at 240.
    const QPoint at(header->sectionViewportPosition(raceName - 1) + header->sectionSize(raceName - 1) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(names(), (std::vector<std::string>{"テスト1R", "テスト2R", "テスト3R"}));
    EXPECT_EQ(w.sortState().intSortOrder, 1);
    // The same spot again: a repeated click on the sorted column turns the order round, from 1 to
    // 2.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(names(), (std::vector<std::string>{"テスト3R", "テスト2R", "テスト1R"}));
    EXPECT_EQ(w.sortState().intSortOrder, 2);
    EXPECT_EQ(w.sortState().intSortColumn, raceName);

    view->scrollTo(w.gridItemModel().index(1, raceName - 1));
    const QRect cell = view->visualRect(w.gridItemModel().index(1, raceName - 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w.grid().CursorRow(), 2);
    EXPECT_EQ(w.grid().CursorColumn(), raceName);
    // Asks for column 0 although the click was on the race name, which shows that the mark colours
    // the row beyond the clicked cell.
    EXPECT_EQ(w.gridItemModel().data(w.gridItemModel().index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 200));
}

} // namespace
} // namespace hx::test
