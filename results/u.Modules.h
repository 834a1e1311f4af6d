// The planner's modules: parts loaded the first time they are needed (the chart views, the print
// preview), so that a start does not load the libraries behind them.
#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// The entry point `function` of the module `name` ("kelvo_charts"); the module then stays loaded.
// It is looked for beside the program, then in the private folder of an installed program
// (<prefix>/lib.../kelvo-standard, found from the program's <prefix>/bin), and is loaded only when its
// size and checksum are those it was built with. When it cannot be loaded, throws with a message
// for a person that names `what` could not be shown.
QFunctionPointer ModuleFunction(const QString& name, const char* function, const QString& what);

// The folders looked in, in order.
QStringList ModuleFolders();
// Further folders looked in last: for a build's own tests, which run apart from the modules.
void SetExtraModuleFolders(const QStringList& folders);
