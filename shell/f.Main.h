// The main window.
#pragma once

#include <QMainWindow>

class TfMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
