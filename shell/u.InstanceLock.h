// Where the single-instance guard keeps its lock file and socket, and whether a running copy
// holds it. Widget-free, so kelvo-cli can tell whether the planner is running.
#pragma once

#include <QString>

inline const QString KelvoMutexName = QStringLiteral("Kelvotech.Kelvo2024");

// The folder of the lock and the socket, ending in '/': the user's runtime folder when it is
// theirs alone, else the data folder (created when `create` is set).
QString SingleInstanceFolder(bool create = true);
// The lock file and the socket in that folder.
QString SingleInstanceLockFile(const QString& mutexName, bool create = true);
QString SingleInstanceSocket(const QString& mutexName);

// Whether a running copy holds the guard at this moment; takes nothing and creates nothing.
bool SingleInstanceHeld(const QString& mutexName);
