// Where the single-instance guard keeps its lock file and socket, and whether a running copy
// holds it. Widget-free, so kelvo-cli can tell whether the planner is running.
#pragma once

#include <QString>

inline const QString KelvoMutexName = QStringLiteral("Kelvotech.Kelvo2024");

// The folder of the lock and the socket, ending in '/': the user's runtime folder when it is
// theirs alone, else the data folder (created when `create` is set).
QString SingleInstanceFolder(bool create = true);
// The lock file in that folder.
QString SingleInstanceLockFile(const QString& mutexName, bool create = true);
// The socket beside the lock; when that path is longer than a socket's path may be, a short name
// made from it in a private folder of this user under /tmp. Throws std::runtime_error when no
// such place can be had.
QString SingleInstanceSocket(const QString& mutexName);

// Whether a running copy holds the guard at this moment; takes nothing and creates nothing.
bool SingleInstanceHeld(const QString& mutexName);
