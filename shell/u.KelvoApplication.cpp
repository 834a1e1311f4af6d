#include "u.KelvoApplication.h"

#include "u.SlotGuard.h"

#include <QString>

TKelvoApplication::TKelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKelvoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowErrorDialog(e);
    } catch (...) {
        ShowUnexpectedErrorDialog();
    }
    return false;
}

void TKelvoApplication::ShowException(const std::exception& e) { ShowErrorDialog(e); }
