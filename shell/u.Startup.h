// The planner's start-up sequence, from the single-instance guard to the end of the event loop.
#pragma once

#include "u.SingleInstanceHelper.h"

#include <QString>

// Needs the application object. Answers the process exit code: 0 after a normal close or when
// another copy is already running and was asked to show itself; 1 when start-up failed or the
// running copy could not be reached (the error was shown).
int RunKelvo(const QString& mutexName = KelvoMutexName);
