#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;

namespace hx {

// The find bar under the grid: a text field, the count "n / m" beside it, previous and next
// buttons and a close button. Enter goes to the next match, Shift+Enter to the previous one, Esc
// closes the bar. The searching is the window's; the bar only asks for it.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected.
    void open();
    QString text() const;
    // The count beside the field: "n / m" (n the current match, 0 before one is chosen), empty for
    // an empty find text, 「見つかりません」 and the field tinted when the text is found nowhere.
    void setCount(int current, int total);
    QString countText() const;
    // Whether the field shows a miss.
    bool missed() const;

signals:
    void findTextChanged(const QString& text);
    void nextRequested();
    void previousRequested();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close();

    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace hx
