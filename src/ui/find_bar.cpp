/*
 * Builds the bar and turns typing, buttons and keys into signals; it keeps no list or position of
 * matches. Whoever searches answers through setCount, which writes the count and tints the field,
 * and missed() reads the miss back from that tint. Esc and the close button both go through
 * close(), which hides the bar before it emits closed.
 */
#include "ui/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <QToolButton>

namespace hx {

namespace {

constexpr const char* kNotFoundText = "見つかりません";
const QColor kMissTint(255, 214, 214);

} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("findBar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel("検索", this);
    m_field = new QLineEdit(this);
    m_field->setObjectName("txtFind");
    m_field->setClearButtonEnabled(true);
    // The filter sees the field's keys before the line edit does, which Enter, Shift+Enter and Esc
    // rely on.
    m_field->installEventFilter(this);
    m_count = new QLabel(this);
    m_count->setObjectName("lblFindCount");
    // Room for the wider of the two texts, so the field does not change its width while counts
    // have up to five digits.
    m_count->setMinimumWidth(std::max(m_count->fontMetrics().horizontalAdvance("00000 / 00000"),
                                      m_count->fontMetrics().horizontalAdvance(QString::fromUtf8(kNotFoundText))));
    auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    auto* previous = button("cmdFindPrevious", "▲", "前を検索 (Shift+F3)");
    auto* next = button("cmdFindNext", "▼", "次を検索 (F3)");
    auto* closeButton = button("cmdFindClose", "×", "閉じる (Esc)");
    row->addWidget(label);
    row->addWidget(m_field, 1);
    row->addWidget(m_count);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(closeButton);

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::findTextChanged);
    connect(previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    // Taken from the finished layout, so this has to come after the last addWidget.
    setFixedHeight(sizeHint().height());
    hide();
}

void FindBar::open()
{
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

QString FindBar::text() const
{
    return m_field->text();
}

void FindBar::setCount(int current, int total)
{
    // An empty field is not a miss even when total is 0.
    const bool missed = !m_field->text().isEmpty() && total == 0;
    if (m_field->text().isEmpty())
        m_count->clear();
    else if (missed)
        m_count->setText(QString::fromUtf8(kNotFoundText));
    else
        m_count->setText(QString("%1 / %2").arg(current).arg(total));
    // A text found nowhere tints the field, so the miss shows where the user looks.
    QPalette palette = m_field->style()->standardPalette();
    // The palette starts as the style's standard one, so the tint of an earlier miss goes once the
    // text is found or cleared.
    if (missed)
        palette.setColor(QPalette::Base, kMissTint);
    m_field->setPalette(palette);
}

bool FindBar::missed() const
{
    // The tint is the only record of a miss: a change to how setCount colours the field must be
    // matched here.
    return m_field->palette().color(QPalette::Base) == kMissTint;
}

QString FindBar::countText() const
{
    return m_count->text();
}

void FindBar::close()
{
    hide();
    emit closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::ShiftModifier)
                emit previousRequested();
            else
                emit nextRequested();
            // True ends the key here; passed on, it would also reach the line edit.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace hx
