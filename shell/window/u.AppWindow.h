// The main window's side of the application state: its place and size in config.ini, and the
// style sheet of the chosen theme. Only the planner's window links this; the widget-free state
// everything else shares is TAppinfo.
#pragma once

#include <functional>

class QWidget;

class TAppWindow {
public:
    // The main window, once it exists: ReadIniSettings / WriteIniSettings work on it.
    static QWidget* MainWindow;

    // Reads config.ini: the window's geometry, then the theme and the minimum payment allowed.
    // Under a window manager the window is then kept whole on its screen, frame included, once
    // the frame is known (after the window is shown).
    static void ReadIniSettings();
    // Moves (and if need be shrinks) a shown, framed window so that all of it, title bar and
    // borders included, lies within the free area of its screen. False when its frame is not
    // known yet; true when it is (whether or not the window had to move).
    static bool FitFramedWindow(QWidget* window);
    static void WriteIniSettings();
    // 0 Light (no style sheet), 1 Dark (carbon.style); any other value is ignored.
    static void SetThemeStyle(int value);
};
