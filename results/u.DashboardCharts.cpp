/*
 * Wraps the chart views made by the loaded chart module in two widgets. Each constructor lets the
 * module fill the widget with its view and keeps that view in a private TImpl, to which every
 * getter and setter forwards. SetValues also builds the screen-reader description from the names
 * kept at construction. The donut turns left-button releases on its view's viewport into
 * clicked(). The bar chart widens itself for its labels and lays a "Not paid off" label over a
 * chart that has no drawable bar.
 */
#include "u.DashboardCharts.h"

#include "u.ChartViews.h"
#include "u.DashboardTexts.h"

#include "u.Modules.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <QMouseEvent>

namespace {

// The chart module's entry points, resolved the first time a chart is made.
struct TChartModule {
    TMakeDonutView MakeDonut = nullptr;
    TMakeBarView MakeBar = nullptr;
};

const TChartModule& ChartModule() {
    // The module is loaded in a static initializer, by whichever chart is made first. If
    // ModuleFunction throws, the exception leaves that chart's constructor, and because the
    // initializer did not complete, the next chart made tries the load again.
    static const TChartModule module = [] {
        const QString what = QStringLiteral("the charts");
        TChartModule m;
        m.MakeDonut = reinterpret_cast<TMakeDonutView>(ModuleFunction(QStringLiteral("kelvo_charts"), KELVO_MAKE_DONUT_VIEW, what));
        m.MakeBar = reinterpret_cast<TMakeBarView>(ModuleFunction(QStringLiteral("kelvo_charts"), KELVO_MAKE_BAR_VIEW, what));
        return m;
    }();
    return module;
}

// "Debt 190,742; Savings 14,682; Interest 19,206": what a screen reader reads for a chart.
// A value that is not drawn reads as such, and the note says why.
QString ValuesText(const QStringList& names, const QList<double>& values, const QString& note) {
    QStringList parts;
    // Pairs names and values only up to the shorter list. For example, names Debt and Savings with
    // values 190742 and NaN give "Debt 190,742; Savings not drawn".
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        parts << names[i] + ' ' + (IsDrawn(values[i]) ? WholeNumberText(values[i]) : QStringLiteral("not drawn"));
    QString text = parts.join(QStringLiteral("; "));
    if (!note.isEmpty()) text += QStringLiteral(". ") + note;
    return text;
}

}  // namespace

// ---- donut ----

struct TDonutChart::TImpl {
    std::unique_ptr<IDonutView> View;
    QStringList Names;
};

TDonutChart::TDonutChart(const QStringList& names, const QList<QColor>& colors, QWidget* parent)
    : QWidget(parent), F(std::make_unique<TImpl>()) {
    F->Names = names;
    F->View.reset(ChartModule().MakeDonut(this, names, colors));
    // Clicks are caught on the view's viewport, the area that takes the mouse, rather than on this
    // widget.
    F->View->Viewport()->installEventFilter(this);
}

// Defaulted here, where TImpl is complete, so the unique_ptr can destroy it.
TDonutChart::~TDonutChart() = default;

void TDonutChart::SetValues(const QList<double>& values, const QString& note) {
    F->View->SetValues(values);
    setAccessibleDescription(ValuesText(F->Names, values, note));
}

QList<double> TDonutChart::Values() const { return F->View->Values(); }
QStringList TDonutChart::Names() const { return F->View->Names(); }
QList<QColor> TDonutChart::Colors() const { return F->View->Colors(); }
double TDonutChart::HoleSize() const { return F->View->HoleSize(); }
double TDonutChart::StartAngle() const { return F->View->StartAngle(); }
void TDonutChart::SetBackground(const QColor& color) { F->View->SetBackground(color); }
QColor TDonutChart::Background() const { return F->View->Background(); }
QImage TDonutChart::Picture() const { return F->View->Picture(); }

bool TDonutChart::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release emits clicked(). The base filter's answer is returned, so the
    // event is not swallowed.
    if (watched == F->View->Viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit clicked();
    return QWidget::eventFilter(watched, event);
}

// ---- bars ----

struct TBarChart::TImpl {
    std::unique_ptr<IBarView> View;
    QStringList Names;
    // A BaseMinWidth of -1 means the widths the layout gave are not yet recorded.
    int BaseMinWidth = -1, BaseMaxWidth = 0;
    QLabel* Empty = nullptr;  // over the chart when no bar can be drawn: an empty frame says why
};

TBarChart::TBarChart(const QString& title, const QStringList& names, const QList<QColor>& colors,
                     QWidget* parent)
    : QWidget(parent), F(std::make_unique<TImpl>()) {
    F->Names = names;
    F->View.reset(ChartModule().MakeBar(this, title, names, colors));
    // Stays hidden until SetValues finds no drawable value. It ignores the mouse, as the chart
    // takes none.
    F->Empty = new QLabel(QStringLiteral("Not paid off"), this);
    F->Empty->setObjectName(QStringLiteral("lblNotDrawn"));
    F->Empty->setAlignment(Qt::AlignCenter);
    F->Empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    F->Empty->hide();
}

void TBarChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the label covering the whole widget at every size.
    F->Empty->setGeometry(rect());
}

TBarChart::~TBarChart() = default;

void TBarChart::SetValues(const QList<double>& values, const QString& note) {
    F->View->SetValues(values);
    // Labels that would not fit even in smaller type widen the chart: no value is ever cut.
    // The width the screen gave it stays its least; it returns to that for smaller figures.
    if (F->BaseMinWidth < 0) {
        F->BaseMinWidth = minimumWidth();
        F->BaseMaxWidth = maximumWidth();
    }
    const int need = F->View->NeededWidth();
    // The least width is the base minimum unless the view needs more than both that minimum and
    // the current width. For example, with a base of 200 and a width of 260, a need of 300 gives
    // 300 and a need of 240 gives 200, so the chart shrinks back for smaller figures.
    const int least = std::max(F->BaseMinWidth, need > std::max(F->BaseMinWidth, width()) ? need : 0);
    if (least != minimumWidth()) {
        // The maximum is raised before the minimum is set, so the minimum never exceeds it. A base
        // maximum that is already wide enough is kept.
        setMaximumWidth(std::max(F->BaseMaxWidth, least));
        setMinimumWidth(least);
        F->View->SetValues(values);  // the fonts chosen again for the new width
    }
    setAccessibleDescription(ValuesText(F->Names, values, note));
    // An empty list shows no label. Only a non-empty list in which every value is NaN shows it,
    // raised above the view.
    const bool none = !values.isEmpty() && std::none_of(values.begin(), values.end(), IsDrawn);
    F->Empty->setVisible(none);
    if (none) F->Empty->raise();
}

QList<double> TBarChart::Values() const { return F->View->Values(); }
QList<QColor> TBarChart::Colors() const { return F->View->Colors(); }
QString TBarChart::Title() const { return F->View->Title(); }
void TBarChart::SetTheme(const QColor& background, const QColor& text) {
    F->View->SetTheme(background, text);
    // The label takes the theme's text colour on a transparent background, so the chart's
    // background shows through it.
    F->Empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name()));
}
QColor TBarChart::Background() const { return F->View->Background(); }
QColor TBarChart::TitleColor() const { return F->View->TitleColor(); }
QColor TBarChart::AxisLabelColor() const { return F->View->AxisLabelColor(); }
QColor TBarChart::ValueLabelColor() const { return F->View->ValueLabelColor(); }
double TBarChart::AxisMaximum() const { return F->View->AxisMaximum(); }
