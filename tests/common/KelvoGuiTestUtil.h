// Helpers for driving the real windows: answer message dialogs, act on modal dialogs, and build
// the whole program (data folder, plan store, main window) in a temporary home.
#pragma once

#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "f.Main.h"
#include "u.AppInfo.h"
#include "u.Messages.h"
#include "u.OpenURL.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <memory>

namespace kelvotest {

struct TShownMessage {
    QString text;
    int type;
    TMsgButtons buttons;
};

// Answers message dialogs from a script (mrYes, mrNo, mrCancel ...; OK when the script is empty)
// and records every dialog shown.
class TMessageRecorder {
public:
    TMessageRecorder() {
        FPrevious = SetMsgResponder([this](const QString& text, int type, TMsgButtons buttons) {
            shown.append({text, type, buttons});
            if (buttons == TMsgButtons::Ok || answers.empty()) return buttons == TMsgButtons::Ok ? mrOk : mrCancel;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~TMessageRecorder() { SetMsgResponder(FPrevious); }
    QList<TShownMessage> shown;
    std::deque<int> answers;

private:
    TMsgResponder FPrevious;
};

// Records the addresses handed to the desktop.
class TUrlRecorder {
public:
    TUrlRecorder() {
        FPrevious = SetUrlResponder([this](const QString& address) { opened << address; });
    }
    ~TUrlRecorder() { SetUrlResponder(FPrevious); }
    QStringList opened;

private:
    TUrlResponder FPrevious;
};

// Runs act on the next modal dialog of type T once it is shown (polling, so it works with exec()).
template <class T>
void WhenShown(std::function<void(T*)> act, int timeoutMs = 5000) {
    auto* timer = new QTimer();
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, elapsed, timeoutMs] {
        *elapsed += 10;
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            qWarning("expected dialog did not appear");
        }
    });
    timer->start(10);
}

// The whole program in a temporary home: template files, plan store, main window.
class TProgram {
public:
    TProgram() {
        IsolateHome(FHome);
        TAppinfo::MinPmtAllowed = 25;
        TAppinfo::ThemeStyle = 0;
        qApp->setStyleSheet({});
        TAppinfo::Initialize();
        store = std::make_unique<TdmSQLite>();
        dmSQLite = store.get();
        main = std::make_unique<TfMain>();
        main->show();
    }
    ~TProgram() {
        TAppinfo::SetModified(false);
        main.reset();
        dmSQLite = nullptr;
        store.reset();
    }
    std::unique_ptr<TdmSQLite> store;
    std::unique_ptr<TfMain> main;

private:
    QTemporaryDir FHome;
};

}  // namespace kelvotest
