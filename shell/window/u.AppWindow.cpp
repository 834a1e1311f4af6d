#include "u.AppWindow.h"

#include "u.AppInfo.h"
#include "u.IniFile.h"
#include "u.WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

QWidget* TAppWindow::MainWindow = nullptr;

namespace {

// The free areas of all screens and the index of the primary one among them.
QList<QRect> ScreenAreas(int& primary) {
    QList<QRect> areas;
    primary = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen()) primary = int(areas.size());
        areas << screen->availableGeometry();
    }
    return areas;
}

// How long after the window is shown its frame is waited for: a window manager frames a window
// within moments; without one there is no frame to wait for.
constexpr int kFrameWaitMs = 3000;

// The window placed from config.ini is placed by its inside: the frame a window manager adds
// is known only once the window is shown and framed. This watch fits the framed window onto its
// screen once, at the first move or resize after that, and then goes.
class TFrameWatch : public QObject {
public:
    explicit TFrameWatch(QWidget* window) : QObject(window), FWindow(window) {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    static inline const QString kName = QStringLiteral("kelvoFrameWatch");

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != FWindow) return false;
        switch (event->type()) {
            case QEvent::Show:
                QTimer::singleShot(kFrameWaitMs, this, [this] { deleteLater(); });
                [[fallthrough]];
            case QEvent::Move:
            case QEvent::Resize:
                // Once the event has been handled: the geometry it reports is then the window's.
                QTimer::singleShot(0, this, [this] { Check(); });
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Check() {
        if (!FWindow || !FWindow->isVisible()) return;
        if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
            deleteLater();  // the window manager keeps such a window on its screen
            return;
        }
        if (TAppWindow::FitFramedWindow(FWindow)) deleteLater();
    }

    QPointer<QWidget> FWindow;
};

}  // namespace

bool TAppWindow::FitFramedWindow(QWidget* window) {
    const QRect frame = window->frameGeometry(), inside = window->geometry();
    if (frame == inside) return false;
    const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                           frame.right() - inside.right(), frame.bottom() - inside.bottom());
    int primary = 0;
    const QList<QRect> areas = ScreenAreas(primary);
    const QRect fitted = FitWindowGeometry(frame.left(), frame.top(), inside.width(), inside.height(),
                                           window->minimumSize(), areas, primary, margins);
    if (fitted.size() != inside.size()) window->resize(fitted.size());
    if (fitted.topLeft() != frame.topLeft()) window->move(fitted.topLeft());
    return true;
}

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
        int primary = 0;
        const QList<QRect> areas = ScreenAreas(primary);
        const QRect fitted = FitWindowGeometry(left, top, width, height, w->minimumSize(), areas, primary);
        w->move(fitted.topLeft());
        w->resize(fitted.size());
        if (!w->isVisible() && !w->findChild<QObject*>(TFrameWatch::kName, Qt::FindDirectChildrenOnly))
            new TFrameWatch(w);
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
