// Start-up as a whole: refused data files end it with a message, an exception in an event handler
// is reported while the program keeps running, and only one copy runs per user.
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "f.Main.h"
#include "u.AppInfo.h"
#include "u.AppWindow.h"
#include "u.KelvoApplication.h"
#include "u.Messages.h"
#include "u.SingleInstanceHelper.h"
#include "u.Startup.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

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

// Makes a folder whose path, starting at `root`, is exactly `length` characters long.
QString DeepFolder(const QString& root, int length) {
    QString path = root;
    while (path.size() < length) {
        const int left = length - int(path.size());
        path += left >= 2 ? "/" + QString(std::min(left - 1, 60), 'd') : QString("d");
    }
    if (!QDir().mkpath(path)) return {};
    return path;
}

// The longest path a Unix socket may have.
constexpr int kMaxSocketPath = 107;

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FHome;
    // The guard's private folder for this suite and the planners it starts: no other run on the
    // machine shares it.
    std::unique_ptr<QTemporaryDir> FRuntime;

private slots:
    void init() {
        FHome = std::make_unique<QTemporaryDir>();
        kelvotest::IsolateHome(*FHome);
        FRuntime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", FRuntime->path().toUtf8());
    }
    void cleanup() { ReleaseSingleInstance(); }

    void normalStartShowsTheMainWindowAndWritesSettingsOnClose() {
        Recorder recorder;
        QTimer::singleShot(0, [] {
            QVERIFY(dmSQLite);
            QWidget* main = TAppWindow::MainWindow;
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

    // A file that is no plan database, or one whose trigger would loop at the first write.
    void refusedDatabaseEndsStartUp_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("says");
        QTest::newRow("not a database") << "" << "not a database";
        for (const kelvotest::THostileChange& c : kelvotest::HostileChanges())
            if (QByteArray(c.Name) == "Plan insert trigger that loops") QTest::newRow(c.Name) << c.Sql << c.Says;
    }
    void refusedDatabaseEndsStartUp() {
        QFETCH(QString, change);
        QFETCH(QString, says);
        TAppinfo::ExtractStartupFiles();
        const QString file = TAppinfo::GetDatabaseFileName();
        if (change.isEmpty()) {
            kelvotest::WriteAll(file, QByteArray("not a database at all\n").repeated(100));
        } else {
            TSqlConnection other;
            other.SetDatabase(file);
            other.ExecSQL(change);
        }
        const QByteArray before = kelvotest::ReadAll(file);
        Recorder recorder;
        QCOMPARE(RunKelvo(UniqueMutex()), 1);
        QCOMPARE(recorder.shown().size(), 1);
        QCOMPARE(recorder.shown().first().type, 1);
        QVERIFY(recorder.shown().first().text.contains(file));
        QVERIFY2(recorder.shown().first().text.contains(says), qPrintable(recorder.shown().first().text));
        QCOMPARE(kelvotest::ReadAll(file), before);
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

    // The lock and the socket live where only this user can go: the runtime folder when it is
    // really theirs, else the data folder. The socket is beside the lock unless that path is too
    // long for a socket (as under a deep TMPDIR).
    void guardIsKeptInAPrivateFolder_data() {
        QTest::addColumn<int>("runtime");  // 0 private, 1 open to others, 2 not set, 3 a file
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("private runtime folder") << 0 << true;
        QTest::newRow("runtime folder open to others") << 1 << false;
        QTest::newRow("no runtime folder") << 2 << false;
        QTest::newRow("runtime path names a file") << 3 << false;
    }
    void guardIsKeptInAPrivateFolder() {
        QFETCH(int, runtime);
        QFETCH(bool, inRuntime);
        const QString file = FRuntime->filePath("not-a-folder");
        if (runtime == 1) QFile::setPermissions(FRuntime->path(), QFile::Permissions(0x7755));
        if (runtime == 2) qunsetenv("XDG_RUNTIME_DIR");
        if (runtime == 3) {
            kelvotest::WriteAll(file, "x");
            qputenv("XDG_RUNTIME_DIR", file.toUtf8());
        }
        const QString folder = inRuntime ? FRuntime->path() + "/" : TAppinfo::DataFolderPath();
        QVERIFY(CheckSingleInstance(UniqueMutex(), TAppinfo::AppTitle));
        QCOMPARE(SingleInstanceLockFile(UniqueMutex()), folder + UniqueMutex() + ".lock");
        QVERIFY(QFileInfo::exists(folder + UniqueMutex() + ".lock"));
        const QString socket = SingleInstanceSocket(UniqueMutex());
        const QString beside = QFileInfo(folder).canonicalFilePath() + "/" + UniqueMutex() + ".socket";
        if (QFile::encodeName(beside).size() <= kMaxSocketPath) QCOMPARE(socket, beside);
        QVERIFY(QFileInfo(socket).exists());
        QCOMPARE(kelvotest::FileMode(folder), 0700);
        QCOMPARE(kelvotest::FileMode(QFileInfo(socket).path()), 0700);
        QVERIFY(SingleInstanceHeld(UniqueMutex()));
        ReleaseSingleInstance();
        QVERIFY(!SingleInstanceHeld(UniqueMutex()));
    }

    // Lock files that no running copy holds never keep the planner from starting: one in the
    // shared temporary folder where any user may put it, and a damaged one in the private folder.
    void foreignLockFilesDoNotStopTheStart() {
        const QString shared = QDir::temp().filePath(QString("%1-%2.lock").arg(UniqueMutex()).arg(::getuid()));
        kelvotest::WriteAll(shared, "99999\nkelvo\nsomeone-else\n");
        kelvotest::WriteAll(FRuntime->filePath(UniqueMutex() + ".lock"), "\x01\x02 not a lock file");
        QVERIFY(CheckSingleInstance(UniqueMutex(), TAppinfo::AppTitle));
        QVERIFY(SingleInstanceHeld(UniqueMutex()));
        QVERIFY(SingleInstanceFailure().isEmpty());
        ReleaseSingleInstance();
        QFile::remove(shared);
    }

    // When the guard is held but the copy holding it cannot be reached, or the guard cannot be
    // taken at all, the person is told so; the start never ends in silence.
    void aStartThatCannotGoOnSaysWhy_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("says");
        QTest::newRow("held by a copy that does not answer") << true << "already running, but the running copy does not answer";
        QTest::newRow("no private folder can be made") << false << "Unable to create the data folder";
    }
    void aStartThatCannotGoOnSaysWhy() {
        QFETCH(bool, held);
        QFETCH(QString, says);
        QLockFile silent(FRuntime->filePath(UniqueMutex() + ".lock"));
        if (held)
            QVERIFY(silent.tryLock(0));  // holds the guard and listens nowhere
        else {
            // No runtime folder, and a file where the data folder should be.
            qunsetenv("XDG_RUNTIME_DIR");
            const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            QDir().mkpath(base);
            kelvotest::WriteAll(base + "/Kelvotech", "in the way");
        }
        QObject context;  // should the planner start after all, this ends it
        QTimer::singleShot(10000, &context, [] { QApplication::closeAllWindows(); });
        Recorder recorder;
        QCOMPARE(RunKelvo(UniqueMutex()), 1);
        QCOMPARE(recorder.shown().size(), 1);
        QCOMPARE(recorder.shown().first().type, 1);
        QVERIFY2(recorder.shown().first().text.contains(says), qPrintable(recorder.shown().first().text));
        QVERIFY(!dmSQLite);
    }

    // Help and the version are answered before the application object: with a display platform
    // that does not exist, making one would abort, so exit 0 with the text shows no window was
    // opened and no guard taken.
    void helpAndVersionNeedNoWindow_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("says");
        QTest::newRow("--help") << "--help" << "Usage: kelvo [--help | --version]";
        QTest::newRow("-h") << "-h" << "--version";
        QTest::newRow("--version") << "--version" << TAppinfo::AppTitle + '\n';
    }
    void helpAndVersionNeedNoWindow() {
        QFETCH(QString, option);
        QFETCH(QString, says);
        QProcessEnvironment env = EnvWithHome(FHome->path());
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        QProcess kelvo;
        kelvo.setProcessEnvironment(env);
        kelvo.start(KelvoBinary(), {option});
        QVERIFY(kelvo.waitForFinished(20000));
        QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kelvo.exitCode(), 0);
        const QString out = QString::fromUtf8(kelvo.readAllStandardOutput());
        QVERIFY2(out.contains(says), qPrintable(out));
        QVERIFY(!QFileInfo::exists(FHome->path() + "/share/Kelvotech"));
    }

    // Arguments Qt does not take as its own are refused with the usage; Qt's own pass.
    void unknownArgumentsAreRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "unknown option \"--frobnicate\"";
        QTest::newRow("after Qt's own") << QStringList{"-style", "Fusion", "-x"} << "unknown option \"-x\"";
        QTest::newRow("a file name") << QStringList{"plans.db"} << "unexpected argument \"plans.db\"";
    }
    void unknownArgumentsAreRefused() {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        QProcess kelvo;
        kelvo.setProcessEnvironment(EnvWithHome(FHome->path()));
        kelvo.start(KelvoBinary(), args);
        QVERIFY(kelvo.waitForFinished(20000));
        QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kelvo.exitCode(), 2);
        const QString err = QString::fromUtf8(kelvo.readAllStandardError());
        QVERIFY2(err.contains("kelvo: " + says) && err.contains("Usage: kelvo"), qPrintable(err));
        QVERIFY(kelvo.readAllStandardOutput().isEmpty());
        QVERIFY(!QFileInfo::exists(FHome->path() + "/share/Kelvotech"));
    }

    // The manual page is the program's own, with each of its options.
    void manualPageIsBuilt() {
        QFile page(qEnvironmentVariable("KELVO_BUILD_DIR") + "/man/kelvo.1");
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString text = QString::fromUtf8(page.readAll());
        QVERIFY(text.startsWith(".TH \"KELVO\" \"1\""));
        for (const char* option : {"\\-h, \\-\\-help", "\\-\\-version", "kelvo\\-cli"})
            QVERIFY2(text.contains(option), qPrintable(option));
    }

    // The planner on a nearly full disk (a small file system of its own, in a namespace of its
    // own, with less room left than a preview picture takes): it starts without the pictures it
    // cannot write, and a file it cannot start without is named with "the disk is full".
    void nearlyFullDiskAtStart_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("says");  // empty: the planner starts
        QTest::newRow("the preview pictures") << "Image*.png" << "";
        QTest::newRow("the database") << "KelvoStd.db" << "KelvoStd.db\": the disk is full";
    }
    void nearlyFullDiskAtStart() {
        QFETCH(QString, removed);
        QFETCH(QString, says);
        if (QProcess::execute("unshare", {"-rm", "true"}) != 0) QSKIP("no mount namespaces here");
        // The data folder as an earlier start left it, less the files of this row.
        QTemporaryDir seedHome;
        kelvotest::IsolateHome(seedHome);
        TAppinfo::ExtractStartupFiles();
        const QString folder = TAppinfo::DataFolderPath();
        for (const QString& f : QDir(folder).entryList({removed}, QDir::Files)) QVERIFY(QFile::remove(folder + f));
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath("share")));
        // Room for the database's journal, none for a picture (the smallest takes 59 KB).
        const QString script =
            "mount -t tmpfs -o size=4m tmpfs \"$HOME/share\" && cp -a \"$1/.\" \"$HOME/share/\" && "
            "free=$(df -k --output=avail \"$HOME/share\" | tail -n 1) && "
            "dd if=/dev/zero of=\"$HOME/share/filler\" bs=1024 count=$((free - 40)) 2>/dev/null && exec \"$2\"";
        QProcess planner;
        planner.setProcessEnvironment(EnvWithHome(home.path()));
        const QString seed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        planner.start("unshare", {"-rm", "sh", "-c", script, "sh", seed, KelvoBinary()});
        QVERIFY(planner.waitForStarted());
        if (says.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(
                [] {
                    QLocalSocket probe;
                    probe.connectToServer(SingleInstanceSocket(KelvoMutexName));
                    return probe.waitForConnected(200);
                }(),
                20000);
            QCOMPARE(planner.state(), QProcess::Running);
            QCOMPARE(planner.readAllStandardError(), QByteArray());
        } else {
            QByteArray err;
            QTRY_VERIFY_WITH_TIMEOUT((err += planner.readAllStandardError()).contains('\n'), 20000);
            QVERIFY2(err.contains(says.toUtf8()), err.constData());
        }
        planner.kill();
        QVERIFY(planner.waitForFinished(10000));
    }

    // This process plays the first copy; the real planner is started as the second.
    void secondCopyRaisesTheFirstAndEnds() {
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

    // However deep the data folder, runtime folder or TMPDIR, the socket gets a path short enough
    // to listen on, and the second start finds the first through it.
    void secondStartFindsTheFirstWhateverThePathLength_data() {
        QTest::addColumn<int>("dataLength");     // of the data folder's path
        QTest::addColumn<int>("runtimeLength");  // of a private runtime folder's path; 0 for none
        QTest::addColumn<int>("tmpLength");      // of the second start's TMPDIR; 0 to keep it
        QTest::newRow("data folder under TMPDIR") << 0 << 0 << 0;
        QTest::newRow("200-character data folder, long TMPDIR") << 200 << 0 << 150;
        QTest::newRow("200-character data folder, long runtime folder") << 200 << 120 << 150;
        QTest::newRow("runtime folder of 100 characters") << 0 << 100 << 0;
    }
    void secondStartFindsTheFirstWhateverThePathLength() {
        QFETCH(int, dataLength);
        QFETCH(int, runtimeLength);
        QFETCH(int, tmpLength);
        if (dataLength > 0) {
            const int below = int(TAppinfo::DataFolderPath().size() - QDir::homePath().size());
            const QString home = DeepFolder(FHome->path() + "/home", dataLength - below);
            QVERIFY(!home.isEmpty());
            qputenv("HOME", home.toUtf8());
            QCOMPARE(TAppinfo::DataFolderPath().size(), dataLength);
        }
        qunsetenv("XDG_RUNTIME_DIR");
        if (runtimeLength > 0) {
            const QString runtime = DeepFolder(FRuntime->path() + "/run", runtimeLength);
            QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        }
        QTest::failOnWarning(QRegularExpression("socket|cannot reach"));

        QWidget first;
        first.setWindowTitle(TAppinfo::AppTitle);
        first.show();
        first.setWindowState(Qt::WindowMinimized);
        QVERIFY(CheckSingleInstance(KelvoMutexName, TAppinfo::AppTitle));
        const QString socket = SingleInstanceSocket(KelvoMutexName);
        QVERIFY(QFileInfo(socket).exists());
        QVERIFY(QFile::encodeName(socket).size() <= kMaxSocketPath);
        QCOMPARE(kelvotest::FileMode(QFileInfo(socket).path()), 0700);
        QCOMPARE(QFileInfo(socket).ownerId(), ::getuid());
        // Beside the lock exactly when that path fits.
        const QString lockFolder = QFileInfo(SingleInstanceLockFile(KelvoMutexName)).canonicalPath();
        const bool fits = QFile::encodeName(lockFolder + "/" + KelvoMutexName + ".socket").size() <= kMaxSocketPath;
        QCOMPARE(QFileInfo(socket).canonicalPath() == lockFolder, fits);
        if (dataLength + runtimeLength > 0) QVERIFY(!fits);

        // The second start in the same home (it does not run in test mode, so it is pointed at
        // the same data folder), with a TMPDIR of its own.
        QProcessEnvironment env = EnvWithHome(QDir::homePath());
        env.insert("XDG_DATA_HOME", QDir::homePath() + "/.qttest/share");
        env.remove("XDG_RUNTIME_DIR");
        if (runtimeLength > 0) env.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
        if (tmpLength > 0) {
            const QString tmp = DeepFolder(FRuntime->path() + "/tmp", tmpLength);
            QVERIFY(!tmp.isEmpty());
            env.insert("TMPDIR", tmp);
        }
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(KelvoBinary());
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        ReleaseSingleInstance();
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QVERIFY(!first.isMinimized());
        QVERIFY(!QFileInfo::exists(socket));  // the first copy leaves none behind
    }

    void twoRealCopiesShowOneWindow() {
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
                probe.connectToServer(SingleInstanceSocket(KelvoMutexName));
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
