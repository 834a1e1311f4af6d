// The application object: an exception that escapes an event handler ends that one operation
// and is shown as an error dialog; the program keeps running. Its default locale is US English.
#pragma once

#include <QApplication>

class TKelvoApplication : public QApplication {
public:
    TKelvoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
