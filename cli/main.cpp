// kelvo-cli: the planner's figures and schedules for scripts and exports. It reads a plan
// database into memory and works only on that copy: the file itself is never written.
#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.CliHelp.h"
#include "u.CliOutput.h"
#include "u.Clock.h"
#include "u.DashboardTexts.h"
#include "u.DebtReduction.h"
#include "u.EngineOps.h"
#include "u.PlanResults.h"
#include "u.InstanceLock.h"
#include "u.PlanIO.h"
#include "u.ReportPainter.h"
#include "u.Reports.h"
#include "u.Sql.h"
#include "u.StrategyCompare.h"

#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace {

// A mistake in the command line: exit 2 with the usage text.
struct EUsage {
    // Printed after "kelvo-cli: " and flattened by OneLine in main, then followed by the full
    // usage text on stderr; the process exits with 2.
    QString message;
};
// Anything else that stops the command: exit 1 with one line.
struct EFailure {
    // Printed as the single line "kelvo-cli: message" on stderr with exit status 1 and no usage
    // text, so scripts can tell a bad plan or file from a bad command line.
    QString message;
};

// Writes the UTF-8 bytes straight to stdout, whatever the locale, and adds no newline: every
// caller appends its own '\n', except CSV output, whose rows already end their lines.
void Print(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
}

// Each error must fit on one stderr line. "\r\n" is replaced first so that a Windows line break
// becomes one space, not two. For example, "cannot read\r\nfile\n" becomes "cannot read file"
// after trimming.
QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace('\n', ' ');
    text.replace('\r', ' ');
    return text.trimmed();
}

// ---- command line ----

struct TArgs {
    // The first argument. ParseArgs accepts it only if FindCliCommand knows it, so the commands
    // below can compare it against their names.
    QString command;
    // Every argument not starting with "--", including "-h" or "-5". Only new-db takes one, and
    // Run rejects any for the other commands.
    QStringList positional;
    // Keyed by the full option name including its dashes, for example "--plan". Values stay raw
    // text until IntOption, AmountOption or the command checks them.
    std::map<QString, QString> options;

    // An absent option gives nullopt. "--out=" gives an empty string, which is a different case,
    // so callers that require a value must check both.
    std::optional<QString> Option(const QString& name) const {
        const auto it = options.find(name);
        if (it == options.end()) return std::nullopt;
        return it->second;
    }
};

// The options each command takes are those of its help table.
bool TakesOption(const TCliCommand& command, const QString& name) {
    // A linear scan of the command's help table, so an option is accepted exactly when the help
    // lists it for that command.
    for (const TCliOption& o : command.Options)
        if (o.Name == name) return true;
    return false;
}

// Example: ["schedule", "--plan", "3", "--kind=min"] gives command "schedule", no positionals, and
// options {"--plan": "3", "--kind": "min"}. Each option is checked against the command before any
// value is converted.
TArgs ParseArgs(const QStringList& args) {
    if (args.isEmpty()) throw EUsage{QStringLiteral("no command given")};
    TArgs parsed;
    parsed.command = args.front();
    const TCliCommand* known = FindCliCommand(parsed.command);
    if (!known) throw EUsage{QStringLiteral("unknown command \"%1\"").arg(parsed.command)};
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Anything without the leading "--" is collected rather than rejected here, because new-db
        // needs its FILE and Run reports the others.
        if (!a.startsWith(QLatin1String("--"))) {
            parsed.positional << a;
            continue;
        }
        QString name = a, value;
        const int eq = a.indexOf('=');
        // In the "--name=value" form the value may be empty. Without '=', the next argument is
        // always taken as the value, even if it begins with "--".
        if (eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
        } else {
            // An option in last place with no '=' has no value to take, so this is a usage error,
            // not an empty value.
            if (i + 1 >= args.size()) throw EUsage{QStringLiteral("%1 needs a value").arg(a)};
            value = args[++i];
        }
        if (!TakesOption(*known, name))
            throw EUsage{QStringLiteral("%1 does not take %2").arg(parsed.command, name)};
        // A repeated option is refused rather than letting the last one win, so "--plan 3 --plan
        // 4" never silently picks a plan.
        if (parsed.options.count(name)) throw EUsage{QStringLiteral("%1 given twice").arg(name)};
        parsed.options[name] = value;
    }
    return parsed;
}

// Required options only: a missing option and text that toInt cannot convert, such as "3.5" or
// "abc", are both usage errors. The range is left to the command, as Goalpost does for months.
int IntOption(const TArgs& args, const QString& name) {
    const auto text = args.Option(name);
    if (!text) throw EUsage{QStringLiteral("%1 is required").arg(name)};
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok) throw EUsage{QStringLiteral("%1 must be a whole number, not \"%2\"").arg(name, *text)};
    return value;
}

// Optional: absent gives nullopt so the caller chooses the default. Accepted values run from 0 to
// 1e12 inclusive, and non-finite results are refused. For example, "-5" and "1e13" both fail.
std::optional<double> AmountOption(const TArgs& args, const QString& name) {
    const auto text = args.Option(name);
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 1e12)
        throw EUsage{
            QStringLiteral("%1 must be an amount of 0 or more, not \"%2\"").arg(name, *text)};
    return value;
}

// ---- the database copy ----

// The planner's own database; only read, so its folder is not created.
QString DefaultDatabase() { return TAppinfo::DataFolderPath() + QStringLiteral("KelvoStd.db"); }

// Whether `file` is the database of a planner running for this user: it is the planner's own
// file and the planner's single-instance guard is held.
bool HeldByThePlanner(const QString& file) {
    // canonicalFilePath is empty for a file that does not exist, so without the planner's database
    // this is never true. Canonical paths let a relative path or a symlink to the same file match.
    const QString own = QFileInfo(DefaultDatabase()).canonicalFilePath();
    // The cheap path comparison runs first. The single-instance guard is queried only when the
    // file really is the planner's own.
    return !own.isEmpty() && QFileInfo(file).canonicalFilePath() == own && SingleInstanceHeld(KelvoMutexName);
}

// Copies the database file into the in-memory connection `memory`, reading the file only, and
// checks it the way the planner checks the file it opens.
void LoadCopy(const QString& file, TSqlConnection& memory) {
    // The existence and file-type checks run before the copy, so a mistyped path or a folder gets
    // its own message instead of an SQLite error.
    const QFileInfo info(file);
    const QString shown = info.absoluteFilePath();
    if (!info.exists()) throw EFailure{QStringLiteral("no such file: %1").arg(shown)};
    if (!info.isFile()) throw EFailure{QStringLiteral("not a file: %1").arg(shown)};
    try {
        // Reads the whole file into the in-memory connection. Every later statement, including
        // writes by the engine, touches only this copy.
        memory.OpenCopyOf(file);
    } catch (const ESqlError& e) {
        // A locked file is reported in two ways: the running planner is named when its own
        // database and guard match, and otherwise another program is blamed.
        if (e.InUse()) {
            if (HeldByThePlanner(shown))
                throw EFailure{
                    QStringLiteral("%1 is in use by the running planner; close the planner and try again")
                        .arg(shown)};
            throw EFailure{
                QStringLiteral("%1 is in use by another program; close that program and try again").arg(shown)};
        }
        if (e.NotADatabase())
            throw EFailure{QStringLiteral("%1 is not a plan database (%2)").arg(shown, e.Message())};
        throw EFailure{QStringLiteral("cannot read %1: %2").arg(shown, e.Message())};
    }
    // The copy is checked after it loads, because an SQLite file may open cleanly yet lack the
    // plan tables. An empty fault text means the file passes.
    const QString fault = TdmSQLite::PlanDatabaseFault(memory);
    if (!fault.isEmpty())
        throw EFailure{QStringLiteral("%1 is not a plan database (%2)").arg(shown, fault)};
}

// Opens saved plan `id` into the working tables as the planner's Open command does, then
// renumbers the debts 1..n in the order of the plan's strategy as its debts editor does.
void OpenSavedPlan(TSqlConnection& con, int id) {
    // Checking hist_Plan first turns a wrong id into "no such plan" instead of leaving empty
    // working tables for the commands to report on.
    TSqlQuery q(con);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM hist_Plan WHERE PlanId = :pid;"));
    q.Bind(":pid", id);
    q.Open();
    if (q.FieldAsInteger("n") == 0) throw EFailure{QStringLiteral("no such plan: %1").arg(id)};
    // The query is closed before it is reused with new SQL below.
    q.Close();

    TdmSQLite::CopyPlanFromHist(con, id);
    q.SetSQL(QStringLiteral("SELECT Strategy FROM Plan;"));
    q.Open();
    // With no row in Plan, OrderByForStrategy receives an empty strategy name instead of a field
    // read from an empty result.
    const QString orderBy = OrderByForStrategy(q.Eof() ? QString() : q.FieldAsString("Strategy"));
    q.Close();
    // Renumbering gives the debts priorities 1..n in the strategy's order, which is the order the
    // engine and the priority-ordered plan load follow.
    TdmSQLite::RenumberPriorities(con, orderBy);
}

// Column names and row values in query order, as JsonRows and CsvRows take them.
struct TQueryRows {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
};

// Column names are read before any row is stepped, so an empty result still yields a header for
// CSV and the column list for JSON.
TQueryRows ReadRows(TSqlConnection& con, const QString& sql) {
    TSqlQuery q(con);
    q.SetSQL(sql);
    q.Open();
    TQueryRows result;
    for (int i = 0; i < q.FieldCount(); ++i) result.columns << q.FieldName(i);
    for (; !q.Eof(); q.Next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(q.FieldCount()));
        for (int i = 0; i < q.FieldCount(); ++i) row.push_back(q.FieldValue(i));
        result.rows.push_back(std::move(row));
    }
    return result;
}

// An ISO date wrapped as a JSON string, for example "2026-03-15" in quotes.
QString DateJson(const QDate& date) {
    return JsonString(FormatISODate(date));
}

// ---- commands ----

int NewDb(const TArgs& args) {
    // Only new-db takes a positional argument, the file to create; no plan or database option
    // applies.
    if (args.positional.size() != 1) throw EUsage{QStringLiteral("new-db takes one FILE")};
    const QString file = args.positional.front();
    // The template database is a Qt resource built into the program, so new-db needs no installed
    // files.
    QFile resource(QStringLiteral(":/STARTUP_DB"));
    if (!resource.open(QIODevice::ReadOnly))
        throw EFailure{QStringLiteral("the built-in template database is missing")};
    const QByteArray bytes = resource.readAll();
    QFile out(file);
    // NewOnly makes the open fail if the file appears between the existence check and the open, so
    // an existing database is never overwritten. The second check only chooses the message.
    if (QFileInfo::exists(file) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(file))
            throw EFailure{
                QStringLiteral("%1 already exists").arg(QFileInfo(file).absoluteFilePath())};
        throw EFailure{QStringLiteral("cannot create %1: %2")
                           .arg(QFileInfo(file).absoluteFilePath(), out.errorString())};
    }
    // On a short write or a failed flush the partial file is closed and removed, so no truncated
    // database is left behind.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString error = out.errorString();
        out.close();
        out.remove();
        throw EFailure{
            QStringLiteral("cannot write %1: %2").arg(QFileInfo(file).absoluteFilePath(), error)};
    }
    return 0;
}

// Needs only the loaded copy, not an opened plan, which is why Run answers plans before
// OpenSavedPlan.
int Plans(TSqlConnection& con) {
    const TQueryRows plans =
        ReadRows(con, QStringLiteral("SELECT * FROM vPlanChooser ORDER BY PlanId;"));
    Print(JsonRows(plans.columns, plans.rows) + '\n');
    return 0;
}

QString EndName(TScheduleEnd end) {
    // Any value outside the three names, as well as NeverPaidOff itself, falls through to
    // "NeverPaidOff".
    switch (end) {
        case TScheduleEnd::PaidOff: return QStringLiteral("PaidOff");
        case TScheduleEnd::Capped: return QStringLiteral("Capped");
        case TScheduleEnd::NeverPaidOff: break;
    }
    return QStringLiteral("NeverPaidOff");
}

// A chart value the dashboard leaves out is null here.
QString ChartValueJson(double value) { return IsDrawn(value) ? NumberText(value) : QStringLiteral("null"); }

int Summary(TSqlConnection& con, double minPayment) {
    TEngineOps ops(con);
    TPlanResults results(ops);
    // What is a figure is decided where the dashboard's texts are made: a schedule that never
    // ends has no interest, months or date (null), and nothing is saved against it (null). A
    // minimum schedule stopped at its payment limit with shrinking debts keeps its figures: the
    // savings are at least those shown, as the warnings say.
    const TDashboardTexts& t = results.Current(minPayment);
    TDebtReduction dr(con);
    // The date figures below additionally require PaidOff. For example, a Capped minimum schedule
    // keeps its interest and months but gets a null debt-free date.
    const bool figuresMin = HasFigures(t.EndMinPmt), figuresKelvo = HasFigures(t.EndKelvo);
    const bool endsMin = t.EndMinPmt == TScheduleEnd::PaidOff, endsKelvo = t.EndKelvo == TScheduleEnd::PaidOff;
    // A month count of 0 marks an empty schedule, and it guards both dates.
    const int monthsMin = t.MonthsMinPmt, monthsKelvo = t.MonthsKelvo;
    // Inserted raw, so JSON gets the literal null rather than the string "null".
    const QString null = QStringLiteral("null");
    TJsonObject o;
    o.Add("DebtCount", dr.DebtCount())
        .AddRaw("TotalDebt", NumberText(dr.TotalDebt()))
        .AddRaw("InterestMinPmt", figuresMin ? NumberText(dr.InterestMinPmt()) : null)
        .AddRaw("InterestKelvo", figuresKelvo ? NumberText(dr.InterestKelvo()) : null)
        .AddRaw("InterestSaved", t.SavingsShown ? NumberText(dr.InterestSaved()) : null)
        .AddRaw("MonthsMinPmt", figuresMin ? QString::number(monthsMin) : null)
        .AddRaw("MonthsKelvo", figuresKelvo ? QString::number(monthsKelvo) : null)
        .AddRaw("MonthsSaved", t.SavingsShown ? QString::number(dr.MonthsSaved()) : null)
        // A plan without debts has empty schedules and so no debt-free date.
        .AddRaw("DebtFreeDateMinPmt", monthsMin > 0 && endsMin ? DateJson(dr.DebtFreeDateMinPmt()) : null)
        .AddRaw("DebtFreeDateKelvo",
                monthsKelvo > 0 && endsKelvo ? DateJson(dr.DebtFreeDateKelvo()) : null)
        .AddRaw("YearsMonths", t.SavingsShown ? JsonString(dr.YearsMonths()) : null)
        .AddRaw("YrMo", t.SavingsShown ? JsonString(dr.YrMo()) : null)
        .Add("EndMinPmt", EndName(t.EndMinPmt))
        .Add("EndKelvo", EndName(t.EndKelvo))
        .Add("KelvoMonthsNoPledgeMoney", ops.KelvoMonthsNoPledgeMoney())
        .AddRaw("Warnings", JsonStrings(t.Warnings));
    // The object is written with two-space indentation, then a newline.
    Print(o.Text(QStringLiteral("  ")) + '\n');
    return 0;
}

// The dashboard's texts under the names of the planner's labels that show them: the names of
// this command's output.
struct TDashboardField {
    const char* Name;
    // A pointer to a member, so one loop can read each label's text from the same TDashboardTexts.
    QString TDashboardTexts::*Text;
};
// Dashboard adds the fields in this order; the label names are the output keys.
constexpr TDashboardField kDashboardFields[] = {
    {"lblR2C2", &TDashboardTexts::MinPmtDebts},        {"lblR2C3", &TDashboardTexts::MinPmtDebt},
    {"lblR2C4", &TDashboardTexts::MinPmtInterest},     {"lblR2C5", &TDashboardTexts::MinPmtMonths},
    {"lblR2C6", &TDashboardTexts::MinPmtDebtFreeDate}, {"lblR3C2", &TDashboardTexts::KelvoDebts},
    {"lblR3C3", &TDashboardTexts::KelvoDebt},          {"lblR3C4", &TDashboardTexts::KelvoInterest},
    {"lblR3C5", &TDashboardTexts::KelvoMonths},        {"lblR3C6", &TDashboardTexts::KelvoDebtFreeDate},
    {"lblR4C4", &TDashboardTexts::InterestSaved},      {"lblR4C5", &TDashboardTexts::MonthsSaved},
    {"lblR4C6", &TDashboardTexts::TimeSaved},          {"lblSavingsInterest", &TDashboardTexts::InterestSavedBadge},
    {"lblSavingsMonths", &TDashboardTexts::TimeSavedBadge}};

// Every dashboard text by its label name, the chart values and the warnings of a plan that
// never ends: what the planner's Debt Reduction tab shows for the plan, from the same results
// service.
int Dashboard(TSqlConnection& con, double minPayment) {
    TEngineOps ops(con);
    TPlanResults results(ops);
    const TDashboardTexts& t = results.Current(minPayment);
    TJsonObject o;
    // Reads the member named by the table entry from t.
    for (const TDashboardField& field : kDashboardFields) o.Add(QLatin1String(field.Name), t.*field.Text);
    o.AddRaw("DonutDebt", ChartValueJson(t.DonutDebt))
        .AddRaw("DonutSavings", ChartValueJson(t.DonutSavings))
        .AddRaw("DonutInterest", ChartValueJson(t.DonutInterest))
        .AddRaw("BarInterestMinPmt", ChartValueJson(t.BarInterestMinPmt))
        .AddRaw("BarInterestKelvo", ChartValueJson(t.BarInterestKelvo))
        .AddRaw("BarMonthsMinPmt", ChartValueJson(t.BarMonthsMinPmt))
        .AddRaw("BarMonthsKelvo", ChartValueJson(t.BarMonthsKelvo));
    o.AddRaw("Warnings", JsonStrings(t.Warnings));
    Print(o.Text(QStringLiteral("  ")) + '\n');
    return 0;
}

int Schedule(TSqlConnection& con, bool minimum, bool json, std::optional<double> pledge,
             double minPayment) {
    TEngineOps ops(con);
    QString sql;
    if (minimum) {
        // The schedule is computed into its table in the in-memory copy and then read back with
        // ReadRows; --pledge does not affect the minimum schedule.
        ops.MinimumPayments(minPayment);
        sql = QStringLiteral("SELECT * FROM tblMinPaymentsFromArray ORDER BY rowid;");
    } else {
        // The pledge is passed on as given, and is nullopt when --pledge was not supplied.
        ops.KelvoPayments(pledge);
        sql = QStringLiteral("SELECT * FROM tblKTPaymentsFromArray ORDER BY RecordNum;");
    }
    const TQueryRows rows = ReadRows(con, sql);
    // JSON gets one closing newline here, while CSV output is printed as returned.
    if (json)
        Print(JsonRows(rows.columns, rows.rows) + '\n');
    else
        Print(CsvRows(rows.columns, rows.rows));
    return 0;
}

int Goalpost(TSqlConnection& con, int months) {
    // The range check comes before any computation. Being an EFailure, a bad month count exits
    // with 1 and no usage text, unlike a non-numeric --months, which exits with 2.
    if (months < 1 || months > kMaxKelvoMonths)
        throw EFailure{QStringLiteral("--months %1 is out of range: choose 1 to %2 months")
                           .arg(months)
                           .arg(kMaxKelvoMonths)};
    TEngineOps ops(con);
    const TGoalpostResult r = ops.Goalpost(months);
    TJsonObject o;
    o.Add("Months", months)
        .AddRaw("PledgeMoney", NumberText(r.PledgeMoney))
        .Add("LoopCount", r.LoopCount)
        .Add("MonthsReached", r.MonthsReached);
    Print(o.Text() + '\n');
    return 0;
}

QString OptionalDateJson(const std::optional<QDate>& date) {
    return date ? DateJson(*date) : QStringLiteral("null");
}

int Compare(TSqlConnection& con, double minPayment) {
    TPaymentPlan plan;
    // The plan is loaded in priority order into memory, and CompareStrategies works on that copy
    // only.
    LoadPaymentPlan(con, plan, TOrderChoice::ocPriority);
    const TStrategyComparison comparison = CompareStrategies(plan, minPayment);
    const QString null = QStringLiteral("null");
    QStringList rows;
    for (const TStrategyResult& r : comparison.Rows) {
        QStringList debts;
        for (const TDebtPayoff& d : r.Debts)
            debts << TJsonObject()
                         .Add("CreditorName", d.CreditorName)
                         .AddRaw("PayoffDate", OptionalDateJson(d.PayoffDate))
                         .Text();
        rows << TJsonObject()
                    .Add("Strategy", r.Strategy)
                    .AddRaw("Current", r.Current ? QStringLiteral("true") : QStringLiteral("false"))
                    .AddRaw("Months", HasFigures(r.End) ? QString::number(r.Months) : null)
                    .AddRaw("PaidOff", r.PaidOff ? QStringLiteral("true") : QStringLiteral("false"))
                    .Add("End", EndName(r.End))
                    .AddRaw("DebtFreeDate", OptionalDateJson(r.DebtFreeDate))
                    .AddRaw("Interest", HasFigures(r.End) ? NumberText(r.Interest) : null)
                    .AddRaw("InterestSaved", r.SavedShown ? NumberText(r.InterestSaved) : null)
                    .AddRaw("PayoffOrder", JsonStrings(r.PayoffOrder))
                    .AddRaw("Debts", JsonArray(debts))
                    .Text();
    }
    // One strategy a line, as the schedules print one row a line.
    TJsonObject o;
    // The array is built as raw text so that each strategy sits on one line, indented four spaces
    // inside the object's two-space layout.
    o.AddRaw("Strategies", QStringLiteral("[\n    ") + rows.join(QStringLiteral(",\n    ")) +
                               QStringLiteral("\n  ]"))
        .Add("Sentence", comparison.Sentence);
    Print(o.Text(QStringLiteral("  ")) + '\n');
    return 0;
}

struct TReportRequest {
    TReportKind kind;
    QString out;
    QDate date;
};

// Every report option is checked here, before Run opens any database, so a bad --out or --date
// never costs a load.
TReportRequest ReportRequest(const TArgs& args) {
    const QString kindName = args.Option("--kind").value_or(QString());
    const std::optional<TReportKind> kind = ReportKindFromName(kindName);
    if (!kind)
        throw EUsage{QStringLiteral("--kind must be savings, summary, payment, balance, interest or "
                                    "worksheet, not \"%1\"").arg(kindName)};
    const QString out = args.Option("--out").value_or(QString());
    // The suffix is compared in lower case, so "Plan.PDF" is accepted. Its value is empty when
    // --out is empty, which the next check reports first.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (out.isEmpty()) throw EUsage{QStringLiteral("--out is required")};
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("png") && suffix != QLatin1String("txt"))
        throw EUsage{QStringLiteral("--out must end in .pdf, .png or .txt, not \"%1\"").arg(out)};
    // The report date defaults to TClock's today. A --date that ParseISODate cannot turn into a
    // valid date is a usage error.
    QDate date = TClock::Today();
    if (const auto text = args.Option("--date")) {
        date = ParseISODate(*text);
        if (!date.isValid())
            throw EUsage{QStringLiteral("--date must be a date YYYY-MM-DD, not \"%1\"").arg(*text)};
    }
    return {*kind, out, date};
}

void WriteReport(const rpt::TDocument& document, const QString& out) {
    const QString suffix = QFileInfo(out).suffix().toLower();
    QString error;
    // A PDF goes through rpt::WritePdf, which reports its own error text.
    if (suffix == QLatin1String("pdf")) {
        if (!rpt::WritePdf(document, out, &error))
            throw EFailure{QStringLiteral("cannot write %1: %2").arg(QFileInfo(out).absoluteFilePath(), error)};
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed PNG
    // or text write leaves any earlier file untouched.
    QSaveFile file(out);
    bool ok = file.open(QIODevice::WriteOnly);
    // A PNG holds page 0 only, rendered at 96 dots per inch. A .txt file holds the document's
    // model text.
    if (ok && suffix == QLatin1String("png"))
        ok = rpt::RenderPage(document, 0, 96).save(&file, "PNG");
    else if (ok)
        ok = file.write(document.ModelText().toUtf8()) >= 0;
    // When ok is false, commit is skipped and the temporary file is discarded.
    if (!ok || !file.commit())
        throw EFailure{
            QStringLiteral("cannot write %1: %2").arg(QFileInfo(out).absoluteFilePath(), file.errorString())};
}

int Report(TSqlConnection& con, const TReportRequest& request, double minPayment) {
    const rpt::TContext context{request.date, TAppinfo::NoticeForYear(request.date.year()), TAppinfo::WebsiteURL};
    // The worksheet is built from the context alone and never reads con, which lets Run pass an
    // unopened connection.
    if (request.kind == TReportKind::Worksheet) {
        WriteReport(PrepareWorksheet(context), request.out);
        return 0;
    }
    TEngineOps ops(con);
    TPlanResults results(ops);
    // The figures are computed for the given minimum payment before any plan report is prepared,
    // whichever kind it is. Savings then takes them together with the plan texts.
    const TDashboardTexts& figures = results.Current(minPayment);
    WriteReport(request.kind == TReportKind::Savings ? PrepareSavings(figures, ReadPlanTexts(con), context)
                                                     : PrepareReport(request.kind, con, context),
                request.out);
    return 0;
}

int Run(const QStringList& argv) {
    const TArgs args = ParseArgs(argv);
    // new-db is answered first because it is the only command that takes a positional argument and
    // needs no database.
    if (args.command == QLatin1String("new-db")) return NewDb(args);
    if (!args.positional.isEmpty())
        throw EUsage{QStringLiteral("unexpected argument \"%1\"").arg(args.positional.front())};

    // Check the whole command line before touching the database.
    std::optional<TReportRequest> report;
    if (args.command == QLatin1String("report")) {
        report = ReportRequest(args);
        // The worksheet is a blank form: no plan, no database.
        if (report->kind == TReportKind::Worksheet) {
            TSqlConnection none;
            // The minimum payment of 25 is never used, because Report returns before it computes
            // figures for a worksheet.
            return Report(none, *report, 25);
        }
    }
    std::optional<int> plan, months;
    // Every command except plans requires --plan, and goalpost also requires --months. Both are
    // read now, so a missing option fails before the file is loaded.
    if (args.command != QLatin1String("plans")) plan = IntOption(args, "--plan");
    if (args.command == QLatin1String("goalpost")) months = IntOption(args, "--months");
    // Without --min-payment the minimum payment is 25.
    const double minPayment = AmountOption(args, "--min-payment").value_or(25);
    const std::optional<double> pledge = AmountOption(args, "--pledge");
    const QString kind = args.Option("--kind").value_or(QString());
    const QString format = args.Option("--format").value_or(QStringLiteral("csv"));
    // --kind and --format are checked only for schedule, where they choose the table and the
    // output form.
    if (args.command == QLatin1String("schedule")) {
        if (!args.Option("--kind")) throw EUsage{QStringLiteral("--kind is required")};
        if (kind != QLatin1String("min") && kind != QLatin1String("kelvo"))
            throw EUsage{QStringLiteral("--kind must be min or kelvo, not \"%1\"").arg(kind)};
        if (format != QLatin1String("csv") && format != QLatin1String("json"))
            throw EUsage{QStringLiteral("--format must be csv or json, not \"%1\"").arg(format)};
    }

    // Without --db the planner's own database is read.
    const QString file = args.Option("--db").value_or(DefaultDatabase());
    TSqlConnection con;
    try {
        LoadCopy(file, con);
        // plans is answered before a plan is opened, since it needs no --plan.
        if (args.command == QLatin1String("plans")) return Plans(con);
        OpenSavedPlan(con, *plan);
        if (args.command == QLatin1String("summary")) return Summary(con, minPayment);
        if (args.command == QLatin1String("compare")) return Compare(con, minPayment);
        if (args.command == QLatin1String("dashboard")) return Dashboard(con, minPayment);
        if (report) return Report(con, *report, minPayment);
        if (args.command == QLatin1String("schedule"))
            return Schedule(con, kind == QLatin1String("min"), format == QLatin1String("json"), pledge,
                            minPayment);
        return Goalpost(con, *months);
    } catch (const ESqlError& e) {
        // The in-memory copy has no file name of its own: a statement stopped by the time
        // limit is told of the file it came from.
        if (e.Code() == SQLITE_INTERRUPT)
            throw EFailure{ESqlError::PersonText(e.Code(), QFileInfo(file).absoluteFilePath())};
        throw;
    }
}

// Both the long and the short form count as a help request.
bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// Like Print, but to a chosen stream, so usage can go to stderr after an error.
void PrintText(const QString& text, FILE* to) {
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), to);
}

// Help, the version and the manual page need neither a plan nor Qt's application object.
std::optional<int> AnswerHelp(int argc, char** argv) {
    // A lone "--help" or "-h" prints the general usage. With a command before it, the loop below
    // prints that command's help.
    if (argc == 2 && IsHelp(argv[1])) {
        PrintText(CliUsage(), stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        PrintText(QStringLiteral("kelvo-cli (%1)\n").arg(TAppinfo::AppTitle), stdout);
        return 0;
    }
    // The build writes the manual page with this (kelvo-cli --man FILE).
    if (argc == 3 && std::strcmp(argv[1], "--man") == 0) {
        // QSaveFile replaces the manual page only after a complete write.
        QSaveFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::WriteOnly) || file.write(CliManPage().toUtf8()) < 0 || !file.commit()) {
            std::fprintf(stderr, "kelvo-cli: cannot write %s: %s\n", argv[2], file.errorString().toUtf8().constData());
            return 1;
        }
        return 0;
    }
    // COMMAND --help, wherever --help stands after the command.
    if (argc < 3) return std::nullopt;
    // The first "--help" or "-h" anywhere after the command wins. For an unknown command, the
    // usage goes to stderr with status 2, as a usage error would.
    for (int i = 2; i < argc; ++i) {
        if (!IsHelp(argv[i])) continue;
        if (const TCliCommand* command = FindCliCommand(QString::fromLocal8Bit(argv[1]))) {
            PrintText(CliCommandHelp(*command), stdout);
            return 0;
        }
        std::fprintf(stderr, "kelvo-cli: unknown command \"%s\"\n\n", argv[1]);
        PrintText(CliUsage(), stderr);
        return 2;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Help, version and manual answers return before any Qt application object is created.
    if (const std::optional<int> answered = AnswerHelp(argc, argv)) return *answered;
    // Reports need fonts and painting; every other command runs without a GUI platform.
    std::unique_ptr<QCoreApplication> app;
    // Only "report" as the first argument gets a GUI application on the offscreen platform, and an
    // explicit QT_QPA_PLATFORM is left as it is.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's notes (such as a missing runtime folder) would break the one-line errors
        // scripts rely on; only serious messages get through.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            // All other message types are dropped.
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "kelvo-cli: %s\n", OneLine(message).toUtf8().constData());
        });
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The same US English texts as the planner, whatever the locale it runs under.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList args = app->arguments();
    // The program name is removed so that Run receives the command first.
    args.removeFirst();
    try {
        // Exit codes are 0 on success, 2 for usage errors, and 1 for every other caught failure.
        return Run(args);
    } catch (const EUsage& e) {
        std::fprintf(stderr, "kelvo-cli: %s\n\n", OneLine(e.message).toUtf8().constData());
        PrintText(CliUsage(), stderr);
        return 2;
    } catch (const EFailure& e) {
        std::fprintf(stderr, "kelvo-cli: %s\n", OneLine(e.message).toUtf8().constData());
    } catch (const ESqlError& e) {
        std::fprintf(stderr, "kelvo-cli: database error: %s\n",
                     OneLine(e.Message()).toUtf8().constData());
    } catch (const EEngineError& e) {
        std::fprintf(stderr, "kelvo-cli: %s\n", OneLine(e.Message()).toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvo-cli: %s\n",
                     OneLine(QString::fromUtf8(e.what())).toUtf8().constData());
    }
    // Reached after an EFailure, ESqlError, EEngineError or std::exception has been printed as one
    // line.
    return 1;
}
