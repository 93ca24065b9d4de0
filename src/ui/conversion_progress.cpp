/*
 * Shows how far a database conversion has come and lets the user stop it. While a
 * ConversionProgressScope lives, each progress report reaches Report, which updates the window,
 * runs pending events and answers whether to go on. The button, Escape and the close box merely
 * raise a flag, so a cancel takes effect through the answer to a report.
 */
#include "ui/conversion_progress.h"

#include "app/database_import.h"
#include "platform/notice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace hx {

namespace {

QString rowsText(long long rows)
{
    // The English locale groups by commas whatever the user's settings: 1234567 gives "1,234,567
    // 行".
    return QLocale(QLocale::English).toString(rows) + " 行";
}

} // namespace

ConversionProgressWindow::ConversionProgressWindow(QWidget* parent)
    : QDialog(parent), m_table(new QLabel(this)), m_rows(new QLabel(this)), m_time(new QLabel(this)),
      m_bar(new QProgressBar(this)), m_cancel(new QPushButton("キャンセル", this))
{
    setObjectName("frmConversionProgress");
    setWindowTitle(QString(kApplicationTitle) + " - データベース変換");
    // The other windows wait for the conversion; this one keeps taking events.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto* lead = new QLabel("Access形式のデータベースを本プログラムの形式に変換しています。", this);
    layout->addWidget(lead);
    m_table->setObjectName("lblConversionTable");
    m_rows->setObjectName("lblConversionRows");
    m_time->setObjectName("lblConversionTime");
    m_bar->setObjectName("prgbConversion");
    m_cancel->setObjectName("cmdConversionCancel");
    layout->addWidget(m_table);
    layout->addWidget(m_rows);
    layout->addWidget(m_time);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        // A disabled button ignores click(), so a later Escape or close does nothing more.
        m_cancel->setEnabled(false);
        m_time->setText("取り消しています…");
    });
    // Enter (say, pressed once too often for the box before) does not cancel; Escape does.
    m_cancel->setAutoDefault(false);
    setMinimumWidth(420);
}

bool ConversionProgressWindow::Report(const db::ImportProgressInfo& info)
{
    // The last report resets the flag and the button, leaving the window ready for another
    // conversion.
    if (info.finished) {
        hide();
        m_cancelled = false;
        m_cancel->setEnabled(true);
        QCoreApplication::processEvents();
        return true;
    }
    if (info.table.empty()) {
        m_table->setText("索引を作成しています");
        m_rows->clear();
    } else {
        m_table->setText(QString("表 %1 / %2: %3").arg(info.number).arg(info.count).arg(QString::fromStdString(info.table)));
        m_rows->setText(rowsText(info.rows));
    }
    // The maximum stays at least 1 because a range of 0 to 0 would turn the bar into a busy
    // indicator.
    m_bar->setRange(0, std::max(info.count, 1));
    // Counts finished tables: during table 3 of 20 the bar stands at 2, and at 20 while the
    // indexes are built.
    m_bar->setValue(info.table.empty() ? info.count : info.number - 1);
    if (!m_cancelled)
        m_time->setText(QString("経過 %1 秒").arg(static_cast<long long>(info.seconds)));
    if (!isVisible())
        show();
    // Clicks are handled in here, so the flag must be read afterwards for a cancel to count in
    // this same report.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void ConversionProgressWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window while the conversion runs is キャンセル.
    if (isVisible())
        m_cancel->click();
    // Refused in every case; hiding is left to the finished report.
    event->ignore();
}

void ConversionProgressWindow::reject()
{
    // Escape is キャンセル too; the window goes with the conversion's last report.
    m_cancel->click();
}

ConversionProgressScope::ConversionProgressScope()
{
    SetConversionProgress([this](const db::ImportProgressInfo& info) { return m_window.Report(info); });
}

ConversionProgressScope::~ConversionProgressScope()
{
    // Runs before m_window is destroyed, so the callback, which holds this, cannot reach a dead
    // window.
    SetConversionProgress(nullptr);
}

} // namespace hx
