#pragma once
#include <QLabel>

namespace hx {

// A one-line label whose text, when longer than the label, is shortened in the middle with "…" so
// that its start and its end (a file name) both show; the whole text is its tooltip then. text()
// is the whole text. The label asks for no width of its own: it takes the room its layout gives.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as drawn in the label's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace hx
