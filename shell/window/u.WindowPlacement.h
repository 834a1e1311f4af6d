// Where the main window opens: the geometry stored in config.ini when it fits on a screen;
// otherwise the window is moved onto the screen it was on (or the primary one) and shrunk to that
// screen's free area, never below its minimum size.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// left/top: the frame's top-left corner; width/height: the inside of the window, as config.ini
// stores them (any values a file may hold). areas: the free area of each screen; primary: the
// index of the primary screen in areas. Answers the top-left corner and the inside size to use.
QRect FitWindowGeometry(qint64 left, qint64 top, qint64 width, qint64 height, const QSize& minimum,
                        const QList<QRect>& areas, int primary);
