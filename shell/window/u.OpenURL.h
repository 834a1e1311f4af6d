// Hands a web address or a mailto: link to the desktop.
#pragma once

#include <QString>

#include <functional>

void OpenURL(const QString& address);

// Tests replace the desktop with a recorder. Returns the previous handler.
using TUrlResponder = std::function<void(const QString& address)>;
TUrlResponder SetUrlResponder(TUrlResponder responder);
