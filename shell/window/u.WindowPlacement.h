// Where the main window opens: the geometry stored in config.ini when it fits on a screen;
// otherwise the window is moved onto the screen it was on (or the primary one) and shrunk to that
// screen's free area, never below its minimum size.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

// left/top: the frame's top-left corner; width/height: the inside of the window, as config.ini
// stores them (any values a file may hold). areas: the free area of each screen; primary: the
// index of the primary screen in areas; frame: what the window manager's frame (title bar and
// borders) adds around the inside. Answers the frame's top-left corner and the inside size to
// use, so that the whole framed window lies within the area.
QRect FitWindowGeometry(qint64 left, qint64 top, qint64 width, qint64 height, const QSize& minimum,
                        const QList<QRect>& areas, int primary, const QMargins& frame = {});
