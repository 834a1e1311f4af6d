// Lets one copy of the planner run per user. The first copy holds a named lock and listens on a
// local socket of the same name; a later copy asks it to restore and raise its window, beeps and
// reports that it must end.
#pragma once

#include <QString>

// True when this is the only running copy. Needs the application object.
bool CheckSingleInstance(const QString& mutexName, const QString& windowTitle);
// Gives the guard up; safe to call when nothing is held.
void ReleaseSingleInstance();
