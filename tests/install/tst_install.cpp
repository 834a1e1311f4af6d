// The installed program, run from the folder it was installed to (Install.cmake puts this suite
// beside the installed planner): the files an install holds and nothing else, the desktop files
// are valid, the installed programs start, and the chart module loads from the installed private
// folder when the Debt Reduction tab opens.
#include "KelvoGuiTestUtil.h"
#include "u.AppInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <utility>

using namespace kelvotest;

namespace {

// The installed prefix (DESTDIR and prefix), as Install.cmake gives it.
QString Root() { return qEnvironmentVariable("KELVO_INSTALL_ROOT"); }

QString Installed(const QString& relative) { return Root() + '/' + relative; }

QString ModuleFolder() { return Installed(QStringLiteral(KELVO_INSTALL_MODULEDIR)); }

const QByteArray kElf("\x7f" "ELF");

// Every file an install holds, relative to the prefix, with what marks it as the right one: the
// start of the file or words in it.
QList<std::pair<QString, QByteArray>> ExpectedFiles() {
    const QString id = QStringLiteral(KELVO_APP_ID);
    const QString share = QStringLiteral(KELVO_INSTALL_DATADIR "/");
    const QString man = QStringLiteral(KELVO_INSTALL_MANDIR "/man1/");
    QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral(KELVO_INSTALL_BINDIR "/kelvo"), kElf},
        {QStringLiteral(KELVO_INSTALL_BINDIR "/kelvo-cli"), kElf},
        {QStringLiteral(KELVO_INSTALL_MODULEDIR "/libkelvo_charts.so"), kElf},
        {QStringLiteral(KELVO_INSTALL_MODULEDIR "/libkelvo_print.so"), kElf},
        {share + "applications/" + id + ".desktop", "Exec=kelvo\n"},
        {share + "metainfo/" + id + ".metainfo.xml", "<id>" + id.toUtf8() + "</id>"},
        {share + "icons/hicolor/scalable/apps/" + id + ".svg", "<svg"},
        {man + "kelvo.1", ".TH \"KELVO\" \"1\""},
        {man + "kelvo-cli.1", ".TH \"KELVO\\-CLI\" \"1\""},
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files.append({share + QStringLiteral("icons/hicolor/%1x%1/apps/").arg(size) + id + ".png", "\x89PNG"});
    return files;
}

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0) return QStringLiteral("(failed)");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(Root()).isDir(), qPrintable(Root())); }

    void holds_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("mark");
        for (const auto& [path, mark] : ExpectedFiles()) QTest::newRow(qPrintable(path)) << path << mark;
    }
    void holds() {
        QFETCH(QString, path);
        QFETCH(QByteArray, mark);
        QFile file(Installed(path));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + ": " + file.errorString()));
        const QByteArray bytes = file.readAll();
        QVERIFY2(mark == kElf ? bytes.startsWith(mark) : bytes.contains(mark), qPrintable(path));
        if (mark == kElf && !path.endsWith(".so")) QVERIFY2(QFileInfo(file).isExecutable(), qPrintable(path));
    }

    // Nothing else: no library, header or suite of the build slips into a package.
    void holdsNothingElse() {
        QStringList expected;
        for (const auto& file : ExpectedFiles()) expected << file.first;
        QStringList found;
        const QDir root(Root());
        QDirIterator it(Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path) != QFileInfo(QCoreApplication::applicationFilePath())) found << root.relativeFilePath(path);
        }
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // What the menu and software centres read is valid by their own tools (when they are here).
    void desktopFilesAreValid_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        const QString share = Installed(QStringLiteral(KELVO_INSTALL_DATADIR "/"));
        QTest::newRow("desktop entry") << "desktop-file-validate"
                                       << QStringList{share + "applications/" KELVO_APP_ID ".desktop"};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net", "--pedantic", share + "metainfo/" KELVO_APP_ID ".metainfo.xml"};
    }
    void desktopFilesAreValid() {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        if (QStandardPaths::findExecutable(tool).isEmpty()) QSKIP(qPrintable(tool + " is not installed"));
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, arguments);
        QVERIFY(process.waitForFinished(60000));
        const QString said = QString::fromUtf8(process.readAll());
        QVERIFY2(process.exitCode() == 0, qPrintable(said));
        if (tool == "desktop-file-validate") QVERIFY2(said.trimmed().isEmpty(), qPrintable(said));
    }

    // The installed programs tell the build's version, and the planner starts and keeps running.
    void installedProgramsStart() {
        const QString bin = Installed(QStringLiteral(KELVO_INSTALL_BINDIR "/"));
        QCOMPARE(Run(bin + "kelvo", {"--version"}), TAppinfo::AppTitle);
        QCOMPARE(Run(bin + "kelvo-cli", {"--version"}), "kelvo-cli (" + TAppinfo::AppTitle + ")");
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/share");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess planner;
        planner.setProcessEnvironment(env);
        planner.setProcessChannelMode(QProcess::MergedChannels);
        planner.start(bin + "kelvo", {});
        QVERIFY(planner.waitForStarted());
        QVERIFY2(!planner.waitForFinished(3000), qPrintable(planner.readAll()));
        planner.terminate();
        QVERIFY(planner.waitForFinished(10000));
    }

    // Found relative to the program, the installed chart module is the one loaded when the tab
    // opens, not the build's.
    void chartModuleLoadsFromTheInstalledFolder() {
        TMessageRecorder messages;
        TProgram program;
        SetExtraModuleFolders({});
        QCOMPARE(ModuleFolders().value(1), ModuleFolder());
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabDebtReduction);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join('|')));
        QVERIFY(fDebtReduction->DonutChart);
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromUtf8(maps.readAll());
        QVERIFY2(mapped.contains(ModuleFolder() + "/libkelvo_charts.so"), qPrintable(mapped));
        QVERIFY(!mapped.contains(qEnvironmentVariable("KELVO_BUILD_DIR") + "/libkelvo_charts.so"));
    }
};

KELVO_TEST_MAIN(TestInstall)
#include "tst_install.moc"
