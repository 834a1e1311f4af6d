#include "u.Reports.h"

#include "u.DashboardTexts.h"
#include "u.DebtReduction.h"
#include "u.KTCalcs.h"
#include "u.PaymentPlan.h"
#include "u.ReportTitle.h"
#include "u.Sql.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

struct TKindInfo {
    TReportKind Kind;
    const char* Name;
    const char* Caption;
    const char* View;  // the cross-tab view of the monthly reports
};

constexpr TKindInfo kKinds[] = {
    {TReportKind::Savings, "savings", "Payoff Savings Report", nullptr},
    {TReportKind::PayoffSummary, "summary", "Payoff Summary Report", nullptr},
    {TReportKind::MonthlyPayment, "payment", "Monthly Payment Report", "viewKTPaymentCrossTab"},
    {TReportKind::MonthlyBalance, "balance", "Monthly Balance Report", "viewKTBalanceCrossTab"},
    {TReportKind::MonthlyInterest, "interest", "Monthly Interest Report", "viewKTInterestCrossTab"},
    {TReportKind::Worksheet, "worksheet", "Data Entry Worksheet", nullptr},
};

const TKindInfo& Info(TReportKind kind) {
    for (const TKindInfo& k : kKinds)
        if (k.Kind == kind) return k;
    return kKinds[0];
}

rpt::TDataset ReadDataset(TSqlConnection& connection, const QString& sql) {
    TSqlQuery q(connection);
    q.SetSQL(sql);
    q.Open();
    rpt::TDataset data;
    for (int i = 0; i < q.FieldCount(); ++i) data.Columns << q.FieldName(i);
    for (; !q.Eof(); q.Next()) {
        QVariantList row;
        row.reserve(data.Columns.size());
        for (int i = 0; i < data.Columns.size(); ++i) row << q.FieldValue(i);
        data.Rows.push_back(std::move(row));
    }
    return data;
}

// The title fields of a report: its name with the plan's, and the plan settings.
QHash<QString, QString> TitleTexts(const TPlanTexts& plan, TReportKind kind) {
    return {{QStringLiteral("rtTitle"), ReportNameLead(ReportCaption(kind)) + plan.PlanName},
            {QStringLiteral("rtStartMonth"), plan.StartMonth},
            {QStringLiteral("rtStrategy"), plan.Strategy},
            {QStringLiteral("rtPledgeMoney"), plan.PledgeMoney}};
}

int GetMemoFontSize(double totalBalance) { return totalBalance >= 1000000 ? 8 : 10; }

bool IsMonthAmountMemo(const QString& name) {
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* m : {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"})
            set << QStringLiteral("md") + QLatin1String(m) << QStringLiteral("gf") + QLatin1String(m);
        return set;
    }();
    return names.contains(name.toLower());
}

rpt::TDocument PrepareLayout(const QString& layoutName, const rpt::TDataset* data, const rpt::TContext& context,
                             const QHash<QString, QString>& texts, std::optional<double> monthFontSize = std::nullopt) {
    return rpt::Prepare(rpt::LoadLayout(layoutName), data, context, [&](rpt::TObject& o) {
        if (monthFontSize && IsMonthAmountMemo(o.Name)) o.Font.Size = *monthFontSize;
        const auto text = texts.constFind(o.Name);
        if (text != texts.constEnd()) o.Text = *text;
    });
}

}  // namespace

QString ReportCaption(TReportKind kind) { return QString::fromLatin1(Info(kind).Caption); }

std::optional<TReportKind> ReportKindFromName(const QString& name) {
    for (const TKindInfo& k : kKinds)
        if (name == QLatin1String(k.Name)) return k.Kind;
    return std::nullopt;
}

QString ReportNameLead(const QString& caption) { return QStringLiteral("  ") + caption.trimmed() + QStringLiteral(": "); }

TPlanTexts ReadPlanTexts(TSqlConnection& connection) {
    const TReportTitleData title = ReadReportTitleData(connection);
    return {title.PlanName, QLocale::c().toString(title.StartDate, QStringLiteral("MMMM yyyy")), title.Strategy,
            PledgeMoneyText(title.PledgeMoney)};
}

namespace {

// The warning lines of a plan that never ends, as the dashboard's strip shows them, on the
// strip's yellow; nothing at all for a plan that ends.
// The lines a text takes in a box of this width, each of its lines wrapped at words (reckoned
// with a little room to spare, as a wrap never fills a line to its end).
int WrappedLines(const QString& text, const rpt::TFont& font, double width) {
    int lines = 0;
    for (const QString& line : text.split('\n'))
        lines += std::max(1, int(std::ceil(rpt::TextWidth(line, font) / (0.92 * width))));
    return lines;
}

double LineHeight(const rpt::TFont& font) { return font.Size * 96 / 72 * 1.25; }

// The warning lines on the strip's yellow, the font made smaller (down to 5 pt) until every
// line fits the box: a long list of debts is never cut off.
void ShowWarnings(rpt::TObject& o, const QStringList& warnings) {
    o.Text = warnings.join('\n');
    if (warnings.isEmpty()) return;
    o.Fill = 0xFFFFF4CE;
    const double width = o.Box.width() - 2 * rpt::kGapX, height = o.Box.height() - 2 * rpt::kGapY;
    while (o.Font.Size > 5 && WrappedLines(o.Text, o.Font, width) * LineHeight(o.Font) > height)
        o.Font.Size -= 0.5;
}

// A plan that ends prints no warning box at all: its pages stay as they were.
void DropWarningsWhenNone(rpt::TLayout& layout, const QString& name, const QStringList& warnings) {
    if (!warnings.isEmpty()) return;
    for (rpt::TBand& band : layout.Bands)
        std::erase_if(band.Objects, [&](const rpt::TObject& o) { return o.Name == name; });
}

}  // namespace

rpt::TDocument PreparePayoffSummary(TSqlConnection& connection, const rpt::TContext& context) {
    QHash<QString, QString> texts = TitleTexts(ReadPlanTexts(connection), TReportKind::PayoffSummary);
    // Which figures mean what their headings say is the dashboard's decision, taken once.
    const TDashboardTexts dashboard = MakeDashboardTexts(connection);
    const bool figuresMin = HasFigures(dashboard.EndMinPmt), figuresKelvo = HasFigures(dashboard.EndKelvo);
    // The comparison at the end: read once per document, the data do not change meanwhile.
    TSqlQuery qry(connection);
    qry.SetSQL(QStringLiteral("SELECT SUM(Balance), SUM(minInterestPaid), SUM(ktInterestPaid), MAX(MinMonths), "
                              "MAX(ktMonths) FROM view_PayoffSummary"));
    qry.Open();
    if (!qry.Eof()) {
        const auto f = [&](int i) { return qry.FieldValue(i).isNull() ? 0.0 : qry.FieldValue(i).toDouble(); };
        const auto m = [&](int i) { return qry.FieldValue(i).isNull() ? 0 : qry.FieldValue(i).toInt(); };
        const double B = f(0), Im = f(1), Ik = f(2);
        const int Mm = m(3), Mk = m(4);
        const auto money = [](double v) { return rpt::FormatNumber(v, 2); };
        const QString none = kNoFigureText;
        const bool saved = dashboard.SavingsShown;
        texts.insert({{QStringLiteral("rsMPMoney"), money(B)},
                      {QStringLiteral("rsKTMoney"), money(B)},
                      {QStringLiteral("rsMPInterest"), figuresMin ? money(Im) : none},
                      {QStringLiteral("rsKTInterest"), figuresKelvo ? money(Ik) : none},
                      {QStringLiteral("rsYSInterest"), saved ? money(Im - Ik) : none},
                      {QStringLiteral("rsYSMoney"), saved ? money(Im - Ik) : none},
                      // Stopped at its limit, a schedule has no time to pay off, even where its
                      // other figures (and the time saved, at least) stand.
                      {QStringLiteral("rsMPTime"), dashboard.EndMinPmt == TScheduleEnd::PaidOff ? YearsMonthsText(Mm) : kNotPaidOffText},
                      {QStringLiteral("rsKTTime"), dashboard.EndKelvo == TScheduleEnd::PaidOff ? YearsMonthsText(Mk) : kNotPaidOffText},
                      {QStringLiteral("rsYSTime"), saved ? YearsMonthsText(Mm - Mk) : none},
                      {QStringLiteral("rsTotalPaidMP"), figuresMin ? money(B + Im) : none},
                      {QStringLiteral("rsTotalPaidKT"), figuresKelvo ? money(B + Ik) : none}});
        if (!figuresKelvo) texts.insert(QStringLiteral("Memo3"), kNotPaidOffText);
    }
    qry.Close();
    rpt::TDataset data = ReadDataset(connection, QStringLiteral("SELECT * FROM view_PayoffSummary"));
    // A debt the Kelvo plan never pays off has interest counted only up to where it was stopped.
    const int interestColumn = data.Column(QStringLiteral("ktInterestPaid"));
    const int monthsColumn = data.Column(QStringLiteral("ktMonths"));
    if (!figuresKelvo && interestColumn >= 0 && monthsColumn >= 0)
        for (QVariantList& row : data.Rows)
            if (row.value(monthsColumn).toInt() >= kMaxKelvoMonths) row[interestColumn] = kNotPaidOffText;
    rpt::TLayout layout = rpt::LoadLayout(QStringLiteral("summary"));
    DropWarningsWhenNone(layout, QStringLiteral("rsWarnings"), dashboard.Warnings);
    return rpt::Prepare(layout, &data, context, [&](rpt::TObject& o) {
        if (o.Name == QLatin1String("rsWarnings")) return ShowWarnings(o, dashboard.Warnings);
        const auto text = texts.constFind(o.Name);
        if (text != texts.constEnd()) o.Text = *text;
    });
}

rpt::TDocument PrepareCrossTab(TSqlConnection& connection, TReportKind kind, const rpt::TContext& context) {
    const TKindInfo& info = Info(kind);
    if (!info.View) throw std::invalid_argument("not a monthly report");
    const QHash<QString, QString> texts = TitleTexts(ReadPlanTexts(connection), kind);
    const double fontSize = GetMemoFontSize(TDebtReduction(connection).TotalDebt());
    const rpt::TDataset data = ReadDataset(connection, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(info.View)));
    return PrepareLayout(QStringLiteral("crosstab"), &data, context, texts, fontSize);
}

rpt::TDocument PrepareWorksheet(const rpt::TContext& context) {
    return PrepareLayout(QStringLiteral("worksheet"), nullptr, context, {});
}

namespace {

// The savings page's cells by their names in the layout, with the dashboard text each shows.
struct TSavingsCell {
    const char* Name;
    QString TDashboardTexts::*Text;
};
constexpr TSavingsCell kSavingsCells[] = {
    {"R2C2", &TDashboardTexts::MinPmtDebts},  {"R2C3", &TDashboardTexts::MinPmtDebt},
    {"R2C4", &TDashboardTexts::MinPmtInterest}, {"R2C5", &TDashboardTexts::MinPmtMonths},
    {"R2C6", &TDashboardTexts::MinPmtDebtFreeDate}, {"R3C2", &TDashboardTexts::KelvoDebts},
    {"R3C3", &TDashboardTexts::KelvoDebt},    {"R3C4", &TDashboardTexts::KelvoInterest},
    {"R3C5", &TDashboardTexts::KelvoMonths},  {"R3C6", &TDashboardTexts::KelvoDebtFreeDate},
    {"R4C4", &TDashboardTexts::InterestSaved}, {"R4C5", &TDashboardTexts::MonthsSaved},
    {"R4C6", &TDashboardTexts::TimeSaved}};

void SetBars(rpt::TObject* chart, const QString& title, double minimum, double kelvo) {
    if (!chart) return;
    chart->ChartData = {title, {QStringLiteral("Min Pmt"), QStringLiteral("Kelvo")}, {minimum, kelvo}, {0xFFA9A9A9, 0xFF3E7AA7}};
}

}  // namespace

rpt::TDocument PrepareSavings(const TDashboardTexts& dashboard, const TPlanTexts& plan, const rpt::TContext& context) {
    rpt::TLayout layout = rpt::LoadLayout(QStringLiteral("savings"));
    DropWarningsWhenNone(layout, QStringLiteral("Warnings"), dashboard.Warnings);
    // Before the document: the charts' data and the donut's hole.
    // The charts of the page show the whole amounts its texts show.
    // Values the dashboard leaves out (kNotDrawn) stay out here too.
    const auto whole = [](double v) { return IsDrawn(v) ? std::round(v) : v; };
    SetBars(layout.FindObject(QStringLiteral("Chart2")), QStringLiteral("Interest"), whole(dashboard.BarInterestMinPmt),
            whole(dashboard.BarInterestKelvo));
    SetBars(layout.FindObject(QStringLiteral("Chart3")), QStringLiteral("Months"), dashboard.BarMonthsMinPmt,
            dashboard.BarMonthsKelvo);
    if (rpt::TObject* donut = layout.FindObject(QStringLiteral("Chart1"))) {
        donut->ChartData = {QString(),
                            {QStringLiteral("Debt"), QStringLiteral("Savings"), QStringLiteral("Interest")},
                            {std::round(dashboard.TotalDebt), whole(dashboard.DonutSavings), whole(dashboard.DonutInterest)},
                            {0xFFB22222, 0xFF2E8B57, 0xFF3E7AA7}};
        donut->Fill = 0xFFFFFFFF;
        donut->Box.setWidth(donut->Box.height());
        if (rpt::TObject* hole = layout.FindObject(QStringLiteral("DonutHole"))) {
            hole->Fill = 0xFFFFFFFF;
            const double side = 0.4 * donut->Box.width();
            hole->Box = QRectF(donut->Box.left() + (donut->Box.width() - side) / 2,
                               donut->Box.top() + (donut->Box.height() - side) / 2, side, side);
        }
    }

    QHash<QString, QString> texts = TitleTexts(plan, TReportKind::Savings);
    texts.insert(QStringLiteral("SavingsInterest"), dashboard.InterestSavedBadge);
    texts.insert(QStringLiteral("SavingsMonths"), dashboard.TimeSavedBadge);
    for (const TSavingsCell& cell : kSavingsCells) texts.insert(QLatin1String(cell.Name), dashboard.*cell.Text);
    return rpt::Prepare(layout, nullptr, context, [&](rpt::TObject& o) {
        if (o.Kind != rpt::TKind::Text) return;
        if (o.Name == QLatin1String("Warnings")) return ShowWarnings(o, dashboard.Warnings);
        const auto text = texts.constFind(o.Name);
        if (text != texts.constEnd()) o.Text = *text;
    });
}

rpt::TDocument PrepareReport(TReportKind kind, TSqlConnection& connection, const rpt::TContext& context) {
    switch (kind) {
        case TReportKind::Savings:
            return PrepareSavings(MakeDashboardTexts(connection), ReadPlanTexts(connection), context);
        case TReportKind::PayoffSummary:
            return PreparePayoffSummary(connection, context);
        case TReportKind::Worksheet:
            return PrepareWorksheet(context);
        default:
            return PrepareCrossTab(connection, kind, context);
    }
}
