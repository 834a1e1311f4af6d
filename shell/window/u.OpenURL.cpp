#include "u.OpenURL.h"

#include "u.Messages.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

TDesktopOpener& Desktop() {
    static TDesktopOpener desktop = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return desktop;
}

// The desktop may have no browser or mail program for the address: then the person is told, and
// the message names the address so it can be copied and opened by hand.
void OpenWithDesktop(const QString& address) {
    if (Desktop()(QUrl(address, QUrl::TolerantMode))) return;
    KtMsgDialog(RefusedAddressText(address), 0);
}

TUrlResponder& Responder() {
    static TUrlResponder responder = OpenWithDesktop;
    return responder;
}

}  // namespace

QString RefusedAddressText(const QString& address) {
    return QStringLiteral("Sorry, this address could not be opened: the desktop has no program for it.\r\n"
                          "You can copy it (Ctrl+C copies this message) and open it yourself:\r\n\r\n%1")
        .arg(address);
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener) {
    TDesktopOpener previous = Desktop();
    if (opener) Desktop() = std::move(opener);
    return previous;
}

TUrlResponder SetUrlResponder(TUrlResponder responder) {
    TUrlResponder previous = Responder();
    Responder() = responder ? std::move(responder) : TUrlResponder(OpenWithDesktop);
    return previous;
}

void OpenURL(const QString& address) { Responder()(address); }
