// kelvo-cli's commands and options: the one table the parser accepts options from and the
// `--help` texts and the manual page kelvo-cli(1) are written from.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TCliOption {
    QString Name;     // "--plan"
    QString Value;    // what follows it: "ID", "min|kelvo"
    QString Meaning;  // one or two sentences, without a final full stop
    bool Required = false;
};

struct TCliCommand {
    QString Name;
    QString Operands;  // words after the command that are not options ("FILE"), or empty
    QString Summary;
    std::vector<TCliOption> Options;
    QString Example;  // one complete command line
    QString OperandsMeaning = {};  // what the operands are, when there are any
};

const std::vector<TCliCommand>& CliCommands();
// The command named `name`, or null.
const TCliCommand* FindCliCommand(const QString& name);

// The list of commands with their synopses: `kelvo-cli --help`, and the text after a mistake.
QString CliUsage();
// One command's synopsis, options with their meanings, and example: `kelvo-cli COMMAND --help`.
QString CliCommandHelp(const TCliCommand& command);
// The manual page kelvo-cli(1), in the man(7) macros.
QString CliManPage();
