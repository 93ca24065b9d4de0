#pragma once
// The window of a conversion's progress: an Access-format HX.mdb is converted before the main
// window shows, so this window, opened with the conversion's first report, is what the user sees
// meanwhile: the table being read (n / 22), its rows so far and the time spent, with キャンセル.
#include "db/schema_import.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace hx {

class ConversionProgressWindow : public QDialog {
public:
    explicit ConversionProgressWindow(QWidget* parent = nullptr);

    // One report of the conversion: the window is shown (the first time) and updated, and the event
    // loop runs so that it repaints, moves and takes the press of キャンセル. False once キャンセル
    // was pressed (or the window closed). The conversion's last report hides the window.
    bool Report(const db::ImportProgressInfo& info);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* m_table;
    QLabel* m_rows;
    QLabel* m_time;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

// For its lifetime, conversions of this run report to a progress window.
class ConversionProgressScope {
public:
    ConversionProgressScope();
    ~ConversionProgressScope();
    ConversionProgressScope(const ConversionProgressScope&) = delete;
    ConversionProgressScope& operator=(const ConversionProgressScope&) = delete;
    ConversionProgressWindow& window() { return m_window; }

private:
    ConversionProgressWindow m_window;
};

} // namespace hx
