// The planner's modules: parts loaded the first time they are needed (the chart views, the print
// preview), so that a start does not load the libraries behind them.
#pragma once

#include <QFunctionPointer>
#include <QString>

// The entry point `function` of the module `name`, found beside the program or, for a build's own
// tests and benchmarks, in the build folder; the module then stays loaded. When it cannot be
// loaded, throws with a message for a person that names `what` could not be shown.
QFunctionPointer ModuleFunction(const QString& name, const char* function, const QString& what);
