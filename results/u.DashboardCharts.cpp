#include "u.DashboardCharts.h"

#include "u.DashboardTexts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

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

// "Debt 190,742; Savings 14,682; Interest 19,206": what a screen reader reads for a chart.
QString ValuesText(const QStringList& names, const QList<double>& values) {
    QStringList parts;
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        parts << names[i] + ' ' + WholeNumberText(values[i]);
    return parts.join(QStringLiteral("; "));
}

}  // namespace

// ---- donut ----

struct TDonutChart::TImpl {
    QChart* Chart = nullptr;
    QChartView* View = nullptr;
    QPieSeries* Series = nullptr;
    QStringList Names;
};

TDonutChart::TDonutChart(const QStringList& names, const QList<QColor>& colors, QWidget* parent)
    : QWidget(parent), F(std::make_unique<TImpl>()) {
    F->Names = names;
    F->Chart = new QChart;
    F->Chart->setMargins(QMargins(0, 0, 0, 0));
    F->Chart->layout()->setContentsMargins(0, 0, 0, 0);
    F->Series = new QPieSeries(F->Chart);
    F->Series->setHoleSize(0.5);
    F->Series->setPieSize(0.95);
    F->Series->setPieStartAngle(0);
    F->Series->setPieEndAngle(360);
    for (int i = 0; i < names.size(); ++i) {
        QPieSlice* slice = F->Series->append(names[i], 1);  // placeholder until the first refresh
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
    F->Chart->addSeries(F->Series);
    F->View = MakeView(this, F->Chart);
    F->View->viewport()->installEventFilter(this);
    F->View->viewport()->setCursor(Qt::PointingHandCursor);
}

TDonutChart::~TDonutChart() = default;

void TDonutChart::SetValues(const QList<double>& values) {
    const QList<QPieSlice*> slices = F->Series->slices();
    for (int i = 0; i < slices.size() && i < values.size(); ++i) {
        slices[i]->setValue(values[i]);
        // A slice too thin to hold its name keeps the name to the screen reader only.
        slices[i]->setLabelVisible(values[i] > 0);
    }
    setAccessibleDescription(ValuesText(F->Names, values));
}

QList<double> TDonutChart::Values() const {
    QList<double> values;
    for (QPieSlice* slice : F->Series->slices()) values << slice->value();
    return values;
}

QStringList TDonutChart::Names() const {
    QStringList names;
    for (QPieSlice* slice : F->Series->slices()) names << slice->label();
    return names;
}

QList<QColor> TDonutChart::Colors() const {
    QList<QColor> colors;
    for (QPieSlice* slice : F->Series->slices()) colors << slice->color();
    return colors;
}

double TDonutChart::HoleSize() const { return F->Series->holeSize(); }
double TDonutChart::StartAngle() const { return F->Series->pieStartAngle(); }

void TDonutChart::SetBackground(const QColor& color) {
    F->Chart->setBackgroundBrush(color);
    F->Chart->setBackgroundPen(Qt::NoPen);
    F->View->setBackgroundBrush(color);
}

QColor TDonutChart::Background() const { return F->Chart->backgroundBrush().color(); }

QImage TDonutChart::Picture() const {
    return F->View->grab().toImage();
}

bool TDonutChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == F->View->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit clicked();
    return QWidget::eventFilter(watched, event);
}

// ---- bars ----

struct TBarChart::TImpl {
    QChart* Chart = nullptr;
    QChartView* View = nullptr;
    QBarSeries* Series = nullptr;
    QBarSet* Set = nullptr;
    QBarCategoryAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    QStringList Names;
    QList<QColor> Colors;
};

TBarChart::TBarChart(const QString& title, const QStringList& names, const QList<QColor>& colors,
                     QWidget* parent)
    : QWidget(parent), F(std::make_unique<TImpl>()) {
    F->Names = names;
    F->Colors = colors;
    F->Chart = new QChart;
    F->Chart->setTitle(title);
    QFont titleFont = F->Chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    F->Chart->setTitleFont(titleFont);
    F->Chart->setMargins(QMargins(0, 0, 0, 0));
    F->Chart->layout()->setContentsMargins(2, 2, 4, 2);
    // Numbers with a comma between thousands, like the figure table.
    F->Chart->setLocalizeNumbers(true);
    F->Chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    // One colour per bar: the set's colour for the first bar, its "selected" colour for the
    // second. Nothing selects bars but this, since the chart takes no mouse input.
    F->Set = new QBarSet(QString(), F->Chart);
    for (int i = 0; i < names.size(); ++i) F->Set->append(0);
    F->Set->setColor(colors.value(0));
    F->Set->setSelectedColor(colors.value(1));
    for (int i = 1; i < names.size(); ++i) F->Set->selectBar(i);
    F->Set->setPen(QPen(Qt::white, 2));
    F->Series = new QBarSeries(F->Chart);
    F->Series->append(F->Set);
    F->Series->setBarWidth(0.6);
    F->Series->setLabelsVisible(true);
    F->Series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    F->Series->setLabelsFormat(QStringLiteral("@value"));
    F->Series->setLabelsPrecision(15);
    F->Chart->addSeries(F->Series);

    const QColor axisColor = QColor::fromRgba(0xFFA6A6A6u);
    F->AxisX = new QBarCategoryAxis(F->Chart);
    F->AxisX->append(names);
    F->AxisX->setGridLineVisible(false);
    F->AxisX->setTruncateLabels(false);  // "Min Pmt" is wider than its share of a small chart
    QFont axisFont = F->AxisX->labelsFont();
    axisFont.setBold(true);
    axisFont.setPixelSize(12);
    F->AxisX->setLabelsFont(axisFont);
    F->AxisY = new QValueAxis(F->Chart);
    F->AxisY->setLabelFormat(QStringLiteral("%.0f"));
    F->AxisY->setMinorTickCount(0);
    F->AxisY->setTickCount(5);
    QFont valueFont = F->AxisY->labelsFont();
    valueFont.setPixelSize(10);
    F->AxisY->setLabelsFont(valueFont);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(F->AxisX),
                                static_cast<QAbstractAxis*>(F->AxisY)}) {
        axis->setLinePen(QPen(axisColor, 1));
        axis->setGridLineColor(axisColor);
    }
    F->Chart->addAxis(F->AxisX, Qt::AlignBottom);
    F->Chart->addAxis(F->AxisY, Qt::AlignLeft);
    F->Series->attachAxis(F->AxisX);
    F->Series->attachAxis(F->AxisY);

    F->View = MakeView(this, F->Chart);
    F->View->setAttribute(Qt::WA_TransparentForMouseEvents);
    F->View->setInteractive(false);
}

TBarChart::~TBarChart() = default;

void TBarChart::SetValues(const QList<double>& values) {
    double highest = 0;
    for (int i = 0; i < values.size() && i < F->Set->count(); ++i) {
        F->Set->replace(i, values[i]);
        highest = std::max(highest, values[i]);
    }
    // The value axis follows the data, with room above the tallest bar for its value.
    F->AxisY->setRange(0, highest > 0 ? highest * 1.15 : 1);
    F->AxisY->applyNiceNumbers();
    setAccessibleDescription(ValuesText(F->Names, values));
}

QList<double> TBarChart::Values() const {
    QList<double> values;
    for (int i = 0; i < F->Set->count(); ++i) values << F->Set->at(i);
    return values;
}

QList<QColor> TBarChart::Colors() const {
    QList<QColor> colors;
    for (int i = 0; i < F->Set->count(); ++i)
        colors << (F->Set->isBarSelected(i) ? F->Set->selectedColor() : F->Set->color());
    return colors;
}

QString TBarChart::Title() const { return F->Chart->title(); }

void TBarChart::SetTheme(const QColor& background, const QColor& text) {
    F->Chart->setBackgroundBrush(background);
    F->Chart->setBackgroundPen(Qt::NoPen);
    F->View->setBackgroundBrush(background);
    F->Chart->setTitleBrush(text);
    F->AxisX->setLabelsColor(text);
    F->AxisY->setLabelsColor(text);
    F->Set->setLabelColor(text);
}

QColor TBarChart::Background() const { return F->Chart->backgroundBrush().color(); }
QColor TBarChart::TitleColor() const { return F->Chart->titleBrush().color(); }
QColor TBarChart::AxisLabelColor() const {
    return F->AxisX->labelsColor() == F->AxisY->labelsColor() ? F->AxisX->labelsColor() : QColor();
}
QColor TBarChart::ValueLabelColor() const { return F->Set->labelColor(); }
