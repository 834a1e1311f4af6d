// One-off payments editor.
#pragma once

#include <QWidget>

class TfOneoffs : public QWidget {
    Q_OBJECT
public:
    explicit TfOneoffs(QWidget* parent = nullptr);
    void SQLDataToGrid();
};

extern TfOneoffs* fOneoffs;
