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
    static void ReadIniSettings();
    static void WriteIniSettings();
    // 0 Light (no style sheet), 1 Dark (carbon.style); any other value is ignored.
    static void SetThemeStyle(int value);
};
