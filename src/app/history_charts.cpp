/*
 * Builds the History page's two charts as new QChart objects handed to the caller. ControlChartOf
 * places each control point at 1, 2, ... in the order given. It plots the readings as a line,
 * repeats failed readings in a red scatter, and draws each row's Hi and Lo limits as dashed steps
 * half a place wide. All y values are divided by the unit's factor and stretch one shared range.
 * YieldChartOf turns the points' days into category places and draws one line per step, named from
 * the matching procedure steps. Both functions add their axes to the chart before attaching any
 * series.
 */
#include "history_charts.h"

#include <QPen>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

#include "qt_ui.h"

namespace hvt::app {
namespace {

// A dashed, two-pixel line in the given colour for one limit; it stays empty until ControlChartOf
// appends each row's step.
QLineSeries* LimitSeries(const char* name, const QColor& color) {
  auto* series = new QLineSeries;
  series->setName(QString::fromLatin1(name));
  QPen pen(color);
  pen.setStyle(Qt::DashLine);
  pen.setWidth(2);
  series->setPen(pen);
  return series;
}

// The series joins the chart before attachAxis binds it, because a series must belong to the chart
// before it can use the chart's axes.
void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

}  // namespace

QChart* ControlChartOf(const std::vector<records::ControlPoint>& points, const QString& title) {
  // Every reading and limit below is divided by this factor: with a factor of 1000, a stored 2500
  // is drawn at 2.5.
  const records::ReadingUnit unit = records::UnitOfReadings(points);
  auto* chart = new QChart;
  chart->setTitle(title);
  auto* readings = new QLineSeries;
  readings->setName(QString::fromLatin1(kReadingSeries));
  readings->setPointsVisible(true);
  auto* failed = new QScatterSeries;
  failed->setName(QString::fromLatin1(kFailedSeries));
  failed->setColor(Qt::red);
  failed->setMarkerSize(11);
  auto* hi = LimitSeries(kHiSeries, Qt::red);
  auto* lo = LimitSeries(kLoSeries, QColor(0, 90, 200));
  // low and high mean nothing until the first widen call sets both; later calls only stretch them,
  // and any stays false when no row had a value or a limit.
  double low = 0;
  double high = 0;
  bool any = false;
  const auto widen = [&](double value) {
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  };
  for (size_t i = 0; i < points.size(); ++i) {
    const records::ControlPoint& point = points[i];
    // Rows sit at 1 to n, so the x range from 0 to n + 1 leaves room for the outermost limit steps
    // at 0.5 and n + 0.5.
    const double x = static_cast<double>(i + 1);
    // A row without a value adds no reading point but can still draw its limits.
    if (point.value) {
      const double y = *point.value / unit.factor;
      readings->append(x, y);
      // A failed reading goes into both series, so its red marker sits on the line's point.
      if (point.failed) failed->append(x, y);
      widen(y);
    }
    // A limit is a step across its row's place, so that one run shows it too and a
    // changed limit shows where it changed.
    if (point.hi) {
      hi->append(x - 0.5, *point.hi / unit.factor);
      hi->append(x + 0.5, *point.hi / unit.factor);
      // Limits stretch the y range too, so a limit far from every reading still shows.
      widen(*point.hi / unit.factor);
    }
    if (point.lo) {
      lo->append(x - 0.5, *point.lo / unit.factor);
      lo->append(x + 0.5, *point.lo / unit.factor);
      widen(*point.lo / unit.factor);
    }
  }
  auto* xAxis = new QValueAxis;
  xAxis->setTitleText(QStringLiteral("row, oldest first"));
  xAxis->setLabelFormat(QStringLiteral("%d"));
  // One empty place at each end: with 4 rows the axis runs from 0 to 5.
  xAxis->setRange(0, static_cast<double>(points.size()) + 1);
  xAxis->setTickType(QValueAxis::TicksDynamic);
  xAxis->setTickAnchor(0);
  // About ten ticks at most: 25 rows give ceil(26 / 10) = 3, so ticks fall at 0, 3, 6 and so on;
  // with 9 rows or fewer, every row gets a tick.
  xAxis->setTickInterval(std::max(1.0, std::ceil(static_cast<double>(points.size() + 1) / 10)));
  auto* yAxis = new QValueAxis;
  yAxis->setTitleText(ToQt(unit.unit));
  // An 8% margin around the span, so 10 to 20 becomes 9.2 to 20.8 before the nice numbers round
  // it. With nothing plotted, or all values equal, a margin of 1 keeps the range from collapsing.
  const double margin = any && high > low ? (high - low) * 0.08 : 1.0;
  yAxis->setRange(low - margin, high + margin);
  yAxis->applyNiceNumbers();
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  // The legend lists the series in this order of adding.
  for (QAbstractSeries* series :
       {static_cast<QAbstractSeries*>(hi), static_cast<QAbstractSeries*>(lo),
        static_cast<QAbstractSeries*>(readings), static_cast<QAbstractSeries*>(failed)}) {
    Attach(chart, series, xAxis, yAxis);
  }
  return chart;
}

QChart* YieldChartOf(const std::vector<records::YieldPoint>& points,
                     const std::vector<records::ProcedureStep>& steps, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  // x: the place of the day among the days with first runs, in the order the points come;
  // about eight of them labelled, so that a year stays readable.
  QStringList days;
  // A day is added only when it differs from the last one listed, so this expects the points to
  // come grouped by day.
  for (const records::YieldPoint& point : points) {
    const QString day = ToQt(point.day);
    if (days.isEmpty() || days.back() != day) days << day;
  }
  auto* xAxis = new QCategoryAxis;
  // Each label sits on its day's own place, not between category boundaries.
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Half a place of room at each end; with no days the range is still -0.5 to 0.5.
  xAxis->setRange(-0.5, std::max(0.5, static_cast<double>(days.size()) - 0.5));
  // Only every nth day is labelled, for about eight labels: 30 days give (30 + 7) / 8 = 4, so days
  // 0, 4, 8 up to 28 are labelled.
  const auto every = std::max<qsizetype>(1, (days.size() + 7) / 8);
  for (qsizetype day = 0; day < days.size(); day += every) {
    xAxis->append(days[day].mid(5), static_cast<double>(day));  // MM-dd
  }
  if (!days.isEmpty()) {
    // The title keeps the full first and last days, which the shortened labels leave out.
    xAxis->setTitleText(days.front() == days.back()
                            ? days.front()
                            : days.front() + QStringLiteral(" to ") + days.back());
  }
  auto* yAxis = new QValueAxis;
  yAxis->setTitleText(QStringLiteral("yield %"));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  std::map<int, QLineSeries*> byStep;
  // Starting at 100 means that with no points the axis below runs from 90 to 100.
  double lowest = 100;
  for (const records::YieldPoint& point : points) {
    // The map holds one series per step number and, being ordered, attaches them by ascending
    // step.
    QLineSeries*& series = byStep[point.step];
    if (!series) {
      series = new QLineSeries;
      // Markers only when there are fewer than 60 days, while the points still stand apart.
      series->setPointsVisible(days.size() < 60);
      QString name = QStringLiteral("Step %1").arg(point.step);
      // Every procedure step with this number appends its name, so a repeated number adds each
      // name.
      for (const records::ProcedureStep& step : steps) {
        if (step.step == point.step) name += QLatin1Char(' ') + ToQt(step.name);
      }
      series->setName(name);
    }
    series->append(static_cast<double>(days.indexOf(ToQt(point.day))), point.Percent());
    lowest = std::min(lowest, point.Percent());
  }
  // From a little under the lowest yield, so that a dip shows.
  yAxis->setRange(std::max(0.0, std::floor((lowest - 5) / 10) * 10), 100);
  for (const auto& [step, series] : byStep) Attach(chart, series, xAxis, yAxis);
  return chart;
}

}  // namespace hvt::app
