#include "f.DebtReduction.h"

#include "f.Compare.h"
#include "f.Goalpost.h"
#include "u.AppInfo.h"
#include "u.DashboardCharts.h"
#include "u.EngineOps.h"
#include "u.GetHelp.h"
#include "u.PlanIO.h"
#include "u.PlanResults.h"
#include "u.SlotGuard.h"
#include "u.Sql.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// How long the keys rest before a pledge changed by them is stored.
constexpr int kSettleMs = 400;
// The steps of the "What would more do?" line.
constexpr double kMoreSteps[] = {50, 100, 250};

QString PledgeText(double pledge) { return WholeNumberText(pledge); }

// The pledge slider as a screen reader sees it: a slider whose value is the pledge, not the
// thumb's position.
class TPledgeSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TPledgeSliderAccessible(TPledgeSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}
    TPledgeSlider* Slider() const { return static_cast<TPledgeSlider*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return PledgeText(Slider()->Pledge());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Slider()->Pledge(); }
    void setCurrentValue(const QVariant& value) override { Slider()->ChangePledge(value.toDouble()); }
    QVariant maximumValue() const override { return Slider()->MaximumPledge(); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
};

QAccessibleInterface* PledgeSliderAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TPledgeSlider") && object && object->isWidgetType())
        return new TPledgeSliderAccessible(static_cast<TPledgeSlider*>(object));
    return nullptr;
}

const QString kGoalpostDescription =
    QStringLiteral("Opens the Goalpost, which finds the pledge for a debt-free date you choose");

TfDebtReduction* ScreenOf(QObject* object);

// The "Debt Free Date" heading as a screen reader sees it: a button whose press opens the
// Goalpost, as a click or Enter does.
class TDebtFreeDateAccessible : public QAccessibleWidget {
public:
    explicit TDebtFreeDateAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // Queued: the dialog it opens is modal, and the screen reader's request must return.
        if (TfDebtReduction* screen = ScreenOf(widget()))
            QMetaObject::invokeMethod(screen, Guarded([screen] { screen->lblDebtFreeDateClick(); }),
                                      Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) return {QStringLiteral("Enter"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

TfDebtReduction* ScreenOf(QObject* object) {
    for (QObject* o = object; o; o = o->parent())
        if (auto* screen = qobject_cast<TfDebtReduction*>(o)) return screen;
    return nullptr;
}

QAccessibleInterface* DebtFreeDateAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TGoalpostHeading") && object && object->isWidgetType())
        return new TDebtFreeDateAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

const QColor kDarkGray = QColor::fromRgba(0xFFA9A9A9u);
const QColor kSteelBlue = QColor::fromRgba(0xFF4682B4u);
const QColor kSeaGreen = QColor::fromRgba(0xFF2E8B57u);
const QColor kFirebrick = QColor::fromRgba(0xFFB22222u);
const QColor kKelvoBar = QColor::fromRgba(0xFF3E7AA7u);
const QColor kCornflowerBlue = QColor::fromRgba(0xFF6495EDu);
const QColor kDarkGreen = QColor::fromRgba(0xFF006400u);
const QColor kDarkBackground = QColor::fromRgba(0xFF333333u);

// Column widths of the figure table at the default window size, and the height of its rows. A
// wider tab widens the columns in proportion, up to kMostTableScale; a column is never narrower
// than its widest text.
constexpr int kColumnWidths[] = {194, 49, 106, 106, 63, 153};
constexpr int kColumnCount = 6;
constexpr int kRowHeight = 19;
constexpr double kMostTableScale = 1.6;
// The smallest sizes of the charts, for the smallest window; they grow with the window.
constexpr QSize kDonutSize(250, 250);
constexpr QSize kBarChartSize(150, 240);

// The busy cursor while the engine works; restored however the work ends.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Shows a figure whole in its fixed cell: its font shrinks, down to half its own size, until the
// text fits. No figure is ever cut or elided.
// The font a figure label was made with, before any shrinking.
const char* const kBaseFont = "kelvoBaseFont";

void FitText(QLabel* label) {
    QVariant base = label->property(kBaseFont);
    if (!base.isValid()) {
        base = label->font();
        label->setProperty(kBaseFont, base);
    }
    QFont font = base.value<QFont>();
    const int room = label->contentsRect().width();
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    for (double s = size; s >= size / 2; s -= pixels ? 1 : 0.5) {
        if (pixels)
            font.setPixelSize(int(s));
        else
            font.setPointSizeF(s);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= room) break;
    }
    label->setFont(font);
}

template <class TLabel = QLabel>
TLabel* Cell(QWidget* row, const char* name, int width, Qt::Alignment align,
             const QString& text = QString()) {
    auto* label = new TLabel(text, row);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(width, kRowHeight);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// A coloured row of the figure table: white text on the row's colour, white lines between the
// cells (the row's white background showing through one pixel of spacing).
QWidget* ColouredRow(QWidget* parent, const QColor& color) {
    auto* row = new QWidget(parent);
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, Qt::white);
    row->setPalette(palette);
    // The row's own style sheet paints the white too: a theme's style sheet would otherwise
    // paint over the palette and the lines would take the theme's background.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral(".QWidget { background-color: white; } "
                                      "QLabel { background-color: %1; color: white; padding: 0 3px; }")
                           .arg(color.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(1);
    return row;
}

}  // namespace

TPledgeSlider::TPledgeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PledgeSliderAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setRange(0, kPositions);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!FSetting) ChangePledge(PledgeAt(position));
    });
}

double TPledgeSlider::PledgeAt(int position) const {
    const double share = double(std::clamp(position, 0, kPositions)) / kPositions;
    return std::round(FMaximum * share * share * share);
}

int TPledgeSlider::PositionOf(double pledge) const {
    if (!(pledge > 0)) return 0;
    return int(std::lround(kPositions * std::cbrt(std::min(pledge / FMaximum, 1.0))));
}

void TPledgeSlider::SetPledge(double pledge) {
    FPledge = pledge;
    FSetting = true;
    setValue(PositionOf(pledge));
    FSetting = false;
}

void TPledgeSlider::SetMaximumPledge(double maximum) {
    FMaximum = std::max(1.0, maximum);
    SetPledge(FPledge);
}

void TPledgeSlider::ChangePledge(double pledge) {
    pledge = std::clamp(std::round(pledge), 0.0, FMaximum);
    if (pledge == FPledge) {
        if (isSliderDown()) return;
        // The thumb may sit between two whole pledges: put it back on this one.
        SetPledge(pledge);
        return;
    }
    if (isSliderDown())
        FPledge = pledge;  // the thumb stays under the pointer
    else
        SetPledge(pledge);
    emit PledgeChanged(pledge);
}

void TPledgeSlider::keyPressEvent(QKeyEvent* event) {
    // The keys step the pledge itself: on a square scale a step of the thumb is no fixed amount.
    double step = 0;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            step = 1;
            break;
        case Qt::Key_PageDown:
            step = -25;
            break;
        case Qt::Key_PageUp:
            step = 25;
            break;
        case Qt::Key_Home:
            ChangePledge(0);
            return;
        case Qt::Key_End:
            ChangePledge(FMaximum);
            return;
        default:
            QSlider::keyPressEvent(event);
            return;
    }
    ChangePledge(FPledge + step);
}

void TPledgeSlider::wheelEvent(QWheelEvent* event) {
    // A notch is a page: 25 a month.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return QSlider::wheelEvent(event);
    ChangePledge(FPledge + 25.0 * notches);
    event->accept();
}

TfDebtReduction::TfDebtReduction(TEngineOps& engine, TPlanResults& results, QWidget* parent)
    : QWidget(parent), FEngine(engine), FResults(results) {
    setObjectName(QStringLiteral("fDebtReduction"));
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(DebtFreeDateAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A window smaller than the dashboard scrolls it rather than cutting it off; the tab's own
    // background shows through.
    auto* scroller = scrDebtReduction = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scrDebtReduction"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own for Tab: the controls inside are, and it scrolls to the one focused.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setStyleSheet(QStringLiteral(
        "#scrDebtReduction, #scrDebtReduction > QWidget, #lytDebtReduction, #lytTop, #lytPledge, #lytR1, "
        "#lytR1 > QLabel { background: transparent; }"));
    outer->addWidget(scroller);
    // The figure table follows the room the tab gives it.
    scroller->viewport()->installEventFilter(this);
    lytDebtReduction = new QWidget(scroller);
    lytDebtReduction->setObjectName(QStringLiteral("lytDebtReduction"));
    scroller->setWidget(lytDebtReduction);
    auto* page = new QVBoxLayout(lytDebtReduction);
    page->setContentsMargins(12, 10, 12, 10);
    page->setSpacing(8);

    // Shown only for a plan that never ends.
    lblWarnings = new QLabel(lytDebtReduction);
    lblWarnings->setObjectName(QStringLiteral("lblWarnings"));
    lblWarnings->setAccessibleName(QStringLiteral("Plan warnings"));
    lblWarnings->setWordWrap(true);
    lblWarnings->setTextFormat(Qt::PlainText);
    lblWarnings->setStyleSheet(QStringLiteral(
        "#lblWarnings { background-color: #FFF4CE; color: #4A3800; border: 1px solid #E0B400; "
        "border-radius: 4px; padding: 4px 8px; }"));
    lblWarnings->hide();
    page->addWidget(lblWarnings);

    // ---- the figure table ----
    lytTop = new QWidget(lytDebtReduction);
    lytTop->setObjectName(QStringLiteral("lytTop"));
    auto* table = new QVBoxLayout(lytTop);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    const Qt::Alignment left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
    const int* w = kColumnWidths;

    auto* r1 = new QWidget(lytTop);
    r1->setObjectName(QStringLiteral("lytR1"));
    auto* r1l = new QHBoxLayout(r1);
    r1l->setContentsMargins(0, 0, 0, 1);
    r1l->setSpacing(1);
    FHeaderIndent = new QSpacerItem(w[0], 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    r1l->addSpacerItem(FHeaderIndent);
    lblR1C2 = Cell(r1, "lblR1C2", w[1], centre, QStringLiteral("# Debts"));
    lblR1C3 = Cell(r1, "lblR1C3", w[2], right, QStringLiteral("Debt"));
    lblR1C4 = Cell(r1, "lblR1C4", w[3], right, QStringLiteral("Interest"));
    lblR1C5 = Cell(r1, "lblR1C5", w[4], right, QStringLiteral("Months"));
    lblDebtFreeDate = Cell<TGoalpostHeading>(r1, "lblDebtFreeDate", w[5], centre, QStringLiteral("Debt Free Date"));
    int column = 1;
    for (QLabel* l : {lblR1C2, lblR1C3, lblR1C4, lblR1C5, lblDebtFreeDate}) {
        l->setContentsMargins(l == lblR1C2 ? 0 : 3, 0, l == lblR1C2 ? 0 : 3, 0);
        r1l->addWidget(l);
        FFigureCells.append({l, column, column});
        ++column;
    }
    r1l->addStretch();
    table->addWidget(r1);
    FFigureRows.append(r1);

    lblDebtFreeDate->setToolTip(QStringLiteral("Click to use the Goalpost feature"));
    lblDebtFreeDate->setAccessibleName(QStringLiteral("Debt Free Date"));
    lblDebtFreeDate->setAccessibleDescription(kGoalpostDescription);
    lblDebtFreeDate->setFocusPolicy(Qt::StrongFocus);
    lblDebtFreeDate->setStyleSheet(QStringLiteral("#lblDebtFreeDate { color: %1; } "
                                                  "#lblDebtFreeDate:focus { border: 1px dotted %1; }")
                                       .arg(kCornflowerBlue.name()));
    lblDebtFreeDate->installEventFilter(this);

    auto addRow = [&](const QColor& color, QLabel** cells[6], const char* const names[6],
                      const QString& caption) {
        QWidget* row = ColouredRow(lytTop, color);
        auto* layout = static_cast<QHBoxLayout*>(row->layout());
        for (int c = 0; c < 6; ++c) {
            if (!cells[c]) continue;
            const Qt::Alignment align = c == 0 ? left : (c == 1 || c == 5) ? centre : right;
            // The Savings caption spans the first three columns.
            const bool spans = c == 0 && !cells[1];
            const int width = spans ? w[0] + w[1] + w[2] + 2 : w[c];
            *cells[c] = Cell(row, names[c], width, align, c == 0 ? caption : QString());
            layout->addWidget(*cells[c]);
            FFigureCells.append({*cells[c], c, spans ? 2 : c});
        }
        row->setFixedWidth(w[0] + w[1] + w[2] + w[3] + w[4] + w[5] + 5);
        table->addWidget(row);
        FFigureRows.append(row);
    };
    {
        QLabel** cells[6] = {&lblR2C1, &lblR2C2, &lblR2C3, &lblR2C4, &lblR2C5, &lblR2C6};
        const char* const names[6] = {"lblR2C1", "lblR2C2", "lblR2C3", "lblR2C4", "lblR2C5", "lblR2C6"};
        addRow(kDarkGray, cells, names, QStringLiteral("Minimum Payments"));
    }
    {
        QLabel** cells[6] = {&lblR3C1, &lblR3C2, &lblR3C3, &lblR3C4, &lblR3C5, &lblR3C6};
        const char* const names[6] = {"lblR3C1", "lblR3C2", "lblR3C3", "lblR3C4", "lblR3C5", "lblR3C6"};
        addRow(kSteelBlue, cells, names, QStringLiteral("Kelvo Payment Plan"));
    }
    {
        QLabel** cells[6] = {&lblR4C1, nullptr, nullptr, &lblR4C4, &lblR4C5, &lblR4C6};
        const char* const names[6] = {"lblR4C1", "", "", "lblR4C4", "lblR4C5", "lblR4C6"};
        addRow(kSeaGreen, cells, names, QStringLiteral("Savings"));
    }
    lytTop->setFixedHeight(4 * (kRowHeight + 1));
    btnCompare = new QPushButton(QStringLiteral("&Compare strategies\u2026"), lytDebtReduction);
    btnCompare->setObjectName(QStringLiteral("btnCompare"));
    btnCompare->setAccessibleName(QStringLiteral("Compare strategies"));
    btnCompare->setToolTip(
        QStringLiteral("See Avalanche, Snowball and your own order side by side"));
    connect(btnCompare, &QPushButton::clicked, this, Guarded([this] { btnCompareClick(); }));
    btnCompare->installEventFilter(this);  // Enter presses it, as Space does
    auto* topRow = new QHBoxLayout();
    topRow->setSpacing(12);
    topRow->addWidget(lytTop, 0, Qt::AlignTop);
    topRow->addStretch();
    page->addLayout(topRow);

    // ---- the pledge slider and what more would do ----
    // As wide as the figure table above it, so the button ends where the table does.
    lytPledge = new QWidget(lytDebtReduction);
    lytPledge->setObjectName(QStringLiteral("lytPledge"));
    auto* pledgeRow = new QHBoxLayout(lytPledge);
    pledgeRow->setContentsMargins(0, 0, 0, 0);
    pledgeRow->setSpacing(8);
    lblPledgeSlider = new QLabel(QStringLiteral("Try a monthly &pledge:"), lytDebtReduction);
    lblPledgeSlider->setObjectName(QStringLiteral("lblPledgeSlider"));
    sldPledge = new TPledgeSlider(lytDebtReduction);
    sldPledge->setObjectName(QStringLiteral("sldPledge"));
    sldPledge->setAccessibleName(QStringLiteral("Monthly pledge"));
    sldPledge->setToolTip(QStringLiteral("Drag to see every figure for another pledge; the pledge is "
                                         "kept in the plan when you let go"));
    // Its default length when there is room; shorter in a narrow window, never a stub.
    sldPledge->setMinimumWidth(180);
    sldPledge->setMaximumWidth(480);
    sldPledge->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblPledgeSlider->setBuddy(sldPledge);
    lblPledgeAmount = new QLabel(lytDebtReduction);
    lblPledgeAmount->setObjectName(QStringLiteral("lblPledgeAmount"));
    lblPledgeAmount->setAccessibleName(QStringLiteral("Monthly pledge amount"));
    lblPledgeAmount->setMinimumWidth(90);
    {
        QFont bold = lblPledgeAmount->font();
        bold.setBold(true);
        lblPledgeAmount->setFont(bold);
    }
    pledgeRow->addWidget(lblPledgeSlider);
    pledgeRow->addWidget(sldPledge, 3);
    pledgeRow->addWidget(lblPledgeAmount);
    pledgeRow->addStretch(1);
    // At the end of the what-if row: the comparison is another way of trying the plan.
    pledgeRow->addWidget(btnCompare);
    page->addWidget(lytPledge);
    setTabOrder(sldPledge, btnCompare);
    lblWhatMore = new QLabel(lytDebtReduction);
    lblWhatMore->setObjectName(QStringLiteral("lblWhatMore"));
    lblWhatMore->setAccessibleName(QStringLiteral("What would more do?"));
    lblWhatMore->setTextFormat(Qt::PlainText);
    // One line: a wrapped label's height follows its width, which keeps the page as tall as its
    // narrowest moment. Short month names keep it within the tab; a line of very large amounts
    // widens the page (its scroll bar shows it whole) rather than being cut.
    page->addWidget(lblWhatMore);
    FSettleTimer.setSingleShot(true);
    FSettleTimer.setInterval(kSettleMs);
    connect(sldPledge, &TPledgeSlider::PledgeChanged, this, Guarded([this](double pledge) {
                TryPledge(pledge);
                // The keys (or the wheel) store once they rest; a drag when it is let go.
                if (!sldPledge->isSliderDown()) FSettleTimer.start();
            }));
    connect(sldPledge, &QSlider::sliderReleased, this, Guarded([this] { SettlePledge(); }));
    connect(&FSettleTimer, &QTimer::timeout, this, Guarded([this] {
                if (!sldPledge->isSliderDown()) SettlePledge();
            }));

    const std::pair<QLabel*, const char*> figureNames[] = {
        {lblR2C2, "Minimum Payments number of debts"}, {lblR2C3, "Minimum Payments debt"},
        {lblR2C4, "Minimum Payments interest"},        {lblR2C5, "Minimum Payments months"},
        {lblR2C6, "Minimum Payments debt free date"},  {lblR3C2, "Kelvo Payment Plan number of debts"},
        {lblR3C3, "Kelvo Payment Plan debt"},          {lblR3C4, "Kelvo Payment Plan interest"},
        {lblR3C5, "Kelvo Payment Plan months"},        {lblR3C6, "Kelvo Payment Plan debt free date"},
        {lblR4C4, "Interest saved"},                   {lblR4C5, "Months saved"},
        {lblR4C6, "Time saved"}};
    // What each figure is; its value joins it as the description at every refresh.
    for (const auto& [label, name] : figureNames) label->setAccessibleName(QString::fromLatin1(name));

    // ---- charts and badges ----
    auto* charts = new QHBoxLayout;
    charts->setSpacing(12);
    DonutChart = new TDonutChart({QStringLiteral("Debt"), QStringLiteral("Savings"),
                                  QStringLiteral("Interest")},
                                 {kFirebrick, kSeaGreen, kSteelBlue}, lytDebtReduction);
    DonutChart->setObjectName(QStringLiteral("DonutChart"));
    DonutChart->setAccessibleName(QStringLiteral("Debt, savings and interest chart"));
    DonutChart->setToolTip(QStringLiteral("Click to save the chart as a picture"));
    // The charts take the room the window gives the tab, never less than their default size.
    DonutChart->setMinimumSize(kDonutSize);
    DonutChart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    charts->addWidget(DonutChart, 2);

    auto barColumn = [&](TBarChart*& chart, const char* name, const QString& title,
                         const QString& accessible, QFrame*& rect, const char* rectName,
                         QLabel*& badge, const char* badgeName, const QString& badgeAccessible) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        chart = new TBarChart(title, {QStringLiteral("Min Pmt"), QStringLiteral("Kelvo")},
                              {kDarkGray, kKelvoBar}, lytDebtReduction);
        chart->setObjectName(QLatin1String(name));
        chart->setAccessibleName(accessible);
        chart->setMinimumSize(kBarChartSize);
        chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(chart, 1);
        rect = new QFrame(lytDebtReduction);
        rect->setObjectName(QLatin1String(rectName));
        rect->setFixedSize(161, 36);
        rect->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; "
                                           "border-radius: 8px; }")
                                .arg(QLatin1String(rectName), kSeaGreen.name(), kDarkGreen.name()));
        auto* inner = new QVBoxLayout(rect);
        inner->setContentsMargins(2, 0, 2, 0);
        badge = new QLabel(rect);
        badge->setObjectName(QLatin1String(badgeName));
        badge->setAlignment(Qt::AlignCenter);
        badge->setAccessibleName(badgeAccessible);
        badge->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        QFont font = badge->font();
        font.setBold(true);
        font.setPixelSize(22);
        badge->setFont(font);
        inner->addWidget(badge);
        column->addWidget(rect, 0, Qt::AlignHCenter);
        charts->addLayout(column, 1);
    };
    barColumn(BarChartInterest, "BarChartInterest", QStringLiteral("Interest"),
              QStringLiteral("Interest chart"), rectSavingsInterest, "rectSavingsInterest",
              lblSavingsInterest, "lblSavingsInterest", QStringLiteral("Interest saved badge"));
    barColumn(BarChart, "BarChart", QStringLiteral("Months"), QStringLiteral("Months chart"),
              rectSavingsMonths, "rectSavingsMonths", lblSavingsMonths, "lblSavingsMonths",
              QStringLiteral("Time saved badge"));
    page->addLayout(charts, 1);

    connect(DonutChart, &TDonutChart::clicked, this, Guarded([this] { SaveDonutChartAsImage(); }));
    AttachHelpKey({lytDebtReduction, lblDebtFreeDate});
    MakeThemeAdjustments();
    FitFigureTable();
}

void TfDebtReduction::FitFigureTable() {
    if (FFigureCells.isEmpty()) return;
    const QMargins margins = lytDebtReduction->layout()->contentsMargins();
    const int room = scrDebtReduction->viewport()->width() - margins.left() - margins.right();
    if (!lblWarnings->isHidden()) {
        // The strip's height is set here from the page's width. A height that follows the width
        // (a wrapped label's own) makes the page as tall as at its narrowest, pushing the charts
        // below the window; the label asks for it again with every new text.
        QSizePolicy policy = lblWarnings->sizePolicy();
        policy.setHeightForWidth(false);
        lblWarnings->setSizePolicy(policy);
        lblWarnings->setFixedHeight(lblWarnings->heightForWidth(room));
    }
    int base = 0;
    for (int w : kColumnWidths) base += w;
    const int lines = kColumnCount - 1;  // a pixel between neighbouring columns
    const int target = std::min(room - lines, int(base * kMostTableScale));
    // What each label needs to show its whole text: the text and whatever its frame, margins and
    // padding take from its width.
    auto needed = [](QLabel* label) {
        label->ensurePolished();
        // Measured in the label's own font, not one shrunk for a narrower column before.
        const QVariant base = label->property(kBaseFont);
        const QFontMetrics metrics(base.isValid() ? base.value<QFont>() : label->font());
        return metrics.horizontalAdvance(label->text()) + label->width() - label->contentsRect().width();
    };
    int need[kColumnCount] = {};
    for (const TFigureCell& cell : FFigureCells)
        if (cell.First == cell.Last) need[cell.First] = std::max(need[cell.First], needed(cell.Label));
    // The columns in proportion to their default widths; when that leaves a text too narrow a
    // column, each column gets what its texts need and a share of the room left over. Rounded
    // down: the table never asks for more than the room.
    int widths[kColumnCount];
    int proportional = 0, needs = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        widths[c] = std::max(need[c], int(qint64(kColumnWidths[c]) * target / base));
        proportional += widths[c];
        needs += need[c];
    }
    if (proportional > target)
        for (int c = 0; c < kColumnCount; ++c)
            widths[c] = need[c] + int(qint64(kColumnWidths[c]) * std::max(0, target - needs) / base);
    for (const TFigureCell& cell : FFigureCells) {
        if (cell.First == cell.Last) continue;
        int spanned = cell.Last - cell.First;
        for (int c = cell.First; c <= cell.Last; ++c) spanned += widths[c];
        widths[cell.First] += std::max(0, needed(cell.Label) - spanned);
    }
    int total = lines;
    for (int w : widths) total += w;
    for (const TFigureCell& cell : FFigureCells) {
        int width = cell.Last - cell.First;
        for (int c = cell.First; c <= cell.Last; ++c) width += widths[c];
        cell.Label->setFixedWidth(width);
        // Only what the widest table still cannot hold is shrunk to fit.
        FitText(cell.Label);
    }
    // A spacer takes no spacing after it: the pixel between the columns is its own.
    FHeaderIndent->changeSize(widths[0] + 1, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    for (QWidget* row : FFigureRows) {
        row->layout()->invalidate();
        row->setFixedWidth(total);
    }
    if (lytPledge) lytPledge->setMaximumWidth(std::max(total, lytPledge->minimumSizeHint().width()));
}

TfDebtReduction::~TfDebtReduction() = default;

void TfDebtReduction::UpdateDataLabels() {
    // Minimum payments first, then the Kelvo plan: the developer panel's log shows them in that
    // order, as if its two buttons had been pressed.
    ShowTexts(FResults.Refresh(TAppinfo::GetMinPmtAllowed()));
    SyncPledgeSlider();
}

void TfDebtReduction::ShowCurrentResults() {
    ShowTexts(FResults.Current(TAppinfo::GetMinPmtAllowed()));
    SyncPledgeSlider();
}

void TfDebtReduction::SyncPledgeSlider() {
    FSettleTimer.stop();
    FTried = false;
    const double floor = TAppinfo::GetMinPmtAllowed();
    if (!FPreview.IsLoaded() || FPreviewWrites != FEngine.ResultWrites() ||
        FPreview.MinPmtAllowed() != floor) {
        FPreview.Clear();
        try {
            FPreview.Load(FEngine.Connection(), floor);
        } catch (const EEngineError&) {
            // The refresh has said what is wrong with the plan; the slider waits for a good one.
        }
        FPreviewWrites = FEngine.ResultWrites();
    }
    const bool usable = FPreview.IsLoaded() && FTexts.Debts > 0;
    sldPledge->setEnabled(usable);
    lblWhatMore->setVisible(usable);
    if (!usable) return;
    sldPledge->SetMaximumPledge(FPreview.OneMonthPayoffPledge());
    sldPledge->SetPledge(FPreview.StoredPledge());
    lblPledgeAmount->setText(PledgeText(FPreview.StoredPledge()));
    lblPledgeAmount->setAccessibleDescription(lblPledgeAmount->text());
    sldPledge->setAccessibleDescription(QStringLiteral("Debt-free date %1").arg(FTexts.KelvoDebtFreeDate));
    ShowWhatMore(FPreview.StoredPledge());
}

void TfDebtReduction::TryPledge(double pledge) {
    if (!FPreview.IsLoaded()) return;
    FTried = true;
    ShowTexts(FPreview.Texts(pledge));
    lblPledgeAmount->setText(PledgeText(pledge));
    lblPledgeAmount->setAccessibleDescription(lblPledgeAmount->text());
    ShowWhatMore(pledge);
    emit PledgeTried(QString::number(pledge, 'f', 0));
}

void TfDebtReduction::ShowWhatMore(double pledge) {
    // "November 2026" as "Nov 2026": three dates and savings on one line of a small window.
    static const QRegularExpression monthYear(QStringLiteral("^([A-Za-z]{3})[A-Za-z]* (\\d{4})$"));
    QStringList steps;
    for (double more : kMoreSteps) {
        const TDashboardTexts t = FPreview.Texts(pledge + more);
        QString date = t.KelvoDebtFreeDate;
        date.replace(monthYear, QStringLiteral("\\1 \\2"));
        // Nothing is saved against a minimum schedule that never ends: the date alone then.
        steps << (t.SavingsShown ? QStringLiteral("+%1: %2, %3 saved").arg(PledgeText(more), date, t.InterestSaved)
                                 : QStringLiteral("+%1: %2").arg(PledgeText(more), date));
    }
    lblWhatMore->setText(QStringLiteral("What would more do? ") + steps.join(QStringLiteral("  \u00B7  ")));
    lblWhatMore->setAccessibleDescription(lblWhatMore->text());
    // While the pledge moves the line only widens: a page whose width followed the line's
    // every step would lay out and redraw both charts at each step of a drag.
    const int width = lblWhatMore->sizeHint().width();
    lblWhatMore->setMinimumWidth(FTried ? std::max(width, lblWhatMore->minimumWidth()) : width);
}

void TfDebtReduction::SettlePledge() {
    FSettleTimer.stop();
    if (!FTried) return;
    FTried = false;
    const double pledge = sldPledge->Pledge();
    // Heard once the change has settled, not at every step of a drag.
    sldPledge->setAccessibleDescription(QStringLiteral("Debt-free date %1").arg(FTexts.KelvoDebtFreeDate));
    QAccessibleValueChangeEvent settled(sldPledge, pledge);
    QAccessible::updateAccessibility(&settled);
    if (pledge == FPreview.StoredPledge()) {
        // Back where it was: nothing to store; the plan settings show the stored pledge again.
        emit PledgeTried(QString::number(pledge, 'f', 0));
        return;
    }
    // Stored by the plan settings as a typed pledge; the refresh that follows writes the results
    // and puts the slider on the stored plan.
    emit PledgeMoneyChosen(QString::number(pledge, 'f', 0));
}

void TfDebtReduction::ShowTexts(const TDashboardTexts& t) {
    FTexts = t;
    // Each label with the text it shows.
    const std::pair<QLabel*, QString TDashboardTexts::*> shown[] = {
        {lblR2C2, &TDashboardTexts::MinPmtDebts},      {lblR2C3, &TDashboardTexts::MinPmtDebt},
        {lblR2C4, &TDashboardTexts::MinPmtInterest},   {lblR2C5, &TDashboardTexts::MinPmtMonths},
        {lblR2C6, &TDashboardTexts::MinPmtDebtFreeDate}, {lblR3C2, &TDashboardTexts::KelvoDebts},
        {lblR3C3, &TDashboardTexts::KelvoDebt},        {lblR3C4, &TDashboardTexts::KelvoInterest},
        {lblR3C5, &TDashboardTexts::KelvoMonths},      {lblR3C6, &TDashboardTexts::KelvoDebtFreeDate},
        {lblR4C4, &TDashboardTexts::InterestSaved},    {lblR4C5, &TDashboardTexts::MonthsSaved},
        {lblR4C6, &TDashboardTexts::TimeSaved},        {lblSavingsInterest, &TDashboardTexts::InterestSavedBadge},
        {lblSavingsMonths, &TDashboardTexts::TimeSavedBadge}};
    for (const auto& [label, field] : shown) {
        const QString& text = t.*field;
        label->setText(text);
        // The value, for screen readers that read the name we gave the figure.
        label->setAccessibleDescription(text);
    }
    // The table's cells are fitted by FitFigureTable below, once their columns are sized.
    FitText(lblSavingsInterest);
    FitText(lblSavingsMonths);
    DonutChart->SetValues({t.DonutDebt, t.DonutSavings, t.DonutInterest}, t.ChartsNote);
    BarChartInterest->SetValues({t.BarInterestMinPmt, t.BarInterestKelvo}, t.ChartsNote);
    BarChart->SetValues({t.BarMonthsMinPmt, t.BarMonthsKelvo}, t.ChartsNote);
    lblWarnings->setText(t.Warnings.join('\n'));
    lblWarnings->setAccessibleDescription(lblWarnings->text());
    lblWarnings->setVisible(!t.Warnings.isEmpty());
    FitFigureTable();
}

void TfDebtReduction::MakeThemeAdjustments() {
    const bool dark = TAppinfo::ThemeStyle != 0;
    const QColor background = dark ? kDarkBackground : QColor(Qt::white);
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    DonutChart->SetBackground(background);
    BarChartInterest->SetTheme(background, text);
    BarChart->SetTheme(background, text);
}

void TfDebtReduction::SetDebtFreeDateHover(bool hover) {
    QFont font = lblDebtFreeDate->font();
    font.setUnderline(hover);
    lblDebtFreeDate->setFont(font);
    if (hover)
        lblDebtFreeDate->setCursor(Qt::PointingHandCursor);
    else
        lblDebtFreeDate->unsetCursor();
}

bool TfDebtReduction::eventFilter(QObject* watched, QEvent* event) {
    if (scrDebtReduction && watched == scrDebtReduction->viewport() && event->type() == QEvent::Resize)
        FitFigureTable();
    if (watched == btnCompare && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            btnCompare->click();
            return true;
        }
    }
    if (watched == lblDebtFreeDate) {
        switch (event->type()) {
            case QEvent::Enter:
                SetDebtFreeDateHover(true);
                break;
            case QEvent::Leave:
                SetDebtFreeDateHover(false);
                break;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                    lblDebtFreeDate->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                    RunGuarded([this] { lblDebtFreeDateClick(); });
                    return true;
                }
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                    RunGuarded([this] { lblDebtFreeDateClick(); });
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfDebtReduction::lblDebtFreeDateClick() {
    int maxMonths = 0;
    QDate start;
    {
        TBusyCursor busy;
        maxMonths = FEngine.KelvoMonthsNoPledgeMoney() - 1;
        start = FEngine.KelvoStartDate();
    }
    int months = 0;
    {
        auto dialog = std::make_unique<TfGoalpost>(window());
        dialog->InitializeGoalpost(maxMonths, start);
        if (dialog->exec() != QDialog::Accepted) return;
        months = dialog->ChosenMonths();
    }
    double pledge = 0;
    {
        TBusyCursor busy;
        pledge = FEngine.Goalpost(months).PledgeMoney;
    }
    emit GoalpostFound(months, pledge);
    // The plan settings store the pledge and, with this tab shown, refresh the dashboard. A
    // pledge the plan already has changes nothing there, so no refresh would follow and the
    // Kelvo table would keep the search's schedule (paid from month 1 even for a deferred plan):
    // then the dashboard refreshes itself.
    const bool samePledge = StoredPledgeMoney() == pledge;
    emit PledgeMoneyChosen(QString::number(pledge, 'f', 0));
    if (samePledge) UpdateDataLabels();
}

double TfDebtReduction::StoredPledgeMoney() {
    TSqlQuery query(FEngine.Connection());
    query.SetSQL(QStringLiteral("SELECT PledgeMoney FROM Plan WHERE RowID = 1;"));
    query.Open();
    return query.Eof() ? 0 : query.FieldAsFloat(QStringLiteral("PledgeMoney"));
}

void TfDebtReduction::btnCompareClick() {
    TStrategyComparison comparison;
    {
        TBusyCursor busy;
        TPaymentPlan plan;
        LoadPaymentPlan(FEngine.Connection(), plan, TOrderChoice::ocPriority);
        comparison = CompareStrategies(plan, TAppinfo::GetMinPmtAllowed());
    }
    QString chosen;
    {
        auto dialog = std::make_unique<TfCompare>(comparison, window());
        if (dialog->exec() != QDialog::Accepted) return;
        chosen = dialog->ChosenStrategy();
    }
    if (!chosen.isEmpty()) emit StrategyChosen(chosen);
}

void TfDebtReduction::SaveDonutChartAsImage() {
    const QColor previous = DonutChart->Background();
    DonutChart->SetBackground(Qt::white);
    const QString path = QDir(TAppinfo::GetDataFolder()).filePath(QStringLiteral("DonutChart.png"));
    const bool saved = DonutChart->Picture().save(path, "PNG");
    DonutChart->SetBackground(previous);
    emit Logged(QStringLiteral("fDebtReduction --> ") +
                (saved ? QStringLiteral("Donut chart saved as ") + QDir::toNativeSeparators(path)
                       : QStringLiteral("Donut chart could not be saved as ") +
                             QDir::toNativeSeparators(path)));
}
