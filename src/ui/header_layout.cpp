#include "ui/header_layout.h"

#include "render/header_breaks.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace hx {

namespace {

// The caption's designed pieces.
QStringList PiecesOf(const QString& text)
{
    QStringList pieces;
    for (const std::string& piece : HeaderPieces(text.toStdString()))
        pieces << QString::fromStdString(piece);
    return pieces;
}

// The pieces set into lines of at most `width` pixels: as many whole pieces on a line as fit. A piece
// too long for a line of its own is broken between characters where that is allowed (a single
// character wider than the line stands alone on it), else the caption does not fit: none.
std::optional<QStringList> Packed(const QStringList& pieces, const QFont& font, qreal width, bool breakPieces)
{
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    QStringList lines;
    QString current;
    for (const QString& piece : pieces) {
        if (fits(current + piece)) {
            current += piece;
            continue;
        }
        if (!current.isEmpty()) {
            lines << current;
            current.clear();
        }
        if (fits(piece)) {
            current = piece;
            continue;
        }
        if (!breakPieces)
            return std::nullopt;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
        qsizetype start = 0;
        for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
            const QString character = piece.mid(start, end - start);
            start = end;
            if (!current.isEmpty() && !fits(current + character)) {
                lines << current;
                current.clear();
            }
            current += character;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// The ways a caption is tried, best first: at the designed breaks only, in the grid's font and then
// one point smaller, and only then broken inside a piece as well.
struct Attempt {
    bool smaller;
    bool breakPieces;
};
constexpr Attempt kAttempts[] = {{false, false}, {true, false}, {false, true}, {true, true}};

} // namespace

HeaderLayout LayOutHeader(const QString& caption, const QFont& font, const QFont& smaller, qreal width, int lines)
{
    const QStringList pieces = PiecesOf(caption);
    for (const Attempt& attempt : kAttempts) {
        const QFont& tried = attempt.smaller ? smaller : font;
        if (auto packed = Packed(pieces, tried, width, attempt.breakPieces); packed && packed->size() <= lines)
            return {*packed, tried, false};
    }
    // Too long even so: the last line takes the rest, cut with "…".
    QStringList packed = *Packed(pieces, smaller, width, true);
    const QString rest = packed.mid(lines - 1).join(QString());
    packed = packed.mid(0, lines - 1);
    const QString last = QFontMetricsF(smaller).elidedText(rest, Qt::ElideRight, width);
    packed << (last.isEmpty() ? QStringLiteral("…") : last);
    return {packed, smaller, true};
}

int HeaderLinesNeeded(const QString& caption, const QFont& font, const QFont& smaller, qreal width, int maxLines)
{
    const QStringList pieces = PiecesOf(caption);
    for (bool breakPieces : {false, true}) {
        qsizetype fewest = maxLines + 1;
        for (const QFont& tried : {font, smaller})
            if (auto packed = Packed(pieces, tried, width, breakPieces))
                fewest = std::min(fewest, packed->size());
        if (fewest <= maxLines)
            return static_cast<int>(std::max<qsizetype>(fewest, 1));
    }
    return maxLines;
}

} // namespace hx
