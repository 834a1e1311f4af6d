// The dashboard's chart views drawn with Qt Charts, built as the module the planner loads the
// first time it shows a chart (see u.ChartViews.h).
#include "u.ChartViews.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The smallest step of 1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten at least `raw`.
double NiceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (m * power >= raw * (1 - 1e-12)) return m * power;
    return 10 * power;
}

QChartView* MakeView(QWidget* owner, QChart* chart) {
    auto* view = new QChartView(chart, owner);
    view->setObjectName(owner->objectName().isEmpty() ? QString() : owner->objectName() + "View");
    view->setRenderHint(QPainter::Antialiasing);
    view->setRubberBand(QChartView::NoRubberBand);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    // The view draws only the chart: no scroll bars, no frame around it.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    return view;
}

// ---- donut ----

class TDonutView : public IDonutView {
public:
    TDonutView(QWidget* owner, const QStringList& names, const QList<QColor>& colors) {
        Chart = new QChart;
        Chart->setMargins(QMargins(0, 0, 0, 0));
        Chart->layout()->setContentsMargins(0, 0, 0, 0);
        Series = new QPieSeries(Chart);
        Series->setHoleSize(0.5);
        Series->setPieSize(0.95);
        Series->setPieStartAngle(0);
        Series->setPieEndAngle(360);
        for (int i = 0; i < names.size(); ++i) {
            QPieSlice* slice = Series->append(names[i], 1);  // placeholder until the first refresh
            slice->setColor(colors.value(i));
            slice->setBorderColor(Qt::white);
            slice->setBorderWidth(2);
            slice->setLabelVisible(true);
            slice->setLabelPosition(QPieSlice::LabelInsideNormal);
            slice->setLabelColor(Qt::white);
            QFont font = slice->labelFont();
            font.setBold(true);
            slice->setLabelFont(font);
        }
        Chart->addSeries(Series);
        View = MakeView(owner, Chart);
        View->viewport()->setCursor(Qt::PointingHandCursor);
    }

    void SetValues(const QList<double>& values) override {
        const QList<QPieSlice*> slices = Series->slices();
        for (int i = 0; i < slices.size() && i < values.size(); ++i) {
            // A value that cannot be drawn (NaN) leaves its slice out.
            const double value = std::isnan(values[i]) ? 0 : values[i];
            slices[i]->setValue(value);
            // A slice too thin to hold its name keeps the name to the screen reader only.
            slices[i]->setLabelVisible(value > 0 && value >= 0.04 * Total(values));
        }
    }

    QList<double> Values() const override {
        QList<double> values;
        for (QPieSlice* slice : Series->slices()) values << slice->value();
        return values;
    }

    static double Total(const QList<double>& values) {
        double total = 0;
        for (double v : values)
            if (!std::isnan(v) && v > 0) total += v;
        return total;
    }

    QStringList Names() const override {
        QStringList names;
        for (QPieSlice* slice : Series->slices()) names << slice->label();
        return names;
    }

    QList<QColor> Colors() const override {
        QList<QColor> colors;
        for (QPieSlice* slice : Series->slices()) colors << slice->color();
        return colors;
    }

    double HoleSize() const override { return Series->holeSize(); }
    double StartAngle() const override { return Series->pieStartAngle(); }

    void SetBackground(const QColor& color) override {
        Chart->setBackgroundBrush(color);
        Chart->setBackgroundPen(Qt::NoPen);
        View->setBackgroundBrush(color);
    }

    QColor Background() const override { return Chart->backgroundBrush().color(); }
    QImage Picture() const override { return View->grab().toImage(); }
    QWidget* Viewport() const override { return View->viewport(); }

private:
    QChart* Chart = nullptr;
    QChartView* View = nullptr;  // owned by the owner widget, the chart by the view
    QPieSeries* Series = nullptr;
};

// ---- bars ----

class TBarView : public IBarView {
public:
    TBarView(QWidget* owner, const QString& title, const QStringList& names, const QList<QColor>& colors) {
        Chart = new QChart;
        Chart->setTitle(title);
        QFont titleFont = Chart->titleFont();
        titleFont.setBold(true);
        titleFont.setPixelSize(16);
        Chart->setTitleFont(titleFont);
        Chart->setMargins(QMargins(0, 0, 0, 0));
        Chart->layout()->setContentsMargins(2, 2, 4, 2);
        // Numbers with a comma between thousands, like the figure table.
        Chart->setLocalizeNumbers(true);
        Chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

        // One colour per bar: the set's colour for the first bar, its "selected" colour for the
        // second. Nothing selects bars but this, since the chart takes no mouse input.
        Set = new QBarSet(QString(), Chart);
        for (int i = 0; i < names.size(); ++i) Set->append(0);
        Set->setColor(colors.value(0));
        Set->setSelectedColor(colors.value(1));
        for (int i = 1; i < names.size(); ++i) Set->selectBar(i);
        Set->setPen(QPen(Qt::white, 2));
        Series = new QBarSeries(Chart);
        Series->append(Set);
        Series->setBarWidth(0.6);
        Series->setLabelsVisible(true);
        Series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        Series->setLabelsFormat(QStringLiteral("@value"));
        Series->setLabelsPrecision(15);
        Chart->addSeries(Series);

        const QColor axisColor = QColor::fromRgba(0xFFA6A6A6u);
        AxisX = new QBarCategoryAxis(Chart);
        AxisX->append(names);
        AxisX->setGridLineVisible(false);
        AxisX->setTruncateLabels(false);  // "Min Pmt" is wider than its share of a small chart
        QFont axisFont = AxisX->labelsFont();
        axisFont.setBold(true);
        axisFont.setPixelSize(12);
        AxisX->setLabelsFont(axisFont);
        AxisY = new QValueAxis(Chart);
        AxisY->setLabelFormat(QStringLiteral("%.0f"));
        AxisY->setMinorTickCount(0);
        AxisY->setTickCount(5);
        AxisY->setTruncateLabels(false);
        QFont valueFont = AxisY->labelsFont();
        valueFont.setPixelSize(10);
        AxisY->setLabelsFont(valueFont);
        AxisBaseFont = valueFont;
        ValueBaseFont = Set->labelFont();
        if (ValueBaseFont.pixelSize() <= 0) ValueBaseFont.setPixelSize(12);
        for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(AxisX), static_cast<QAbstractAxis*>(AxisY)}) {
            axis->setLinePen(QPen(axisColor, 1));
            axis->setGridLineColor(axisColor);
        }
        Chart->addAxis(AxisX, Qt::AlignBottom);
        Chart->addAxis(AxisY, Qt::AlignLeft);
        Series->attachAxis(AxisX);
        Series->attachAxis(AxisY);

        View = MakeView(owner, Chart);
        View->setAttribute(Qt::WA_TransparentForMouseEvents);
        View->setInteractive(false);
    }

    void SetValues(const QList<double>& values) override {
        double highest = 0;
        bool allDrawn = true;
        for (int i = 0; i < values.size() && i < Set->count(); ++i) {
            // A value that cannot be drawn (NaN) leaves its bar out; the value labels go too, so
            // no "0" stands where nothing was counted.
            const bool drawn = !std::isnan(values[i]);
            allDrawn = allDrawn && drawn;
            Set->replace(i, drawn ? values[i] : 0);
            if (drawn) highest = std::max(highest, values[i]);
        }
        Series->setLabelsVisible(allDrawn);
        // With no bar drawn there is no scale to read: the axis keeps its line only.
        AxisY->setLabelsVisible(highest > 0 || allDrawn);
        AxisY->setGridLineVisible(highest > 0 || allDrawn);
        // The value axis follows the data, with room above the tallest bar for its value. The
        // range is worked out here from the values alone (applyNiceNumbers would start from the
        // tick count of the previous values, giving another axis for the same figures).
        // Whole steps: the figures are whole units and months.
        const double step = std::max(1.0, NiceStep(highest > 0 ? highest * 1.15 / 4 : 1));
        AxisY->setTickCount(5);
        AxisY->setRange(0, step * 4);
        FitLabels(values);
    }

    // Every axis label and bar value whole: their fonts shrink, down to three quarters of their
    // size, until the widest of them fits its share of the chart; beyond that the chart asks to
    // be wider (NeededWidth).
    void FitLabels(const QList<double>& values) {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QString axisText = us.toString(AxisY->max(), 'f', 0);
        QString valueText;
        for (double v : values)
            if (!std::isnan(v) && us.toString(v, 'f', 0).size() > valueText.size()) valueText = us.toString(v, 'f', 0);
        const int width = View->width();
        for (double scale = 1.0; scale >= 0.75; scale -= 0.05) {
            QFont axis = AxisBaseFont, value = ValueBaseFont;
            axis.setPixelSize(std::max(6, int(AxisBaseFont.pixelSize() * scale)));
            value.setPixelSize(std::max(6, int(ValueBaseFont.pixelSize() * scale)));
            AxisY->setLabelsFont(axis);
            Set->setLabelFont(value);
            Needed = Need(axis, value, axisText, valueText);
            if (Needed <= width) break;
        }
    }

    // What the axis labels, two slots as wide as the widest value and the margins take.
    int Need(const QFont& axis, const QFont& value, const QString& axisText, const QString& valueText) const {
        const int axisWidth = QFontMetrics(axis).horizontalAdvance(axisText) + 14;
        const int slot = std::max(QFontMetrics(value).horizontalAdvance(valueText) + 8,
                                  QFontMetrics(AxisX->labelsFont()).horizontalAdvance(QStringLiteral("Min Pmt")) + 6);
        return axisWidth + 2 * slot + 12;
    }

    int NeededWidth() const override { return Needed; }

    QList<double> Values() const override {
        QList<double> values;
        for (int i = 0; i < Set->count(); ++i) values << Set->at(i);
        return values;
    }

    QList<QColor> Colors() const override {
        QList<QColor> colors;
        for (int i = 0; i < Set->count(); ++i) colors << (Set->isBarSelected(i) ? Set->selectedColor() : Set->color());
        return colors;
    }

    QString Title() const override { return Chart->title(); }

    void SetTheme(const QColor& background, const QColor& text) override {
        Chart->setBackgroundBrush(background);
        Chart->setBackgroundPen(Qt::NoPen);
        View->setBackgroundBrush(background);
        Chart->setTitleBrush(text);
        AxisX->setLabelsColor(text);
        AxisY->setLabelsColor(text);
        Set->setLabelColor(text);
    }

    QColor Background() const override { return Chart->backgroundBrush().color(); }
    QColor TitleColor() const override { return Chart->titleBrush().color(); }
    QColor AxisLabelColor() const override {
        return AxisX->labelsColor() == AxisY->labelsColor() ? AxisX->labelsColor() : QColor();
    }
    QColor ValueLabelColor() const override { return Set->labelColor(); }
    double AxisMaximum() const override { return AxisY->max(); }

private:
    QChart* Chart = nullptr;
    QChartView* View = nullptr;
    QBarSeries* Series = nullptr;
    QBarSet* Set = nullptr;
    QBarCategoryAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    QFont AxisBaseFont, ValueBaseFont;
    int Needed = 0;
};

}  // namespace

extern "C" Q_DECL_EXPORT IDonutView* KelvoMakeDonutView(QWidget* owner, const QStringList& names,
                                                        const QList<QColor>& colors) {
    return new TDonutView(owner, names, colors);
}

extern "C" Q_DECL_EXPORT IBarView* KelvoMakeBarView(QWidget* owner, const QString& title, const QStringList& names,
                                                    const QList<QColor>& colors) {
    return new TBarView(owner, title, names, colors);
}
