#include "u.AppWindow.h"

#include "u.AppInfo.h"
#include "u.IniFile.h"
#include "u.WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

QWidget* TAppWindow::MainWindow = nullptr;

void TAppWindow::ReadIniSettings() {
    const QString fileName = TAppinfo::GetIniFileName();
    if (!QFileInfo::exists(fileName)) return;
    TIniFile ini(fileName);
    TktInifileSettings& settings = TAppinfo::IniSettings;
    if (QWidget* w = MainWindow) {
        const int left = ini.ReadInteger("Form", "Left", settings.FormLeft);
        const int top = ini.ReadInteger("Form", "Top", settings.FormTop);
        const int height = ini.ReadInteger("Form", "Height", settings.FormHeight);
        const int width = ini.ReadInteger("Form", "Width", settings.FormWidth);
        // A stored geometry that no screen can show (a resolution changed, a hand-edited file)
        // is brought onto a screen rather than opening off-screen or larger than any screen.
        QList<QRect> areas;
        int primary = 0;
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen == QGuiApplication::primaryScreen()) primary = int(areas.size());
            areas << screen->availableGeometry();
        }
        const QRect fitted = FitWindowGeometry(left, top, width, height, w->minimumSize(), areas, primary);
        w->move(fitted.topLeft());
        w->resize(fitted.size());
        if (ini.ReadBool("Form", "IntMax", false))
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        else
            w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    }
    SetThemeStyle(ini.ReadInteger("Preferences", "ThemeStyle", 0));
    TAppinfo::SetMinPmtAllowed(ini.ReadInteger("Preferences", "MinPmtAllowed", TAppinfo::MinPmtAllowed));
}

void TAppWindow::WriteIniSettings() {
    TIniFile ini(TAppinfo::GetIniFileName());
    ini.WriteString("Form", "DesktopWidth", QString::number(double(TAppinfo::IniSettings.DesktopWidth)));
    bool maximized = false;
    if (QWidget* w = MainWindow) {
        const Qt::WindowStates state = w->windowState();
        const bool minimized = state.testFlag(Qt::WindowMinimized);
        maximized = !minimized && state.testFlag(Qt::WindowMaximized);
        if (!maximized && !minimized && !state.testFlag(Qt::WindowFullScreen)) {
            const QRect frame = w->frameGeometry();
            ini.WriteInteger("Form", "Top", frame.top());
            ini.WriteInteger("Form", "Left", frame.left());
            ini.WriteInteger("Form", "Height", w->height());
            ini.WriteInteger("Form", "Width", w->width());
        }
    }
    ini.WriteInteger("Form", "IntMax", maximized ? 1 : 0);
    ini.WriteInteger("Preferences", "MinPmtAllowed", TAppinfo::MinPmtAllowed);
    ini.WriteInteger("Preferences", "ThemeStyle", TAppinfo::ThemeStyle);
    ini.UpdateFile({{"Form", {"DesktopWidth", "Top", "Left", "Height", "Width", "IntMax"}},
                    {"Preferences", {"MinPmtAllowed", "ThemeStyle"}}});
}

void TAppWindow::SetThemeStyle(int value) {
    if (value != 0 && value != 1) return;
    TAppinfo::ThemeStyle = quint8(value);
    emit TAppinfo::Signals().ThemeStyleTicked(value);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QString sheet;
        if (value == 1) {
            QFile file(TAppinfo::GetStyleFileName());
            if (!file.open(QIODevice::ReadOnly)) {
                // A style file removed while the program runs: fall back to the built-in one.
                file.setFileName(QStringLiteral(":/STARTUP_STYLE"));
                (void)file.open(QIODevice::ReadOnly);
            }
            sheet = QString::fromUtf8(file.readAll());
        }
        app->setStyleSheet(sheet);
    }
    emit TAppinfo::Signals().ThemeApplied();
}
