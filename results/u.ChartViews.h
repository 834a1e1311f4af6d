// What the dashboard's charts ask of the chart library. The views are made by a module of their
// own (kelvo_charts, built from u.QtChartViews.cpp) that the planner loads the first time a chart
// is made: the first window shows no chart, and the chart library with the OpenGL libraries it
// needs would cost every start about 2 ms. Only plain Qt types cross between the two.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A ring of named, coloured slices, each name in white inside its slice.
class IDonutView {
public:
    virtual ~IDonutView() = default;
    virtual void SetValues(const QList<double>& values) = 0;
    virtual QList<double> Values() const = 0;
    virtual QStringList Names() const = 0;
    virtual QList<QColor> Colors() const = 0;
    virtual double HoleSize() const = 0;
    virtual double StartAngle() const = 0;
    virtual void SetBackground(const QColor& color) = 0;
    virtual QColor Background() const = 0;
    virtual QImage Picture() const = 0;
    // The area that takes the mouse.
    virtual QWidget* Viewport() const = 0;
};

// A titled chart of bars, one colour per bar, each bar's value above it.
class IBarView {
public:
    virtual ~IBarView() = default;
    virtual void SetValues(const QList<double>& values) = 0;
    virtual QList<double> Values() const = 0;
    virtual QList<QColor> Colors() const = 0;
    virtual QString Title() const = 0;
    virtual void SetTheme(const QColor& background, const QColor& text) = 0;
    virtual QColor Background() const = 0;
    virtual QColor TitleColor() const = 0;
    virtual QColor AxisLabelColor() const = 0;
    virtual QColor ValueLabelColor() const = 0;
    virtual double AxisMaximum() const = 0;  // the top of the value axis
    // The width its labels need to be shown whole at the smallest font it allows.
    virtual int NeededWidth() const = 0;
};

// The module's two entry points: each fills `owner` with its view.
using TMakeDonutView = IDonutView* (*)(QWidget* owner, const QStringList& names, const QList<QColor>& colors);
using TMakeBarView = IBarView* (*)(QWidget* owner, const QString& title, const QStringList& names,
                                   const QList<QColor>& colors);
#define KELVO_MAKE_DONUT_VIEW "KelvoMakeDonutView"
#define KELVO_MAKE_BAR_VIEW "KelvoMakeBarView"
