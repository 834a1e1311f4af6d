/*
 * Every event goes through RunGuarded; if the call does not finish, notify answers false.
 */
#include "u.KelvoApplication.h"

#include "u.SlotGuard.h"

TKelvoApplication::TKelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKelvoApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
