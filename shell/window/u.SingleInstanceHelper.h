// Lets one copy of the planner run per user. The first copy holds a named lock and listens on a
// local socket beside it (or, when that path is too long for a socket, on a short name made from
// it), both in folders only the user can enter; a later copy asks it to restore and raise its
// window, beeps and reports that it must end.
#pragma once

#include "u.InstanceLock.h"

#include <QString>

// True when this is the only running copy. Needs the application object.
bool CheckSingleInstance(const QString& mutexName, const QString& windowTitle);
// Gives the guard up; safe to call when nothing is held.
void ReleaseSingleInstance();

// After CheckSingleInstance answered false: empty when the running copy was asked to show
// itself; otherwise what went wrong, for a person (the running copy could not be reached, or the
// guard could not be taken).
QString SingleInstanceFailure();
