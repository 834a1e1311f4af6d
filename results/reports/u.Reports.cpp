#include "u.Reports.h"

#include "u.KTCalcs.h"
#include "u.ReportTitle.h"
#include "u.Sql.h"

#include <QHash>
#include <QSet>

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

// The title fields of the payoff summary and monthly reports, from the working Plan row.
QHash<QString, QString> TitleTexts(TSqlConnection& connection, TReportKind kind) {
    const TReportTitle title(ReadReportTitleData(connection));
    return {{QStringLiteral("rtTitle"), ReportNameLead(ReportCaption(kind)) + title.PlanName()},
            {QStringLiteral("rtStartMonth"), title.StartMonth()},
            {QStringLiteral("rtStrategy"), title.Strategy()},
            {QStringLiteral("rtPledgeMoney"), PledgeMoneyText(title.PledgeMoney())}};
}

double GetTotalBalance(TSqlConnection& connection) {
    TSqlQuery qrySumBalance(connection);
    qrySumBalance.SetSQL(QStringLiteral("SELECT SUM(Balance) as TotalBalance FROM Debts"));
    qrySumBalance.Open();
    if (qrySumBalance.Eof() || qrySumBalance.FieldCount() == 0 || qrySumBalance.FieldIsNull(QStringLiteral("TotalBalance")))
        return 0;
    return qrySumBalance.FieldAsFloat(QStringLiteral("TotalBalance"));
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
    const TReportTitle title(ReadReportTitleData(connection));
    return {title.PlanName(), title.StartMonth(), title.Strategy(), PledgeMoneyText(title.PledgeMoney())};
}

rpt::TDocument PreparePayoffSummary(TSqlConnection& connection, const rpt::TContext& context) {
    QHash<QString, QString> texts = TitleTexts(connection, TReportKind::PayoffSummary);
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
        texts.insert({{QStringLiteral("rsMPMoney"), money(B)},
                      {QStringLiteral("rsKTMoney"), money(B)},
                      {QStringLiteral("rsMPInterest"), money(Im)},
                      {QStringLiteral("rsKTInterest"), money(Ik)},
                      {QStringLiteral("rsYSInterest"), money(Im - Ik)},
                      {QStringLiteral("rsYSMoney"), money(Im - Ik)},
                      {QStringLiteral("rsMPTime"), YearsMonthsText(Mm)},
                      {QStringLiteral("rsKTTime"), YearsMonthsText(Mk)},
                      {QStringLiteral("rsYSTime"), YearsMonthsText(Mm - Mk)},
                      {QStringLiteral("rsTotalPaidMP"), money(B + Im)},
                      {QStringLiteral("rsTotalPaidKT"), money(B + Ik)}});
    }
    qry.Close();
    const rpt::TDataset data = ReadDataset(connection, QStringLiteral("SELECT * FROM view_PayoffSummary"));
    return PrepareLayout(QStringLiteral("summary"), &data, context, texts);
}

rpt::TDocument PrepareCrossTab(TSqlConnection& connection, TReportKind kind, const rpt::TContext& context) {
    const TKindInfo& info = Info(kind);
    if (!info.View) throw std::invalid_argument("not a monthly report");
    const QHash<QString, QString> texts = TitleTexts(connection, kind);
    const double fontSize = GetMemoFontSize(GetTotalBalance(connection));
    const rpt::TDataset data = ReadDataset(connection, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(info.View)));
    return PrepareLayout(QStringLiteral("crosstab"), &data, context, texts, fontSize);
}

rpt::TDocument PrepareWorksheet(const rpt::TContext& context) {
    return PrepareLayout(QStringLiteral("worksheet"), nullptr, context, {});
}
