/*
 * Asks where the data is and moves the program to the answer. The folder and the demo choices both
 * go through useFolder, which enters the folder and then remembers it; the choice is recorded and
 * the dialog accepted only after that succeeds, so a failure leaves the dialog open for another
 * try. createHere just records its choice and accepts. AskWhereTheDataIs runs the dialog with a
 * temporary application object, through which those steps show their messages.
 */
#include "ui/first_start_dialog.h"

#include "app/program_folder.h"
#include "platform/application.h"
#include "ui/window_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace hx {

namespace {

constexpr int kDemoWriteTimeoutMs = 120000;

// hx-demo-db, installed beside this program (else found on PATH), writes the demo day of today and
// records it as the chosen day when none is recorded yet.
std::optional<std::string> RunDemoWriter(const std::string& folder)
{
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // ends here.
    if (!QDir().mkpath(QString::fromStdString(folder)))
        return "フォルダ（" + folder + "）を作れません";
    QString tool = QCoreApplication::applicationDirPath() + "/hx-demo-db";
    if (!QFileInfo(tool).isExecutable())
        tool = QStandardPaths::findExecutable("hx-demo-db");
    if (tool.isEmpty())
        return "hx-demo-db が見つかりません";
    QProcess process;
    process.start(tool, {"--out", QString::fromStdString(folder + "/HX.mdb"), "--record-day"});
    // Blocks until the tool ends or the two minutes run out. A tool that could not be started
    // gives false as well, so the one check below covers both.
    const bool ended = process.waitForFinished(kDemoWriteTimeoutMs);
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The tool's error output is added in brackets when there is any. After a timeout the tool
        // is still running, and QProcess's destructor kills it on return.
        const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return "hx-demo-db が失敗しました" + (said.isEmpty() ? std::string() : "（" + said.toStdString() + "）");
    }
    return std::nullopt;
}

// The button and the note under it both belong to parent; the button is returned for the caller to
// connect.
QPushButton* AddChoice(QVBoxLayout* layout, QWidget* parent, const QString& caption, const QString& note,
                       const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    auto* detail = new QLabel(note, parent);
    detail->setWordWrap(true);
    detail->setContentsMargins(24, 0, 0, 8);
    layout->addWidget(detail);
    return button;
}

} // namespace

std::optional<std::string> AskForDataFolder(QWidget* parent, const std::string& current)
{
    const QString folder =
        QFileDialog::getExistingDirectory(parent, "データフォルダを開く", QString::fromStdString(current));
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

// The demo writer starts as RunDemoWriter, while m_choose stays empty and chooseFolder then falls
// back to the folder dialog.
FirstStartDialog::FirstStartDialog(std::string current, QWidget* parent)
    : QDialog(parent), m_current(std::move(current)), m_writeDemo(RunDemoWriter)
{
    setObjectName("firstStart");
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QString::fromStdString("このフォルダ（" + m_current +
                                                       "）にはデータベース（HX.mdb）がありません。\n"
                                                       "どのデータを開きますか？"),
                                this);
    question->setObjectName("lblFirstStart");
    question->setWordWrap(true);
    question->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(question);

    QPushButton* folder = AddChoice(layout, this, "データフォルダを選ぶ(&F)…",
                                    "HX.mdb のあるフォルダを選びます。次からはそのフォルダで開きます。", "cmdChooseFolder");
    QPushButton* demo = AddChoice(layout, this, "デモのデータベースを開く(&D)",
                                  QString::fromStdString("見本のデータを " + DemoFolder() + " に作って開きます。"),
                                  "cmdOpenDemo");
    QPushButton* here = AddChoice(layout, this, "ここに空のデータベースを作る(&E)",
                                  QString::fromStdString(m_current + "/HX.mdb を作ります。"), "cmdCreateHere");
    auto* quit = new QPushButton("終了(&Q)", this);
    quit->setObjectName("cmdQuit");
    layout->addWidget(quit, 0, Qt::AlignRight);
    // Enter takes the folder choice unless another button has the focus.
    folder->setDefault(true);

    setMinimumWidth(520);
    connect(folder, &QPushButton::clicked, this, &FirstStartDialog::chooseFolder);
    connect(demo, &QPushButton::clicked, this, &FirstStartDialog::openDemo);
    connect(here, &QPushButton::clicked, this, &FirstStartDialog::createHere);
    // Ends exec() without Accepted, as closing the window does, so AskWhereTheDataIs returns
    // false.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

bool FirstStartDialog::useFolder(const std::string& folder)
{
    // A value here is the reason of a failure; nothing means the folder was entered.
    if (const auto failure = EnterProgramFolder(folder)) {
        application().MessageBox(*failure, kApplicationTitle, MessageIcon::Exclamation);
        return false;
    }
    // Not remembered, the question comes again at the next start: nothing is lost.
    RememberProgramFolder(folder);
    return true;
}

void FirstStartDialog::chooseFolder()
{
    const auto chosen = m_choose ? m_choose(m_current) : AskForDataFolder(this, m_current);
    if (!chosen)
        return;
    // Checked before useFolder, so a folder without a database is neither entered nor remembered.
    if (!HoldsDatabase(*chosen)) {
        application().MessageBox(NoDatabaseMessage(*chosen), kApplicationTitle, MessageIcon::Exclamation);
        return;
    }
    if (!useFolder(*chosen))
        return;
    m_choice = Choice::Folder;
    accept();
}

void FirstStartDialog::openDemo()
{
    const std::string folder = DemoFolder();
    // The writer runs only when the demo folder holds no database; one already there is opened
    // without being written again.
    if (!HoldsDatabase(folder)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto failure = m_writeDemo(folder);
        // Restored before the failure box opens, which would otherwise show the wait cursor too.
        QApplication::restoreOverrideCursor();
        if (failure) {
            application().MessageBox("デモのデータベースを作れませんでした: " + *failure, kApplicationTitle,
                                     MessageIcon::Exclamation);
            return;
        }
    }
    if (!useFolder(folder))
        return;
    m_choice = Choice::Demo;
    accept();
}

void FirstStartDialog::createHere()
{
    // No useFolder here: the current folder stays the program folder and is not remembered by this
    // choice.
    m_choice = Choice::EmptyHere;
    accept();
}

bool AskWhereTheDataIs(const std::string& current)
{
    WindowApplication boxes(nullptr);
    setApplication(&boxes);
    FirstStartDialog dialog(current);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Cleared while boxes still exists, since the pointer would dangle after the return. It
    // becomes null and not an earlier object, so this function is for a time when no application
    // is set.
    setApplication(nullptr);
    return chosen;
}

} // namespace hx
