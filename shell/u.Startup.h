// The planner's start-up sequence, from the single-instance guard to the end of the event loop.
#pragma once

#include <QString>

inline const QString KelvoMutexName = QStringLiteral("Kelvotech.Kelvo2024");

// Needs the application object. Answers the process exit code: 0 after a normal close or when
// another copy is already running; 1 when start-up failed (the error was shown).
int RunKelvo(const QString& mutexName = KelvoMutexName);
