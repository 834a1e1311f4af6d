#include "f.Compare.h"

#include "u.AppInfo.h"
#include "u.DashboardTexts.h"
#include "u.GetHelp.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st".
QString Ordinal(int n) {
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : last == 1                      ? "st"
                         : last == 2                      ? "nd"
                         : last == 3                      ? "rd"
                                                          : "th";
    return QString::number(n) + QLatin1String(suffix);
}

QString Money(double value) { return WholeNumberText(value); }

QString StrategyCaption(const TStrategyResult& r) {
    QString caption = r.Strategy == QLatin1String("Custom") ? QStringLiteral("Your own order")
                                                            : r.Strategy;
    if (r.Current) caption += QStringLiteral(" (your plan)");
    return caption;
}

QTableWidget* ReadOnlyTable(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setTabKeyNavigation(false);  // Tab moves on to the next control
    table->setWordWrap(true);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setHighlightSections(false);
    return table;
}

void SetCell(QTableWidget* table, int row, int column, const QString& text, bool bold = false,
             Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    table->setItem(row, column, item);
}

// The icon in one colour, its shape kept: a dark icon made visible on a dark button.
QIcon Recoloured(const QIcon& icon, const QSize& size, const QColor& color) {
    QPixmap pixmap = icon.pixmap(size);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return QIcon(pixmap);
}

// When the n-th debt of that creditor is paid off under one strategy, and which debt it is to
// go ("Jul 2025 (1st)"); debts paid off in the same month share their place.
QString PayoffText(const std::vector<TDebtPayoff>& debts, const QString& creditor, int nth) {
    int seen = 0;
    for (const TDebtPayoff& d : debts) {
        if (d.CreditorName != creditor || seen++ != nth) continue;
        if (!d.PayoffDate) break;
        int place = 1;
        for (const TDebtPayoff& other : debts)
            if (other.PayoffDate && *other.PayoffDate < *d.PayoffDate) ++place;
        return QStringLiteral("%1 (%2)").arg(
            DateText(*d.PayoffDate, QStringLiteral("MMM yyyy")), Ordinal(place));
    }
    return kNotPaidOffText;
}

// Rows and columns sized to their text, and the whole table no taller than it needs to be.
void FitTable(QTableWidget* table) {
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
    table->setMinimumHeight(std::min(height, 320));
    table->setMaximumHeight(height);
}

}  // namespace

TfCompare::TfCompare(const TStrategyComparison& comparison, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fCompare"));
    setWindowTitle(QStringLiteral("Compare strategies"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    lblExplain = new QLabel(
        QStringLiteral("The same debts, pledge and one-off payments, paid off in different orders. "
                       "Avalanche pays first the debts that cost the most interest; Snowball pays "
                       "first the debts that are quickest to clear, for early wins."),
        this);
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    lblExplain->setWordWrap(true);
    layout->addWidget(lblExplain);

    // One row per way of paying: what it costs and when it ends.
    sgStrategies = ReadOnlyTable(this, "sgStrategies", QStringLiteral("Strategies side by side"));
    const QStringList headings{QStringLiteral("Strategy"), QStringLiteral("Debt-free"),
                               QStringLiteral("Months"), QStringLiteral("Total interest"),
                               QStringLiteral("Interest saved")};
    sgStrategies->setColumnCount(int(headings.size()));
    sgStrategies->setHorizontalHeaderLabels(headings);
    sgStrategies->setRowCount(int(comparison.Rows.size()));
    for (int row = 0; row < int(comparison.Rows.size()); ++row) {
        const TStrategyResult& r = comparison.Rows[size_t(row)];
        const bool mark = r.Current;
        SetCell(sgStrategies, row, 0, StrategyCaption(r), mark, Qt::AlignLeft | Qt::AlignVCenter);
        // The hidden row header is what screen readers announce for the row.
        sgStrategies->setVerticalHeaderItem(row, new QTableWidgetItem(StrategyCaption(r)));
        // A strategy that never ends has no months or interest to weigh against the others.
        const bool figures = HasFigures(r.End);
        const QString none = QStringLiteral("\u2014");
        SetCell(sgStrategies, row, 1,
                r.DebtFreeDate ? DateText(*r.DebtFreeDate, QStringLiteral("MMMM yyyy"))
                               : figures ? kNotPaidOffText : kNeverPaidOffText,
                mark, Qt::AlignCenter);
        SetCell(sgStrategies, row, 2, figures ? QString::number(r.Months) : none, mark);
        SetCell(sgStrategies, row, 3, figures ? Money(r.Interest) : none, mark);
        SetCell(sgStrategies, row, 4, r.SavedShown ? Money(r.InterestSaved) : none, mark);
    }
    sgStrategies->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sgStrategies->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FitTable(sgStrategies);
    layout->addWidget(sgStrategies);

    lblSentence = new QLabel(comparison.Sentence, this);
    lblSentence->setObjectName(QStringLiteral("lblSentence"));
    lblSentence->setWordWrap(true);
    QFont bold = lblSentence->font();
    bold.setBold(true);
    lblSentence->setFont(bold);
    lblSentence->setAccessibleName(QStringLiteral("What the difference means"));
    lblSentence->setAccessibleDescription(comparison.Sentence);
    layout->addWidget(lblSentence);

    // One row per debt, one column per way of paying: the month that debt is gone, and which
    // debt it is to go under that strategy ("Jul 2025 (1st)").
    auto* monthsHeading = new QLabel(QStringLiteral("When each debt is paid off"), this);
    monthsHeading->setObjectName(QStringLiteral("lblPayoffMonths"));
    monthsHeading->setFont(bold);
    layout->addWidget(monthsHeading);
    sgPayoffMonths =
        ReadOnlyTable(this, "sgPayoffMonths", QStringLiteral("When each debt is paid off"));
    monthsHeading->setBuddy(sgPayoffMonths);
    QStringList monthHeadings{QStringLiteral("Debt")};
    for (const TStrategyResult& r : comparison.Rows) monthHeadings << StrategyCaption(r);
    sgPayoffMonths->setColumnCount(int(monthHeadings.size()));
    sgPayoffMonths->setHorizontalHeaderLabels(monthHeadings);
    // Debts listed in the plan's own payoff order (the order of the plan's strategy row).
    const TStrategyResult* own = nullptr;
    for (const TStrategyResult& r : comparison.Rows)
        if (r.Current) own = &r;
    if (!own) own = &comparison.Rows.front();
    const QStringList debts = [&] {
        QStringList names;
        for (const TDebtPayoff& d : own->Debts) names << d.CreditorName;
        return names;
    }();
    sgPayoffMonths->setRowCount(int(debts.size()));
    for (int row = 0; row < int(debts.size()); ++row) {
        SetCell(sgPayoffMonths, row, 0, debts[row], false, Qt::AlignLeft | Qt::AlignVCenter);
        sgPayoffMonths->setVerticalHeaderItem(row, new QTableWidgetItem(debts[row]));
        // Creditor names may repeat: this row is the n-th debt of its name.
        const int nth = int(debts.mid(0, row).count(debts[row]));
        for (int col = 0; col < int(comparison.Rows.size()); ++col) {
            const TStrategyResult& r = comparison.Rows[size_t(col)];
            SetCell(sgPayoffMonths, row, col + 1, PayoffText(r.Debts, debts[row], nth), r.Current,
                    Qt::AlignCenter);
        }
    }
    sgPayoffMonths->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sgPayoffMonths->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FitTable(sgPayoffMonths);
    layout->addWidget(sgPayoffMonths);

    auto* buttons = new QDialogButtonBox(this);
    btnUseAvalanche = buttons->addButton(QStringLiteral("Use &Avalanche"), QDialogButtonBox::ActionRole);
    btnUseAvalanche->setObjectName(QStringLiteral("btnUseAvalanche"));
    btnUseSnowball = buttons->addButton(QStringLiteral("Use &Snowball"), QDialogButtonBox::ActionRole);
    btnUseSnowball->setObjectName(QStringLiteral("btnUseSnowball"));
    btnHelp = buttons->addButton(QDialogButtonBox::Help);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnClose = buttons->addButton(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // The style's close icon is drawn dark: on the dark theme's buttons it takes the text colour.
    btnClose->ensurePolished();
    if (TAppinfo::ThemeStyle != 0 && !btnClose->icon().isNull())
        btnClose->setIcon(Recoloured(btnClose->icon(), btnClose->iconSize(), btnClose->palette().color(QPalette::ButtonText)));
    for (QPushButton* b : {btnUseAvalanche, btnUseSnowball, btnHelp}) b->setAutoDefault(false);
    btnClose->setDefault(true);
    const TStrategyResult* avalanche = comparison.Find(QStringLiteral("Avalanche"));
    const TStrategyResult* snowball = comparison.Find(QStringLiteral("Snowball"));
    btnUseAvalanche->setEnabled(avalanche && !avalanche->Current);
    btnUseSnowball->setEnabled(snowball && !snowball->Current);
    connect(btnUseAvalanche, &QPushButton::clicked, this,
            [this] { Choose(QStringLiteral("Avalanche")); });
    connect(btnUseSnowball, &QPushButton::clicked, this,
            [this] { Choose(QStringLiteral("Snowball")); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(std::max(sizeHint().width(), 760), sizeHint().height());
    btnClose->setFocus();  // the tables show no focus frame until the person tabs into them
}

void TfCompare::Choose(const QString& strategy) {
    FChosen = strategy;
    accept();
}

void TfCompare::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this);
        return;
    }
    QDialog::keyPressEvent(event);
}
