/*
 * Runs the planner from the single-instance check through the event loop. The store is built
 * before the main window that uses it, and the global store pointer is cleared after the window is
 * gone.
 */
#include "u.Startup.h"

#include "dm.SQLite.h"
#include "f.Main.h"
#include "u.AppInfo.h"
#include "u.Messages.h"
#include "u.SingleInstanceHelper.h"
#include "u.SlotGuard.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int RunKelvo(const QString& mutexName) {
    if (!CheckSingleInstance(mutexName, TAppinfo::AppTitle)) {
        const QString failure = SingleInstanceFailure();
        // An empty failure means another copy was found and asked to show itself, which is a
        // normal exit.
        if (failure.isEmpty()) return 0;
        std::fprintf(stderr, "Kelvo Standard: %s\n", qPrintable(failure));
        KtMsgDialog(failure, 1);
        return 1;
    }
    // From here on, every return releases the guard, on the failure path as well as after exec.
    struct Guard {
        ~Guard() { ReleaseSingleInstance(); }
    } guard;

    std::unique_ptr<TdmSQLite> store;
    std::unique_ptr<TfMain> mainWindow;
    try {
        TAppinfo::Initialize();
        store = std::make_unique<TdmSQLite>();
        dmSQLite = store.get();
        mainWindow = std::make_unique<TfMain>(*store);
        mainWindow->show();
    } catch (const std::exception& e) {
        // The store is destroyed as the function returns; the global is cleared first so nothing
        // reaches a deleted store.
        dmSQLite = nullptr;
        std::fprintf(stderr, "Kelvo Standard: %s\n", e.what());
        ShowErrorDialog(e);
        return 1;
    }
    const int code = QApplication::exec();
    // The window holds a reference to the store, so it is destroyed while the store still exists.
    mainWindow.reset();
    dmSQLite = nullptr;
    return code;
}
