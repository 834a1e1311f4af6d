#include "u.KelvoApplication.h"

#include "u.SlotGuard.h"

#include <QIcon>
#include <QLocale>

TKelvoApplication::TKelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Until the program is translated every text is US English: month names, the calendar's
    // headings and the number formats of Qt's own controls too, whatever the desktop's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The icon of the menu entry on every window, and the entry's name, so that a desktop shows
    // the running window under its launcher.
    setWindowIcon(QIcon(QStringLiteral(":/icon/" KELVO_APP_ID ".svg")));
    setDesktopFileName(QStringLiteral(KELVO_APP_ID));
}

bool TKelvoApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
