#pragma once
// How a column caption is set into the lines of its header, on the screen and on paper: broken at
// its designed breaks (render/header_breaks.h), in the grid's font or one point smaller, and only
// where neither fits is a piece broken between two characters; a caption that does not fit even so
// ends in "…".
#include <QFont>
#include <QStringList>

namespace hx {

struct HeaderLayout {
    QStringList lines;
    QFont font;
    bool cut = false;   // the caption did not fit and ends in "…"
};

// The caption in at most `lines` lines of `width` (in the fonts' units); smaller is the font one
// point below `font`.
HeaderLayout LayOutHeader(const QString& caption, const QFont& font, const QFont& smaller, qreal width, int lines);

// The fewest lines the caption takes in the best way it fits in maxLines (maxLines when it does
// not): a caption that fits at its designed breaks asks for the lines that takes, even where
// breaking a piece would take fewer.
int HeaderLinesNeeded(const QString& caption, const QFont& font, const QFont& smaller, qreal width, int maxLines);

} // namespace hx
