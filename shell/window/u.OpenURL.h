// Hands a web address or a mailto: link to the desktop. When the desktop refuses it, a message
// names the address so the person can copy it.
#pragma once

#include <QString>

#include <functional>

void OpenURL(const QString& address);
// The message shown when the desktop refuses an address.
QString RefusedAddressText(const QString& address);

// Tests replace the desktop with a recorder. Returns the previous handler; an empty handler puts
// the desktop back.
using TUrlResponder = std::function<void(const QString& address)>;
TUrlResponder SetUrlResponder(TUrlResponder responder);
// Below the responder: the desktop's own answer, true when it took the address. Tests stand in a
// desktop that refuses. Returns the previous one.
class QUrl;
using TDesktopOpener = std::function<bool(const QUrl& url)>;
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);
