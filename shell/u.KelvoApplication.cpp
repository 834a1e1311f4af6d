#include "u.KelvoApplication.h"

#include "u.Messages.h"

#include <QString>

TKelvoApplication::TKelvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKelvoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        KtMsgDialog(QStringLiteral("An unexpected error occurred."), 1);
    }
    return false;
}

void TKelvoApplication::ShowException(const std::exception& e) {
    KtMsgDialog(QString::fromUtf8(e.what()), 1);
}
