#include "f.Main.h"

#include "u.AppInfo.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

TfMain::TfMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(TAppinfo::AppTitle);
    setMinimumSize(926, 520);
    resize(1070, 601);
    statusBar()->addWidget(new QLabel(TAppinfo::NoticeText, this));
    TAppinfo::MainWindow = this;
    TAppinfo::ReadIniSettings();
}

TfMain::~TfMain() {
    if (TAppinfo::MainWindow == this) TAppinfo::MainWindow = nullptr;
}

void TfMain::closeEvent(QCloseEvent* event) {
    TAppinfo::WriteIniSettings();
    event->accept();
}
