#include "u.OpenURL.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

void OpenWithDesktop(const QString& address) { QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)); }

TUrlResponder& Responder() {
    static TUrlResponder responder = OpenWithDesktop;
    return responder;
}

}  // namespace

TUrlResponder SetUrlResponder(TUrlResponder responder) {
    TUrlResponder previous = Responder();
    Responder() = responder ? std::move(responder) : TUrlResponder(OpenWithDesktop);
    return previous;
}

void OpenURL(const QString& address) { Responder()(address); }
