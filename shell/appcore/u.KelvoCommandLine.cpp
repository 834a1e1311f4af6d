/*
 * Builds the planner's plain-text usage, its kelvo(1) manual page and its command-line answers
 * from the KelvoOptions table and a few shared texts. The plain-text forms wrap to 79 columns
 * through man::Wrap, and the manual page is put together from the man:: roff builders.
 * AnswerKelvoOptions runs on the raw argv before any application object exists.
 * RefuseKelvoArguments runs later, on whatever Qt left over after taking its own options.
 */
#include "u.KelvoCommandLine.h"

#include "u.AppInfo.h"
#include "u.ManPage.h"

#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 79;
// Option meanings start at this column: "  -h, --help" is 12 characters, padded to 18.
constexpr int kOptionColumn = 18;

void PrintText(const QString& text, FILE* to) {
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 bytes are written raw, with no conversion to the locale.
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), to);
}

QString Description() {
    return QStringLiteral(
        "%1 plans the way out of debt: enter your debts, see how long the minimum payments take "
        "and what they cost, and how much sooner the Kelvo plan makes you debt-free. Started "
        "without options it opens the planner's window; a second start brings the open window to "
        "the front.").arg(TAppinfo::AppTitle);
}

QString QtOptions() {
    return QStringLiteral("Qt's own options, such as -platform or -style, are accepted too.");
}

QString DataFolder() {
    // $XDG_DATA_HOME is shown as literal text and is not expanded.
    return QStringLiteral("$XDG_DATA_HOME/Kelvotech/") + TAppinfo::AppTitle + '/';
}

QString FilesText() {
    return QStringLiteral("Your plans, settings and pictures, readable by you alone ($XDG_DATA_HOME "
                          "is ~/.local/share unless set).");
}

// The synopsis and the options: all a mistake in the command line is answered with.
QString ShortUsage() {
    QString text = QStringLiteral("Usage: kelvo [--help | --version]\n\nOptions:\n");
    for (const TKelvoOption& o : KelvoOptions())
        text += (QStringLiteral("  ") + o.Names).leftJustified(kOptionColumn) +
                man::Wrap(o.Meaning, kWidth, kOptionColumn) + '\n';
    return text + man::Wrap(QtOptions(), kWidth, 0) + '\n';
}

}  // namespace

const std::vector<TKelvoOption>& KelvoOptions() {
    // Built once, on the first call, and shared by the usage text and the manual page.
    static const std::vector<TKelvoOption> options{
        {"-h, --help", "show this help and end, without opening the window"},
        {"--version", "show the version and end, without opening the window"},
    };
    return options;
}

QString KelvoUsage() {
    // Under "Files:", the folder sits on its own line after two spaces, and its description is
    // indented six spaces on the next line.
    return ShortUsage() + '\n' + man::Wrap(Description(), kWidth, 0) + QStringLiteral("\n\nFiles:\n  ") +
           DataFolder() + QStringLiteral("\n      ") + man::Wrap(FilesText(), kWidth, 6) +
           QStringLiteral("\n\n") +
           man::Wrap(QStringLiteral("kelvo-cli gives a plan's figures, schedules and reports to "
                                    "scripts: see kelvo-cli --help."),
                     kWidth, 0) +
           '\n';
}

QString KelvoManPage() {
    QString page = man::Header(QStringLiteral("kelvo"), 1, TAppinfo::AppTitle,
                               QStringLiteral("a planner for getting out of debt"));
    page += man::Section(QStringLiteral("SYNOPSIS")) + QStringLiteral(".B kelvo\n") +
            man::Text(QStringLiteral("[--help | --version]")) + '\n';
    page += man::Section(QStringLiteral("DESCRIPTION")) + man::Paragraph(Description()) +
            man::Paragraph(QStringLiteral("The manual is in the program: press F1 on any field, or "
                                          "choose Help > Contents."));
    page += man::Section(QStringLiteral("OPTIONS"));
    // Each meaning gets a closing full stop on the page; the usage text shows it without one.
    for (const TKelvoOption& o : KelvoOptions()) page += man::Item(o.Names, o.Meaning + '.');
    page += man::Paragraph(QtOptions());
    // Status 2 is the code RefuseKelvoArguments returns.
    page += man::Section(QStringLiteral("EXIT STATUS")) +
            man::Item(QStringLiteral("0"), QStringLiteral("The planner was closed, or the window of one "
                                                          "already running was brought to the front.")) +
            man::Item(QStringLiteral("1"), QStringLiteral("The planner could not start; the message says why.")) +
            man::Item(QStringLiteral("2"), QStringLiteral("An unknown option; the usage follows."));
    page += man::Section(QStringLiteral("FILES")) + man::Item(DataFolder(), FilesText());
    page += man::Section(QStringLiteral("SEE ALSO")) + QStringLiteral(".BR kelvo\\-cli (1)\n");
    return page;
}

std::optional<int> AnswerKelvoOptions(int argc, char** argv) {
    // --help or --version anywhere wins over everything else: "kelvo --bogus --help" prints the
    // help and answers 0.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintText(KelvoUsage(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintText(TAppinfo::AppTitle + '\n', stdout);
            return 0;
        }
    }
    // The build writes the manual page with this (kelvo --man FILE).
    if (argc == 3 && std::strcmp(argv[1], "--man") == 0) {
        // QSaveFile keeps a failed write from leaving part of a page at FILE.
        QSaveFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::WriteOnly) || file.write(KelvoManPage().toUtf8()) < 0 || !file.commit()) {
            std::fprintf(stderr, "kelvo: cannot write %s: %s\n", argv[2], file.errorString().toUtf8().constData());
            return 1;
        }
        return 0;
    }
    // nullopt tells the caller to go on and start the window.
    return std::nullopt;
}

std::optional<int> RefuseKelvoArguments(const QStringList& rest) {
    if (rest.isEmpty()) return std::nullopt;
    const QString& first = rest.front();
    // Only the first leftover is named: "-x" is an unknown option, and "plan.kdb" is an unexpected
    // argument.
    const QString problem = first.startsWith('-') ? QStringLiteral("unknown option \"%1\"").arg(first)
                                                  : QStringLiteral("unexpected argument \"%1\"").arg(first);
    // The short usage goes to standard error, not the full help.
    PrintText(QStringLiteral("kelvo: ") + problem + QStringLiteral("\n\n") + ShortUsage(), stderr);
    return 2;
}
