/*
 * Draws a race's furlong times as a line chart together with an average line. setChart stores the
 * data and asks for a repaint; paintEvent then draws grid, frame, ticks, lines and legend in that
 * order, later parts over earlier ones. Grid, ticks and lines all take their positions from
 * pointAt, which scales a furlong and a time into plotArea, so they agree at any widget size.
 */
#include "ui/viewers/pace_chart_view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace hx {

namespace {

constexpr int kLeft = 40;      // room for the seconds
constexpr int kRight = 12;
constexpr int kTop = 24;       // room for the legend
constexpr int kBottom = 22;    // room for the furlongs
const QColor kRaceColour(200, 0, 0);
const QColor kAverageColour(0, 90, 200);

} // namespace

PaceChartView::PaceChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName("picPace");
    setMinimumSize(240, 160);
}

void PaceChartView::setChart(PaceChart chart)
{
    m_chart = std::move(chart);
    update();
}

QRectF PaceChartView::plotArea() const
{
    // At least one pixel each way, so a widget smaller than its margins still gives a valid
    // rectangle. At 240 by 160 the plot is 188 by 114.
    return QRectF(kLeft, kTop, std::max(1, width() - kLeft - kRight), std::max(1, height() - kTop - kBottom));
}

QPointF PaceChartView::pointAt(const PacePoint& point) const
{
    const QRectF area = plotArea();
    // Furlong 1 is on the left edge and the last on the right: of 8 furlongs, the 3rd stands 2/7
    // across. A single furlong would divide by zero, so it goes to the middle.
    const double across = m_chart.furlongs > 1 ? (point.furlong - 1.0) / (m_chart.furlongs - 1.0) : 0.5;
    const double span = m_chart.high - m_chart.low;
    // With low 11 and high 14, 12.5 seconds lies halfway up. A range without height also goes to
    // the middle.
    const double up = span > 0 ? (point.seconds - m_chart.low) / span : 0.5;
    return {area.left() + across * area.width(), area.bottom() - up * area.height()};
}

void PaceChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_chart.empty()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("ハロンタイムはありません"));
        return;
    }
    const QRectF area = plotArea();
    const QFontMetrics metrics(font());

    // A line a second, and a tick a furlong.
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    // The 1e-9 keeps the top line when the repeated adding rounds to just above high.
    for (double second = m_chart.low; second <= m_chart.high + 1e-9; second += 1.0) {
        const double y = pointAt({1, second}).y();
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        // The label needs a black pen; restoring brings the grey one back for the next line.
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, kLeft - 4, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(second, 'f', 0));
        painter.restore();
    }
    painter.setPen(Qt::black);
    painter.drawRect(area);
    for (int furlong = 1; furlong <= m_chart.furlongs; ++furlong) {
        const double x = pointAt({furlong, m_chart.low}).x();
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 3));
        painter.drawText(QRectF(x - 15, area.bottom() + 3, 30, kBottom - 3), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(furlong));
    }

    auto drawLine = [&](const std::vector<PacePoint>& points, const QColor& colour, Qt::PenStyle style) {
        if (points.empty())
            return;
        // A single point makes a path without a segment, so only its dot shows.
        QPainterPath path(pointAt(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(pointAt(points[i]));
        painter.setPen(QPen(colour, 2, style));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(colour);
        for (const PacePoint& point : points)
            painter.drawEllipse(pointAt(point), 2.5, 2.5);
    };
    // The average goes first, so the race's line lies on top where they cross.
    drawLine(m_chart.average, kAverageColour, Qt::DashLine);
    drawLine(m_chart.race, kRaceColour, Qt::SolidLine);

    // The legend above the plot.
    double x = area.left();
    auto legend = [&](const QColor& colour, Qt::PenStyle style, const QString& text) {
        painter.setPen(QPen(colour, 2, style));
        painter.drawLine(QPointF(x, kTop / 2.0), QPointF(x + 18, kTop / 2.0));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x + 22, kTop / 2.0 + metrics.ascent() / 2.0 - 1), text);
        // Moves past this entry, so the next one starts to its right whatever the text's width.
        x += 30 + metrics.horizontalAdvance(text);
    };
    if (!m_chart.race.empty())
        legend(kRaceColour, Qt::SolidLine, QString::fromUtf8("このレース"));
    if (!m_chart.average.empty())
        legend(kAverageColour, Qt::DashLine, QString::fromUtf8("同条件の平均（%1レース）").arg(m_chart.averageRaces));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, kLeft - 4, kTop - 2), Qt::AlignRight | Qt::AlignBottom, QString::fromUtf8("秒"));
}

} // namespace hx
