// Helpers for driving the real windows: answer message dialogs, act on modal dialogs, and build
// the whole program (data folder, plan store, main window) in a temporary home.
#pragma once

#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "f.DebtReduction.h"
#include "f.Debts.h"
#include "f.Main.h"
#include "f.Oneoffs.h"
#include "f.PaymentRec.h"
#include "f.Plan.h"
#include "u.AppInfo.h"
#include "u.AppWindow.h"
#include "u.GetHelp.h"
#include "u.KelvoApplication.h"
#include "u.Messages.h"
#include "u.Modules.h"
#include "u.OpenURL.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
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

// Answers message dialogs: OK, or the next scripted answer (mrYes, mrNo, mrCancel; No when none
// is left), and records every dialog shown.
class TMessageRecorder {
public:
    TMessageRecorder() {
        FPrevious = SetMsgResponder([this](const QString& text, int type, TMsgButtons buttons) {
            shown.append({text, type, buttons});
            if (buttons == TMsgButtons::Ok) return mrOk;
            if (answers.empty()) return mrNo;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~TMessageRecorder() { SetMsgResponder(FPrevious); }
    QStringList Texts() const {
        QStringList texts;
        for (const TShownMessage& s : shown) texts << s.text;
        return texts;
    }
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

// Records the help topics asked for, in place of the help window.
class THelpRecorder {
public:
    THelpRecorder() {
        FPrevious = SetHelpPageOpener([this](const QString& topic) { topics << topic; });
    }
    ~THelpRecorder() { SetHelpPageOpener(FPrevious); }
    QStringList topics;

private:
    THelpPageOpener FPrevious;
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

// The main window and its screens while a TProgram runs, for the suites' convenience.
inline TfMain* fMain = nullptr;
inline TfPlan* fPlan = nullptr;
inline TfOneoffs* fOneoffs = nullptr;
inline TfDebts* fDebts = nullptr;
inline TfPaymentRec* fPaymentRec = nullptr;
// The dashboard is made the first time it is needed; reaching it here makes it then, as
// selecting its tab does.
struct TDebtReductionRef {
    TfDebtReduction* operator->() const { return fMain->DebtReductionScreen(); }
    operator TfDebtReduction*() const { return fMain->DebtReductionScreen(); }
};
inline constexpr TDebtReductionRef fDebtReduction;

// The whole program in a temporary home: template files, plan store, main window with its
// screens; small readers of the database and of the diagnostic log.
// The suites run apart from the program and its modules: they take the build's own.
inline void UseTheBuildsModules() { SetExtraModuleFolders({qEnvironmentVariable("KELVO_BUILD_DIR")}); }

class TProgram {
public:
    TProgram() {
        UseTheBuildsModules();
        kelvotest::IsolateHome(FHome);
        TAppinfo::MinPmtAllowed = 25;
        TAppinfo::ThemeStyle = 0;
        qApp->setStyleSheet({});
        TAppinfo::Initialize();
        store = std::make_unique<TdmSQLite>();
        dmSQLite = store.get();
        main = std::make_unique<TfMain>(*store);
        fMain = main.get();
        fPlan = main->fPlan;
        fOneoffs = main->fOneoffs;
        fDebts = main->fDebts;
        fPaymentRec = main->fPaymentRec;
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get())) qWarning("main window not active");
    }
    ~TProgram() {
        TAppinfo::SetModified(false);
        fMain = nullptr;
        fPlan = nullptr;
        fOneoffs = nullptr;
        fDebts = nullptr;
        fPaymentRec = nullptr;
        main.reset();
        dmSQLite = nullptr;
        store.reset();
    }

    // Opens a saved plan the way the main window does after the chooser.
    void Open(int planId) {
        dmSQLite->CopyPlanFromHist(planId);
        main->RefreshFromDatabase();
    }

    QStringList Log() const { return main->Memo1->toPlainText().split('\n'); }
    int LogMark() const { return int(Log().size()); }
    QStringList LogSince(int mark) const { return main->Memo1->toPlainText().isEmpty() ? QStringList() : Log().mid(mark); }

    QList<QVariantList> Rows(const QString& sql) const { return kelvotest::Rows(store->conSQLite, sql); }
    QVariant Value(const QString& sql) const { return kelvotest::Value(store->conSQLite, sql); }
    QStringList Column(const QString& sql) const {
        QStringList list;
        for (const auto& r : Rows(sql)) list << r.value(0).toString();
        return list;
    }

    std::unique_ptr<TdmSQLite> store;
    std::unique_ptr<TfMain> main;

private:
    QTemporaryDir FHome;
};

// Replaces a field's text by typing, as a person does.
inline void Type(QWidget* w, const QString& text) {
    w->setFocus();
    if (auto* de = qobject_cast<QDateTimeEdit*>(w)) {
        // As after tabbing in: the first section is selected and typing runs through the rest.
        de->setCurrentSectionIndex(0);
        de->setSelectedSection(de->sectionAt(0));
    } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w))
        sb->selectAll();
    else if (auto* le = qobject_cast<QLineEdit*>(w))
        le->selectAll();
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        QTest::keyClicks(w, text);
}

inline void ClickCell(QTableWidget* grid, int row, int column) {
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

inline QStringList GridColumnTexts(const QTableWidget* grid, int column) {
    QStringList list;
    for (int r = 0; r < grid->rowCount(); ++r) list << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return list;
}

}  // namespace kelvotest

// The suites run under the program's own application object, so that an error escaping an event
// handler is reported as it is in the program.
#define KELVO_TEST_MAIN(TestClass)                   \
    int main(int argc, char** argv) {                \
        TKelvoApplication app(argc, argv);           \
        app.setAttribute(Qt::AA_Use96Dpi, true);     \
        QTEST_SET_MAIN_SOURCE_PATH                   \
        TestClass tc;                                \
        return QTest::qExec(&tc, argc, argv);        \
    }
