// The planner's own command line: help, the version and its manual page kelvo(1), written from
// one table. The planner itself takes no arguments.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TKelvoOption {
    QString Names;  // "-h, --help"
    QString Meaning;
};

const std::vector<TKelvoOption>& KelvoOptions();
QString KelvoUsage();
QString KelvoManPage();

// Answers --help, --version and the build's --man FILE from the raw arguments, before an
// application object (and so a display) exists: the exit code, or nothing to go on starting.
std::optional<int> AnswerKelvoOptions(int argc, char** argv);
// The arguments Qt did not take as its own (the program name removed): a mistake, told on
// standard error with the usage; the exit code 2, or nothing when there are none.
std::optional<int> RefuseKelvoArguments(const QStringList& rest);
