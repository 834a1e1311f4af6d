#include "u.KelvoApplication.h"

#include "u.SlotGuard.h"

#include <QLocale>

TKelvoApplication::TKelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Until the program is translated every text is US English: month names, the calendar's
    // headings and the number formats of Qt's own controls too, whatever the desktop's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

bool TKelvoApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
