#pragma once
#include "views/pace_chart.h"

#include <QWidget>

namespace hx {

// The race's pace drawn as a line chart: seconds a furlong (up) over the furlongs run (across), the
// race's line and the average of its class and distance beside it, with a legend. The points are
// the core's; the widget only lays them on its area.
class PaceChartView final : public QWidget {
    Q_OBJECT
public:
    explicit PaceChartView(QWidget* parent = nullptr);

    void setChart(PaceChart chart);
    const PaceChart& chart() const { return m_chart; }
    // Where a point stands on the widget as it is now laid out.
    QPointF pointAt(const PacePoint& point) const;
    QSize sizeHint() const override { return {360, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plotArea() const;

    PaceChart m_chart;
};

} // namespace hx
