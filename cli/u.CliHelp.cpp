/*
 * Builds every help text of kelvo-cli from one table of commands, so the usage list, each
 * command's `--help` page and the manual page never disagree. CliCommands holds the table.
 * Synopsis turns a command into its one-line form, and the usage list, the per-command help and
 * the manual page all start from it. Plain-text output is wrapped to 79 columns through man::Wrap,
 * while the manual page goes through the man:: roff helpers. Option meanings carry no final full
 * stop, so each writer adds its own ending.
 */
#include "u.CliHelp.h"

#include "u.AppInfo.h"
#include "u.ManPage.h"
#include "u.PaymentPlan.h"

namespace {

// The column limit for every wrapped line of the plain-text help.
constexpr int kWidth = 79;
// Column where option meanings start in CliCommandHelp; longer option terms push their meaning
// onto the next line.
constexpr int kOptionColumn = 24;

// Shared by most commands and marked required, so the synopses print it without brackets.
TCliOption PlanOption() {
    return {"--plan", "ID", "the saved plan to work on, by the number \"kelvo-cli plans\" lists", true};
}
// Optional, so it shows as "[--db FILE]" in the synopses.
TCliOption DbOption() {
    return {"--db", "FILE",
            "the plan file to read; without it, the planner's own file (close the planner first). "
            "The file is read into memory and never changed"};
}
TCliOption MinPaymentOption() {
    return {"--min-payment", "N",
            "the smallest minimum payment a debt is asked for, as set in the planner's "
            "Preferences; 25 when left out"};
}

// An option and its value stay on one line: they are joined by `glue` (a no-break space while
// wrapping, the roff one in the manual page).
QString Synopsis(const TCliCommand& c, const QString& glue = QStringLiteral(" ")) {
    // For "plans" this yields "kelvo-cli plans [--db FILE]", with the optional option in brackets
    // and the joined pair kept together by `glue`.
    QStringList words{QStringLiteral("kelvo-cli"), c.Name};
    if (!c.Operands.isEmpty()) words << c.Operands;
    for (const TCliOption& o : c.Options) {
        const QString word = o.Name + glue + o.Value;
        words << (o.Required ? word : '[' + word + ']');
    }
    return words.join(' ');
}

QString GeneralNotes() {
    return QStringLiteral(
        "kelvo-cli reads a copy of a plan file into memory and never changes the file. --db "
        "defaults to the planner's own file. \"kelvo-cli COMMAND --help\" explains the options of "
        "a command with an example.");
}

QString ExitStatus() {
    return QStringLiteral(
        "Exit status: 0 done; 1 the command could not be done (one line on standard error says "
        "why); 2 a mistake in the command line (the usage follows).");
}

// Joins an option to its value while wrapping; it is turned back into a plain space afterwards.
const QChar kNoBreak(0x00A0);

QString WrappedSynopsis(const TCliCommand& c, int indent) {
    // man::Wrap is given the no-break form so it does not split "--kind min|kelvo" across lines;
    // the replace then leaves ordinary spaces in the printed text.
    return man::Wrap(Synopsis(c, kNoBreak), kWidth, indent).replace(kNoBreak, ' ');
}

QString ManSynopsis(const TCliCommand& c) {
    // The no-break space comes out of man::Text as the escape "\[u00A0]", which is swapped for
    // roff's "\~", an unbreakable space.
    return man::Text(Synopsis(c, kNoBreak)).replace(QLatin1String("\\[u00A0]"), QLatin1String("\\~"));
}

}  // namespace

const std::vector<TCliCommand>& CliCommands() {
    // Built once on first call and never changed, so the pointers FindCliCommand returns stay
    // valid for the whole run. "new-db" alone takes an operand and no options, so its sixth field,
    // OperandsMeaning, is filled in.
    static const std::vector<TCliCommand> commands{
        {"new-db", "FILE", "Writes a new plan file holding the three sample plans; FILE must not exist yet",
         {}, "kelvo-cli new-db my-plans.db", "the plan file to create"},
        {"plans", {}, "Lists the saved plans with their numbers, as JSON", {DbOption()},
         "kelvo-cli plans --db my-plans.db"},
        {"summary", {}, "The Debt Reduction figures of a plan, as JSON: interest, months and "
                        "debt-free dates of both schedules and what the plan saves",
         {PlanOption(), DbOption(), MinPaymentOption()}, "kelvo-cli summary --plan 3"},
        {"schedule", {}, "A plan's payment schedule, a row for each debt and month, as CSV or JSON",
         {PlanOption(),
          {"--kind", "min|kelvo",
           "which schedule: min pays only the required minimum payments, kelvo is the Kelvo plan "
           "with its pledge money and one-offs", true},
          DbOption(), MinPaymentOption(),
          {"--pledge", "X",
           "the pledge money each month instead of the plan's own (the kelvo schedule only)"},
          {"--format", "csv|json", "csv (when left out) or json"}},
         "kelvo-cli schedule --plan 3 --kind kelvo --format csv"},
        {"goalpost", {},
         "The pledge money needed each month to be debt-free within a number of months, as JSON",
         {PlanOption(),
          {"--months", "N",
           QStringLiteral("the months to be debt-free in, 1 to %1").arg(kMaxKelvoMonths), true},
          DbOption()},
         "kelvo-cli goalpost --plan 3 --months 60"},
        {"compare", {}, "Avalanche, Snowball and the plan's own order side by side, as JSON",
         {PlanOption(), DbOption(), MinPaymentOption()}, "kelvo-cli compare --plan 3"},
        {"dashboard", {}, "Every text of the Debt Reduction tab as the planner shows it, as JSON",
         {PlanOption(), DbOption(), MinPaymentOption()}, "kelvo-cli dashboard --plan 3"},
        {"report", {}, "Writes one of the six reports as a PDF, a PNG picture of its first page, or "
                       "its printed items as text",
         {{"--plan", "ID",
           "the saved plan to report on, by the number \"kelvo-cli plans\" lists; required for "
           "every report but the worksheet, a blank form"},
          {"--kind", "savings|summary|payment|balance|interest|worksheet", "which report", true},
          {"--out", "FILE.pdf|FILE.png|FILE.txt",
           "the file to write; its ending chooses the whole report as PDF, the first page as a "
           "PNG picture, or the printed items as text",
           true},
          DbOption(), MinPaymentOption(),
          {"--date", "YYYY-MM-DD", "the date printed as the date prepared; today when left out"}},
         "kelvo-cli report --plan 3 --kind summary --out summary.pdf"},
    };
    return commands;
}

// A linear search of the table by exact, case-sensitive name; an unknown name gives nullptr.
const TCliCommand* FindCliCommand(const QString& name) {
    for (const TCliCommand& c : CliCommands())
        if (c.Name == name) return &c;
    return nullptr;
}

QString CliUsage() {
    QString text = QStringLiteral("Usage:\n");
    for (const TCliCommand& c : CliCommands())
        text += QStringLiteral("  ") + WrappedSynopsis(c, 6) + '\n';
    text += QStringLiteral("  kelvo-cli COMMAND --help\n\nCommands:\n");
    for (const TCliCommand& c : CliCommands())
        text += QStringLiteral("  ") + c.Name.leftJustified(11) + man::Wrap(c.Summary + '.', kWidth, 13) + '\n';
    return text + '\n' + man::Wrap(GeneralNotes(), kWidth, 0) + QStringLiteral("\n\n") + man::Wrap(ExitStatus(), kWidth, 0) + '\n';
}

QString CliCommandHelp(const TCliCommand& c) {
    // The indent of 7 matches the width of "Usage: ", so wrapped synopsis lines line up under
    // "kelvo-cli".
    QString text = QStringLiteral("Usage: ") + WrappedSynopsis(c, 7) + QStringLiteral("\n\n") +
                   man::Wrap(c.Summary + '.', kWidth, 0) + '\n';
    // The heading appears only when there is an operand or an option to list; "new-db" gets it for
    // its FILE operand.
    if (!c.Operands.isEmpty() || !c.Options.empty()) text += QStringLiteral("\nOptions:\n");
    const auto row = [](const QString& term, const QString& meaning) {
        QString left = QStringLiteral("  ") + term;
        // A term wider than 22 characters gets its own line. "  --out FILE.pdf|FILE.png|FILE.txt"
        // is 34 wide, so its meaning starts on the next line at column 24. "  --plan ID" is 11
        // wide and is padded to 24 on the same line.
        left = left.size() + 2 > kOptionColumn ? left + '\n' + QString(kOptionColumn, ' ')
                                               : left.leftJustified(kOptionColumn);
        return left + man::Wrap(meaning, kWidth, kOptionColumn) + '\n';
    };
    if (!c.Operands.isEmpty()) text += row(c.Operands, c.OperandsMeaning);
    for (const TCliOption& o : c.Options)
        text += row(o.Name + ' ' + o.Value, o.Meaning + (o.Required ? QStringLiteral(" (required)") : QString()));
    return text + QStringLiteral("\nExample:\n  ") + c.Example + '\n';
}

QString CliManPage() {
    QString page = man::Header(QStringLiteral("kelvo-cli"), 1, TAppinfo::AppTitle,
                               QStringLiteral("a debt-reduction plan's figures, schedules and reports for scripts"));
    page += man::Section(QStringLiteral("SYNOPSIS"));
    // Each synopsis sits on its own output line; ".br" forces the break that roff's filling would
    // otherwise remove.
    for (const TCliCommand& c : CliCommands()) page += QStringLiteral(".br\n") + ManSynopsis(c) + '\n';
    page += QStringLiteral(".br\n") + man::Text(QStringLiteral("kelvo-cli [COMMAND] --help")) + '\n';
    page += man::Section(QStringLiteral("DESCRIPTION")) +
            man::Paragraph(QStringLiteral(
                "kelvo-cli gives the figures, schedules and reports of a plan saved by the planner, "
                "kelvo(1), to scripts and spreadsheets without opening the planner.")) +
            man::Paragraph(GeneralNotes());
    page += man::Section(QStringLiteral("COMMANDS"));
    for (const TCliCommand& c : CliCommands()) {
        // The quotes keep the whole synopsis one argument to ".B", so it is all set in bold.
        page += man::Subsection(c.Name) + QStringLiteral(".B \"") + ManSynopsis(c) + QStringLiteral("\"\n") +
                man::Paragraph(c.Summary + '.');
        if (!c.Operands.isEmpty()) page += man::Item(c.Operands, c.OperandsMeaning + '.');
        for (const TCliOption& o : c.Options)
            page += man::Item(o.Name + ' ' + o.Value,
                              o.Meaning + (o.Required ? QStringLiteral(" (required).") : QStringLiteral(".")));
        page += man::Paragraph(QStringLiteral("Example:")) + man::Example({c.Example});
    }
    page += man::Section(QStringLiteral("EXIT STATUS")) +
            man::Item(QStringLiteral("0"), QStringLiteral("The command was done.")) +
            man::Item(QStringLiteral("1"), QStringLiteral("The command could not be done; one line on "
                                                          "standard error says why.")) +
            man::Item(QStringLiteral("2"), QStringLiteral("A mistake in the command line; the usage follows."));
    page += man::Section(QStringLiteral("FILES")) +
            man::Item(QStringLiteral("$XDG_DATA_HOME/Kelvotech/") + TAppinfo::AppTitle + QStringLiteral("/KelvoStd.db"),
                      QStringLiteral("The planner's own plan file, read when --db is left out "
                                     "($XDG_DATA_HOME is ~/.local/share unless set)."));
    page += man::Section(QStringLiteral("SEE ALSO")) + QStringLiteral(".BR kelvo (1)\n");
    return page;
}
