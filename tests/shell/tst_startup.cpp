// Start-up as a whole: refused data files end it with a message, an exception in an event handler
// is reported while the program keeps running, and only one copy runs per user.
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "f.Main.h"
#include "u.AppInfo.h"
#include "u.KelvoApplication.h"
#include "u.Messages.h"
#include "u.SingleInstanceHelper.h"
#include "u.Startup.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

namespace {

struct Shown {
    QString text;
    int type;
};

// Answers every dialog with OK / Cancel and remembers what it was asked.
class Recorder {
public:
    Recorder() {
        FPrevious = SetMsgResponder([this](const QString& text, int type, TMsgButtons) {
            FShown.append({text, type});
            return mrOk;
        });
    }
    ~Recorder() { SetMsgResponder(FPrevious); }
    const QList<Shown>& shown() const { return FShown; }

private:
    QList<Shown> FShown;
    TMsgResponder FPrevious;
};

class ThrowingButton : public QPushButton {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (++presses == 1) throw std::runtime_error("The calculation went wrong.");
        QPushButton::mousePressEvent(e);
    }
};

QString KelvoBinary() { return qEnvironmentVariable("KELVO_BUILD_DIR") + "/kelvo"; }

QProcessEnvironment EnvWithHome(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QString UniqueMutex() { return QString("Kelvotech.Test.%1").arg(::getpid()); }

// The two tests below use the planner's real guard; a planner a developer is running holds it.
bool AnotherPlannerRunning() {
    QLockFile lock(QDir::temp().filePath(QString("%1-%2.lock").arg(KelvoMutexName).arg(::getuid())));
    qint64 pid = 0;
    QString host, app;
    return lock.getLockInfo(&pid, &host, &app) && pid != ::getpid() && ::kill(pid_t(pid), 0) == 0;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FHome;

private slots:
    void init() {
        FHome = std::make_unique<QTemporaryDir>();
        kelvotest::IsolateHome(*FHome);
    }

    void normalStartShowsTheMainWindowAndWritesSettingsOnClose() {
        Recorder recorder;
        QTimer::singleShot(0, [] {
            QVERIFY(dmSQLite);
            QWidget* main = TAppinfo::MainWindow;
            QVERIFY(main && main->isVisible());
            QCOMPARE(main->windowTitle(), QString("Kelvo Standard 1.0"));
            QCOMPARE(main->size(), QSize(1070, 601));
            main->resize(1000, 700);
            main->close();
        });
        QCOMPARE(RunKelvo(UniqueMutex()), 0);
        QVERIFY(recorder.shown().isEmpty());
        QVERIFY(kelvotest::ReadAll(TAppinfo::GetIniFileName()).contains("Height=700\r\nWidth=1000\r\n"));
    }

    void refusedDatabaseEndsStartUp() {
        TAppinfo::ExtractStartupFiles();
        const QByteArray garbage = QByteArray("not a database at all\n").repeated(100);
        kelvotest::WriteAll(TAppinfo::GetDatabaseFileName(), garbage);
        Recorder recorder;
        QCOMPARE(RunKelvo(UniqueMutex()), 1);
        QCOMPARE(recorder.shown().size(), 1);
        QCOMPARE(recorder.shown().first().type, 1);
        QVERIFY(recorder.shown().first().text.contains(TAppinfo::GetDatabaseFileName()));
        QVERIFY(recorder.shown().first().text.contains("not a database"));
        QCOMPARE(kelvotest::ReadAll(TAppinfo::GetDatabaseFileName()), garbage);
        QVERIFY(!dmSQLite);
    }

    void exceptionInAnEventHandlerIsReported() {
        Recorder recorder;
        ThrowingButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&clicks] {
            if (++clicks == 1) throw std::runtime_error("Sorry, the slot failed.");
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);  // the press handler throws
        QTest::mouseClick(&button, Qt::LeftButton);  // the clicked slot throws
        QTest::mouseClick(&button, Qt::LeftButton);  // and the program still runs
        QCOMPARE(button.presses, 3);
        QCOMPARE(clicks, 2);
        QCOMPARE(recorder.shown().size(), 2);
        QCOMPARE(recorder.shown()[0].text, QString("The calculation went wrong."));
        QCOMPARE(recorder.shown()[1].text, QString("Sorry, the slot failed."));
        QCOMPARE(recorder.shown()[1].type, 1);
    }

    // This process plays the first copy; the real planner is started as the second.
    void secondCopyRaisesTheFirstAndEnds() {
        if (AnotherPlannerRunning()) QSKIP("a planner is running on this machine and holds the guard");
        QWidget first;
        first.setWindowTitle(TAppinfo::AppTitle);
        first.show();
        first.setWindowState(Qt::WindowMinimized);
        QVERIFY(CheckSingleInstance(KelvoMutexName, TAppinfo::AppTitle));

        QTemporaryDir secondHome;
        QProcess second;
        second.setProcessEnvironment(EnvWithHome(secondHome.path()));
        second.start(KelvoBinary());
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        ReleaseSingleInstance();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!first.isMinimized());
        QVERIFY(!QFileInfo::exists(secondHome.path() + "/share/Kelvotech"));  // touched no file
    }

    void twoRealCopiesShowOneWindow() {
        if (AnotherPlannerRunning()) QSKIP("a planner is running on this machine and holds the guard");
        QTemporaryDir firstHome, secondHome;
        QProcess first;
        first.setProcessEnvironment(EnvWithHome(firstHome.path()));
        first.start(KelvoBinary());
        QVERIFY(first.waitForStarted());
        const QString ini = firstHome.path() + "/share/Kelvotech/Kelvo Standard 1.0/config.ini";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ini), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                QLocalSocket probe;
                probe.connectToServer(QString("%1-%2").arg(KelvoMutexName).arg(::getuid()));
                return probe.waitForConnected(200);
            }(),
            20000);

        QProcess second;
        second.setProcessEnvironment(EnvWithHome(secondHome.path()));
        second.start(KelvoBinary());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(!QFileInfo::exists(secondHome.path() + "/share/Kelvotech"));
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }
};

int main(int argc, char** argv) {
    TKelvoApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
