// The data folder and its start-up files, the shared state, and config.ini.
#include "KelvoTestUtil.h"
#include "u.AppInfo.h"
#include "u.AppWindow.h"
#include "u.WindowPlacement.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

using kelvotest::ReadAll;
using kelvotest::WriteAll;

namespace {

// The order matters: firstStartWritesEveryTemplate pairs each name by index with the resource list
// in that test, so "KelvoStd.db" goes with STARTUP_DB and "config.ini" with STARTUP_CONFIGWIN; the
// same list drives the mode checks and the replacement checks.
const QStringList kStartupFiles = {"KelvoStd.db", "Image1.png", "Image2.png", "Image3.png", "Image4.png",
                                   "Image5.png",  "Image6.png", "carbon.style", "config.ini"};

// Reads the copy built into the program through Qt's ":/" resource prefix, the bytes each written
// file is compared against.
QByteArray Resource(const QString& name) { return ReadAll(":/" + name); }

// Joins with CRLF and ends with one more CRLF, so {"[Form]", "Top=1"} becomes
// "[Form]\r\nTop=1\r\n"; the written settings file is compared byte for byte, so its line endings
// must match exactly.
QByteArray Ini(const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toUtf8(); }

// Runs with a umask that lets everybody read everything, so nothing depends on the user's umask.
struct OpenUmask {
    // umask(0) hands back the mask it replaces, and the destructor puts that back; with no bits
    // masked, any 0700 or 0600 the tests see must come from the planner's own code.
    mode_t previous = ::umask(0);
    ~OpenUmask() { ::umask(previous); }
};

}  // namespace

// Each slot starts from an empty temporary home with the shared TAppinfo statics and the
// application style sheet reset, then checks how the data folder is filled, how its permissions
// are set, and how config.ini is read, clamped and written back.
class TestAppInfo : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FHome;
    QString FFolder;
    // Values emitted by TAppSignals in the order they arrive; tests compare whole lists, so a
    // missing or extra tick fails them.
    QList<int> FMinTicks, FThemeTicks;

private slots:
    // Qt Test calls init before every test function, so each one gets a fresh home without a data
    // folder; missingSettingsFileChangesNothing depends on that.
    void init() {
        FHome = std::make_unique<QTemporaryDir>();
        kelvotest::IsolateHome(*FHome);
        // Emptied without keeping storage: Qt 6.4 compares a list that holds storage with an empty
        // one through memcmp with a null pointer, which UndefinedBehaviorSanitizer rejects.
        FMinTicks = {};
        FThemeTicks = {};
        // The same object is reconnected before every test; without this disconnect each signal
        // would append once per earlier test and the tick lists would hold duplicates.
        disconnect(&TAppinfo::Signals(), nullptr, this, nullptr);
        connect(&TAppinfo::Signals(), &TAppSignals::MinPmtAllowedTicked, this, [this](int v) { FMinTicks << v; });
        connect(&TAppinfo::Signals(), &TAppSignals::ThemeStyleTicked, this, [this](int v) { FThemeTicks << v; });
        // The statics are shared by all tests; preferences and the settings tests change them, so
        // they are put back here rather than left for the next test.
        TAppinfo::MinPmtAllowed = 25;
        TAppinfo::ThemeStyle = 0;
        qApp->setStyleSheet({});
    }

    void firstStartWritesEveryTemplate() {
        // Set to values Initialize must override, which shows it resets them to 0 and 18 rather
        // than keeping what was there.
        TAppinfo::PlanID = 9;
        TAppinfo::GoalpostMonths = 3;
        TAppinfo::Initialize();
        const QString folder = TAppinfo::GetDataFolder();
        QVERIFY(folder.endsWith("/Kelvotech/Kelvo Standard 1.0/"));
        QVERIFY(folder.startsWith(FHome->path()));
        QCOMPARE(TAppinfo::AppTitle, QString("Kelvo Standard 1.0"));
        QCOMPARE(TAppinfo::DatabaseFileName, folder + "KelvoStd.db");
        QCOMPARE(TAppinfo::ImagesFolder, folder);
        QCOMPARE(TAppinfo::PlanID, 0);
        QCOMPARE(TAppinfo::GoalpostMonths, 18);
        QCOMPARE(TAppinfo::OrderBy, QString("Avalanche DESC"));
        QVERIFY(TAppinfo::NoticeText.endsWith(QString::number(QDate::currentDate().year())));
        const QStringList resources = {"STARTUP_DB", "STARTUP_IMAGE1", "STARTUP_IMAGE2", "STARTUP_IMAGE3", "STARTUP_IMAGE4",
                                       "STARTUP_IMAGE5", "STARTUP_IMAGE6", "STARTUP_STYLE", "STARTUP_CONFIGWIN"};
        for (int i = 0; i < kStartupFiles.size(); ++i) QCOMPARE(ReadAll(folder + kStartupFiles[i]), Resource(resources[i]));
        // Fixes the template's settings; the "template" row of readAndWriteSettings expects the
        // same bytes to come back unchanged after a read and a write.
        QCOMPARE(Resource("STARTUP_CONFIGWIN"),
                 Ini({"[Form]", "DesktopWidth=0", "Top=222", "Left=429", "Height=601", "Width=1070", "IntMax=0",
                      "[Preferences]", "MinPmtAllowed=25", "ThemeStyle=0"}));
    }

    void existingFilesAreNeverReplaced() {
        TAppinfo::Initialize();
        const QString folder = TAppinfo::GetDataFolder();
        // Every file gets recognisable contents; after one is removed, only that one may come back
        // as the template, and the rest must keep "mine: ...".
        for (const QString& f : kStartupFiles) WriteAll(folder + f, "mine: " + f.toUtf8());
        QFile::remove(folder + "Image3.png");
        TAppinfo::Initialize();
        QCOMPARE(ReadAll(folder + "Image3.png"), Resource("STARTUP_IMAGE3"));
        for (const QString& f : kStartupFiles)
            if (f != "Image3.png") QCOMPARE(ReadAll(folder + f), "mine: " + f.toUtf8());
    }

    // A file that cannot be written at start (here: a limit on file sizes, as a full disk does)
    // stops the start only when the planner cannot do without it; a preview picture is then
    // shown from the program itself.
    void aFileThatCannotBeWrittenAtStart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("starts");
        QTest::newRow("a preview picture") << "Image3.png" << true;
        // A wildcard row: entryList below treats it as a name filter, so all six pictures are
        // removed at once.
        QTest::newRow("every preview picture") << "Image*.png" << true;
        QTest::newRow("the database") << "KelvoStd.db" << false;
        QTest::newRow("the settings") << "config.ini" << false;
    }
    void aFileThatCannotBeWrittenAtStart() {
        QFETCH(QString, file);
        QFETCH(bool, starts);
        TAppinfo::Initialize();
        const QString folder = TAppinfo::GetDataFolder();
        const QStringList removed = QDir(folder).entryList({file}, QDir::Files);
        QVERIFY(!removed.isEmpty());
        for (const QString& f : removed) QVERIFY(QFile::remove(folder + f));
        // Hidden files are included so that a temporary or partly written file left behind by the
        // failed start would change the listing.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        try {
            // The limit lives only inside the try block and ends on normal exit or when the
            // exception unwinds, so the later Initialize runs without it.
            kelvotest::TFileSizeLimit limit(16);
            TAppinfo::Initialize();
            // Reached only when Initialize did not throw, which is right only for the picture
            // rows.
            QVERIFY2(starts, "the start went on without a file it needs");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(!starts, qPrintable(message));
            // The error must name the full path of the file that failed, folder and name together.
            QVERIFY2(message.startsWith("Unable to write the file \"" + folder + file + "\": "), qPrintable(message));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);  // no half-written file
        for (int i = 1; i <= 6; ++i) {
            const QString name = QString("Image%1.png").arg(i);
            // A removed picture is served from the program's resource, the others from the folder;
            // in the "a preview picture" row, Image3.png gives ":/STARTUP_IMAGE3" while Image1.png
            // gives folder + "Image1.png".
            QCOMPARE(TAppinfo::PreviewPicturePath(name),
                     removed.contains(name) ? QString(":/STARTUP_IMAGE%1").arg(i) : folder + name);
        }
        // With room again, the next start writes the missing files.
        TAppinfo::Initialize();
        for (const QString& f : removed) QVERIFY(QFileInfo::exists(folder + f));
        // Once the file exists again, the folder copy takes priority over the resource.
        QCOMPARE(TAppinfo::PreviewPicturePath("Image3.png"), folder + "Image3.png");
    }

    // Another user of the machine must not read anyone's debts.
    void dataFolderIsForItsOwnerOnly() {
        // Without an open umask, a restrictive user mask could produce 0700 by itself and hide a
        // missing chmod.
        OpenUmask umask;
        TAppinfo::Initialize();
        const QString folder = TAppinfo::GetDataFolder();
        QCOMPARE(kelvotest::FileMode(folder), 0700);
        // The folder path ends in "/", so appending ".." names its parent folder.
        QCOMPARE(kelvotest::FileMode(folder + ".."), 0700);  // "Kelvotech"
        for (const QString& f : kStartupFiles) QCOMPARE(kelvotest::FileMode(folder + f), 0600);
        QFile::remove(TAppinfo::GetIniFileName());
        // The settings file is recreated at close and must get owner-only rights too, not only the
        // files written at start.
        TAppWindow::WriteIniSettings();  // the close writes a settings file that was removed
        QCOMPARE(kelvotest::FileMode(TAppinfo::GetIniFileName()), 0600);
    }

    // A folder left open by an earlier version is closed at the next start; the owner's own
    // rights stay (a read-only file stays read-only).
    void openDataFolderIsClosedOnStart() {
        OpenUmask umask;
        TAppinfo::Initialize();
        const QString folder = TAppinfo::GetDataFolder();
        // Qt permission flags use one hex digit per class (owner, user, group, other), so 0x7755
        // is mode 0755, 0x6644 is 0644 and 0x4444 is 0444.
        QFile::setPermissions(folder, QFile::Permissions(0x7755));
        QFile::setPermissions(folder + "..", QFile::Permissions(0x7777));
        QFile::setPermissions(TAppinfo::GetDatabaseFileName(), QFile::Permissions(0x6644));
        QFile::setPermissions(TAppinfo::GetIniFileName(), QFile::Permissions(0x4444));
        // Proves the widening took effect, so the 0700 after the next Initialize shows that
        // Initialize narrowed it.
        QCOMPARE(kelvotest::FileMode(folder), 0755);
        TAppinfo::Initialize();
        QCOMPARE(kelvotest::FileMode(folder), 0700);
        QCOMPARE(kelvotest::FileMode(folder + ".."), 0700);
        QCOMPARE(kelvotest::FileMode(TAppinfo::GetDatabaseFileName()), 0600);
        // 0444 becomes 0400: group and other bits are dropped, but the owner is not given write
        // access.
        QCOMPARE(kelvotest::FileMode(TAppinfo::GetIniFileName()), 0400);
    }

    void unwritableDataFolderIsNamed() {
        // A file where a folder should be: the folder cannot be made.
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir().mkpath(base);
        WriteAll(base + "/Kelvotech", "in the way");
        try {
            TAppinfo::Initialize();
            // Reached only if Initialize returned despite the blocked path.
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains("Kelvotech/Kelvo Standard 1.0"), qPrintable(message));
        }
    }

    void preferences() {
        // Accepted values are kept; 40 and the 7 stored directly are both read back as 25, and the
        // three ticks 30, 25, 25 record that sequence.
        TAppinfo::SetMinPmtAllowed(30);
        QCOMPARE(TAppinfo::GetMinPmtAllowed(), 30);
        TAppinfo::SetMinPmtAllowed(40);
        QCOMPARE(TAppinfo::GetMinPmtAllowed(), 25);
        TAppinfo::MinPmtAllowed = 7;  // a value nobody could set through the routines
        QCOMPARE(TAppinfo::GetMinPmtAllowed(), 25);
        QCOMPARE(FMinTicks, (QList<int>{30, 25, 25}));

        // The start-up files, carbon.style among them, are put in place before the dark theme is
        // chosen; its style sheet must then equal the STARTUP_STYLE resource byte for byte.
        TAppinfo::ExtractStartupFiles();
        TAppWindow::SetThemeStyle(1);
        QVERIFY(TAppinfo::IsDarkTheme());
        QCOMPARE(qApp->styleSheet().toUtf8(), Resource("STARTUP_STYLE"));
        QCOMPARE(TAppinfo::GetLabelFontColor(), 0xFFA9A9A9u);
        // An unknown style leaves the theme, the style sheet and the tick list as they were:
        // FThemeTicks gains only 1 and 0.
        TAppWindow::SetThemeStyle(5);  // ignored: nothing changes
        QVERIFY(TAppinfo::IsDarkTheme());
        TAppWindow::SetThemeStyle(0);
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(TAppinfo::GetLabelFontColor(), 0xFF696969u);
        QCOMPARE(FThemeTicks, (QList<int>{1, 0}));
    }

    // config.ini as the user (or a broken disk) left it, what the next start makes of it, and what
    // the following close writes back.
    void readAndWriteSettings_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("minPmt");
        QTest::addColumn<QList<int>>("themeTicks");
        // The exact bytes WriteIniSettings must produce after ReadIniSettings has applied the row.
        QTest::addColumn<QByteArray>("written");

        const QByteArray normal = Ini({"[Form]", "DesktopWidth=0", "Top=222", "Left=429", "Height=601", "Width=1070",
                                       "IntMax=0", "[Preferences]", "MinPmtAllowed=25", "ThemeStyle=0"});
        QTest::newRow("template") << normal << QRect(429, 222, 1070, 601) << false << 25 << QList<int>{0} << normal;
        // Besides the clamp to 25, the write adds the missing DesktopWidth key in its fixed place.
        QTest::newRow("minimum payment 40 becomes 25")
            << Ini({"[Form]", "Top=10", "Left=20", "Height=700", "Width=1000", "IntMax=0", "[Preferences]",
                    "MinPmtAllowed=40", "ThemeStyle=0"})
            << QRect(20, 10, 1000, 700) << false << 25 << QList<int>{0}
            << Ini({"[Form]", "DesktopWidth=0", "Top=10", "Left=20", "Height=700", "Width=1000", "IntMax=0",
                    "[Preferences]", "MinPmtAllowed=25", "ThemeStyle=0"});
        // An unknown theme gives no tick and is written back as 0, while the accepted minimum
        // payment of 35 is kept.
        QTest::newRow("theme 2 is ignored")
            << Ini({"[Form]", "Top=1", "Left=2", "Height=600", "Width=1000", "[Preferences]", "MinPmtAllowed=35",
                    "ThemeStyle=2"})
            << QRect(2, 1, 1000, 600) << false << 35 << QList<int>{}
            << Ini({"[Form]", "DesktopWidth=0", "Top=1", "Left=2", "Height=600", "Width=1000", "IntMax=0",
                    "[Preferences]", "MinPmtAllowed=35", "ThemeStyle=0"});
        // With no Height or Width, the window keeps the minimum size set on it in
        // readAndWriteSettings, and that size is written back.
        QTest::newRow("no size: the minimum size")
            << Ini({"[Form]", "Top=5", "Left=6", "[Preferences]", "MinPmtAllowed=15"}) << QRect(6, 5, 926, 520) << false
            << 15 << QList<int>{0}
            << Ini({"[Form]", "DesktopWidth=0", "Top=5", "Left=6", "Height=520", "Width=926", "IntMax=0",
                    "[Preferences]", "MinPmtAllowed=15", "ThemeStyle=0"});
        // Unparsable numbers and a leading binary line fall back to position 0,0, the minimum size
        // and the default preferences, not a failed read.
        QTest::newRow("garbage gives the defaults")
            << QByteArray("\x01\x02garbage\n[Form]\nTop=abc\nLeft=\nWidth=12x\nIntMax=yes\n[Preferences]\n"
                          "MinPmtAllowed=lots\nThemeStyle=dark\n")
            << QRect(0, 0, 926, 520) << false << 25 << QList<int>{0}
            << Ini({"[Form]", "DesktopWidth=0", "Top=0", "Left=0", "Height=520", "Width=926", "IntMax=0",
                    "[Preferences]", "MinPmtAllowed=25", "ThemeStyle=0"});
        // When maximised the geometry is not compared, yet the stored normal geometry must be
        // written back unchanged.
        QTest::newRow("maximised")
            << Ini({"[Form]", "DesktopWidth=0", "Top=30", "Left=40", "Height=600", "Width=1000", "IntMax=1",
                    "[Preferences]", "MinPmtAllowed=20", "ThemeStyle=1"})
            << QRect() << true << 20 << QList<int>{1}
            << Ini({"[Form]", "DesktopWidth=0", "Top=30", "Left=40", "Height=600", "Width=1000", "IntMax=1",
                    "[Preferences]", "MinPmtAllowed=20", "ThemeStyle=1"});
        // The shell suites run on one 1920x1080 screen (tests/shell/desktop-screen.json).
        QTest::newRow("a billion pixels wide and high: the screen's size")
            << Ini({"[Form]", "Top=10", "Left=20", "Height=1000000000", "Width=1000000000", "IntMax=0"})
            << QRect(0, 0, 1920, 1080) << false << 25 << QList<int>{0}
            << Ini({"[Form]", "DesktopWidth=0", "Top=0", "Left=0", "Height=1080", "Width=1920", "IntMax=0",
                    "[Preferences]", "MinPmtAllowed=25", "ThemeStyle=0"});
        // The written file records where the window ended up, 0,0, not the stored -5000.
        QTest::newRow("far off-screen: moved on and written back where it is")
            << Ini({"[Form]", "Top=-5000", "Left=-5000", "Height=601", "Width=1070", "IntMax=0"})
            << QRect(0, 0, 1070, 601) << false << 25 << QList<int>{0}
            << Ini({"[Form]", "DesktopWidth=0", "Top=0", "Left=0", "Height=601", "Width=1070", "IntMax=0",
                    "[Preferences]", "MinPmtAllowed=25", "ThemeStyle=0"});
    }
    void readAndWriteSettings() {
        QFETCH(QByteArray, ini);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        // Creates the data folder so the settings file can be written into it.
        TAppinfo::ExtractStartupFiles();
        WriteAll(TAppinfo::GetIniFileName(), ini);

        QWidget window;
        // The same minimum the planner's window has; ReadIniSettings uses it as the floor for
        // missing or too small sizes.
        window.setMinimumSize(926, 520);
        // A static pointer to a local widget, so it is cleared before the widget goes out of
        // scope.
        TAppWindow::MainWindow = &window;
        TAppWindow::ReadIniSettings();
        QCOMPARE(window.isMaximized(), maximized);
        if (!maximized) QCOMPARE(QRect(window.pos(), window.size()), geometry);
        QTEST(int(TAppinfo::MinPmtAllowed), "minPmt");
        QTEST(FThemeTicks, "themeTicks");

        TAppWindow::WriteIniSettings();
        TAppWindow::MainWindow = nullptr;
        QTEST(ReadAll(TAppinfo::GetIniFileName()), "written");
    }

    // Names are matched without regard to case, the first of a repeated key wins, a repeated
    // section continues the first one, and whatever the planner does not know is written back.
    void settingsFileKeepsWhatItDoesNotKnow() {
        TAppinfo::ExtractStartupFiles();
        WriteAll(TAppinfo::GetIniFileName(),
                 Ini({"[form]", "WIDTH=1001", "width=1200", "Custom=a=b", "[Mine]", "Note=kept", "[FORM]",
                      "height=602", "Top=3", "Left=4", "[Preferences]", "minpmtallowed=30"}));
        QWidget window;
        window.setMinimumSize(926, 520);
        TAppWindow::MainWindow = &window;
        TAppWindow::ReadIniSettings();
        QCOMPARE(window.size(), QSize(1001, 602));
        QCOMPARE(int(TAppinfo::MinPmtAllowed), 30);
        TAppWindow::WriteIniSettings();
        TAppWindow::MainWindow = nullptr;
        QCOMPARE(ReadAll(TAppinfo::GetIniFileName()),
                 Ini({"[form]", "DesktopWidth=0", "Top=3", "Left=4", "height=602", "WIDTH=1001", "IntMax=0",
                      "Custom=a=b", "[Preferences]", "minpmtallowed=30", "ThemeStyle=0", "[Mine]", "Note=kept"}));
    }

    // The stored geometry against the screens of the machine it is read on.
    void windowGeometryFitsAScreen_data() {
        // qint64 so rows can hold values at and beyond the limits of int.
        QTest::addColumn<QList<qint64>>("stored");  // Left, Top, Width, Height
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("placed");
        const QList<QRect> desktop{QRect(0, 0, 1920, 1040)};
        const QList<QRect> laptop{QRect(0, 0, 1366, 728)};
        // A second screen to the right of the primary one, its top 100 pixels lower.
        const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 100, 1280, 984)};
        const QList<qint64> normal{429, 222, 1070, 601};
        QTest::newRow("fits: kept") << normal << desktop << QRect(429, 222, 1070, 601);
        QTest::newRow("fits on the second screen: kept") << QList<qint64>{2000, 300, 1000, 700} << two
                                                         << QRect(2000, 300, 1000, 700);
        // Pushed back so its right and bottom edges meet the laptop's: 1366 - 1070 = 296 and 728 -
        // 601 = 127.
        QTest::newRow("laptop: moved up and left, size kept") << normal << laptop << QRect(296, 127, 1070, 601);
        QTest::newRow("larger than the laptop: its free area") << QList<qint64>{0, 0, 1600, 900} << laptop
                                                               << QRect(0, 0, 1366, 728);
        QTest::newRow("huge: the free area") << QList<qint64>{5, 5, 1000000000, 1000000000} << desktop
                                             << QRect(0, 0, 1920, 1040);
        QTest::newRow("off to the top left: onto the primary") << QList<qint64>{-5000, -5000, 1070, 601} << two
                                                                << QRect(0, 0, 1070, 601);
        // Found on no screen, it goes to the primary and is pushed in from the far side: 1920 -
        // 1070 = 850 and 1040 - 601 = 439.
        QTest::newRow("off past the second screen: onto the primary") << QList<qint64>{90000, 90000, 1070, 601} << two
                                                                       << QRect(850, 439, 1070, 601);
        // The second screen spans x 1920 to 3200 and y 100 to 1084; the right edge at 3600 moves
        // in to 3200 - 1000 = 2200, and the top at 50 moves down to 100.
        QTest::newRow("mostly on the second screen: stays there") << QList<qint64>{2600, 50, 1000, 700} << two
                                                                  << QRect(2200, 100, 1000, 700);
        // Bottom 1600 is past 1084, so top becomes 1084 - 700 = 384; x already fits.
        QTest::newRow("bottom edge below the second screen") << QList<qint64>{2000, 900, 1000, 700} << two
                                                             << QRect(2000, 384, 1000, 700);
        QTest::newRow("zero size: the minimum size, kept in place") << QList<qint64>{10, 20, 0, 0} << desktop
                                                                    << QRect(10, 20, 926, 520);
        QTest::newRow("negative size: the minimum size") << QList<qint64>{10, 20, -400, -9} << desktop
                                                         << QRect(10, 20, 926, 520);
        // Width rises to the minimum of 926 even past the 800-wide screen, while height 601 only
        // shrinks to 600 because that is still above 520.
        QTest::newRow("screen smaller than the minimum: never below it") << QList<qint64>{100, 100, 1070, 601}
                                                                         << QList<QRect>{QRect(0, 0, 800, 600)}
                                                                         << QRect(0, 0, 926, 600);
        // Adding these values as ints would overflow; the result must still be the whole desktop.
        QTest::newRow("near the limits of int: no overflow")
            << QList<qint64>{2147483000, 2147483000, 2147483000, 2147483000} << desktop << QRect(0, 0, 1920, 1040);
    }
    void windowGeometryFitsAScreen() {
        QFETCH(QList<qint64>, stored);
        QFETCH(QList<QRect>, areas);
        const QRect placed = FitWindowGeometry(stored[0], stored[1], stored[2], stored[3], QSize(926, 520), areas, 0);
        QTEST(placed, "placed");
    }

    // Under a window manager: the whole window, frame included, on the screen of each size a
    // first start meets; its inside keeps the stored size wherever that fits.
    void framedWindowFitsAScreen_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("frame");
        // QMargins takes left, top, right, bottom, so titleBar adds 2 in width and 25 in height.
        const QMargins titleBar(1, 20, 1, 5), thickFrame(8, 31, 8, 8);
        QTest::newRow("laptop, title bar") << QRect(0, 0, 1366, 768) << titleBar;
        QTest::newRow("laptop with a panel, thick frame") << QRect(0, 0, 1366, 728) << thickFrame;
        QTest::newRow("desktop, title bar") << QRect(0, 0, 1920, 1080) << titleBar;
        QTest::newRow("small laptop, thick frame") << QRect(0, 0, 1280, 720) << thickFrame;
        QTest::newRow("panel on the left, title bar") << QRect(64, 0, 1302, 768) << titleBar;
        // Just fits: 520 + 30 + 50 = 600 in height and 926 + 4 = 930 within 1024.
        QTest::newRow("old screen: just the minimum") << QRect(0, 0, 1024, 600) << QMargins(2, 30, 2, 50);
    }
    void framedWindowFitsAScreen() {
        QFETCH(QRect, area);
        QFETCH(QMargins, frame);
        const QSize minimum(926, 520);
        const QRect placed = FitWindowGeometry(429, 222, 1070, 601, minimum, {area}, 0, frame);
        // The test counts the frame from placed's top-left corner and grows the size by the
        // margins.
        const QRect framed(placed.topLeft(), placed.size().grownBy(frame));
        QVERIFY2(area.contains(framed), qPrintable(QString("%1,%2 %3x%4").arg(framed.x()).arg(framed.y()).arg(framed.width()).arg(framed.height())));
        QVERIFY(placed.width() >= minimum.width() && placed.height() >= minimum.height());
        // The stored inside size must be kept whenever the framed size fits; on the 1366x768
        // laptop with the title bar, 1072x626 fits, so the width stays 1070 and the height 601.
        if (QSize(1070, 601).grownBy(frame).width() <= area.width()) QCOMPARE(placed.width(), 1070);
        if (QSize(1070, 601).grownBy(frame).height() <= area.height()) QCOMPARE(placed.height(), 601);
    }

    void minimisedCloseKeepsTheGeometry() {
        TAppinfo::ExtractStartupFiles();
        QWidget window;
        window.setMinimumSize(926, 520);
        window.move(1, 2);
        window.resize(1000, 800);
        window.setWindowState(Qt::WindowMinimized);
        TAppWindow::MainWindow = &window;
        TAppWindow::WriteIniSettings();
        TAppWindow::MainWindow = nullptr;
        // The file still equals the template, so neither the minimised state nor the 1,2 1000x800
        // geometry was written over it.
        QCOMPARE(ReadAll(TAppinfo::GetIniFileName()), Resource("STARTUP_CONFIGWIN"));
    }

    void missingSettingsFileChangesNothing() {
        QWidget window;
        window.resize(950, 600);
        TAppWindow::MainWindow = &window;
        // The fresh home has no settings file yet; the read must leave the size, the minimum
        // payment and the theme ticks untouched.
        TAppWindow::ReadIniSettings();  // no data folder files yet
        TAppWindow::MainWindow = nullptr;
        QCOMPARE(window.size(), QSize(950, 600));
        QCOMPARE(int(TAppinfo::MinPmtAllowed), 25);
        QVERIFY(FThemeTicks.isEmpty());
    }
};

// Creates the QApplication the widgets need and runs every private slot, with init before each.
QTEST_MAIN(TestAppInfo)
#include "tst_appinfo.moc"
