// The dashboard's charts: a donut and a two-bar chart. The screen sets values, colours and the
// theme through these classes; only their views (u.ChartViews.h, a module loaded with the first
// chart) know the chart library, so it can be replaced without touching the screen.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// A ring of named, coloured slices with each name in white inside its slice. Clicking it emits
// clicked().
class TDonutChart : public QWidget {
    Q_OBJECT
public:
    TDonutChart(const QStringList& names, const QList<QColor>& colors, QWidget* parent = nullptr);
    ~TDonutChart() override;

    // A NaN value (kNotDrawn) is left out; `note` says why, to the screen reader.
    void SetValues(const QList<double>& values, const QString& note = {});
    QList<double> Values() const;
    QStringList Names() const;
    QList<QColor> Colors() const;
    double HoleSize() const;    // part of the diameter
    double StartAngle() const;  // degrees clockwise from 12 o'clock

    void SetBackground(const QColor& color);
    QColor Background() const;
    // The chart as it shows now, at its own size.
    QImage Picture() const;

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// A titled chart of bars, one colour per bar, each bar's value above it, a value axis that
// scales to the data. It takes no mouse input.
class TBarChart : public QWidget {
    Q_OBJECT
public:
    TBarChart(const QString& title, const QStringList& names, const QList<QColor>& colors,
              QWidget* parent = nullptr);
    ~TBarChart() override;

    // A NaN value (kNotDrawn) is left out; `note` says why, to the screen reader.
    void SetValues(const QList<double>& values, const QString& note = {});
    QList<double> Values() const;
    QList<QColor> Colors() const;
    QString Title() const;

    // Background of the chart; text colour of its title, axis labels and bar values.
    void SetTheme(const QColor& background, const QColor& text);
    QColor Background() const;
    QColor TitleColor() const;
    QColor AxisLabelColor() const;  // both axes
    QColor ValueLabelColor() const;
    double AxisMaximum() const;  // the same for the same values, whatever came before

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};
