// Application-wide state shared by every screen, the data folder and its start-up files, and the
// settings file config.ini. Widget-free: the plan store, the engine and kelvo-cli use it too; the
// main window's side of the state (its geometry, the theme's style sheet) is TAppWindow.
#pragma once

#include <QString>

#include <QObject>

#include <functional>

struct TktInifileSettings {
    float DesktopWidth = 0;
    bool Maximized = false;
    qint32 FormTop = 0;
    qint32 FormLeft = 0;
    qint32 FormWidth = 0;
    qint32 FormHeight = 0;
    QString IniFileName;
};

// What the application state announces to the windows that show it.
class TAppSignals : public QObject {
    Q_OBJECT
signals:
    // A minimum payment floor was set (the value ticked in Preferences).
    void MinPmtAllowedTicked(int value);
    // A theme was chosen (0 Light, 1 Dark), and then applied to the application.
    void ThemeStyleTicked(int value);
    void ThemeApplied();
};

class TAppinfo {
public:
    // "Kelvo Standard " + version; the main window caption and the innermost data folder name.
    static const QString AppTitle;
    static const QString VersionText;
    static const QString HelpBaseURL;
    static const QString WebsiteURL;
    static const QString VideosURL;
    static const QString FeedbackMailTo;

    static QString DatabaseFileName;
    static QString ImagesFolder;
    static qint32 PlanID;
    static bool Modified;
    static QString OrderBy;
    static quint8 MinPmtAllowed;
    static quint8 ThemeStyle;
    static qint32 GoalpostMonths;
    static double GoalpostPledgeMoney;
    static TktInifileSettings IniSettings;
    // Status bar and About box notice; ends with the current year.
    static QString NoticeText;
    // The maker's notice ending with the given year (printed reports end with their date's year).
    static QString NoticeForYear(int year);

    // The one announcer of the application state.
    static TAppSignals& Signals();

    static void Initialize();
    static void ExtractStartupFiles();

    // The data folder's path, without creating it (for readers such as kelvo-cli).
    static QString DataFolderPath();
    static QString GetDataFolder();
    static QString GetImagesFolder();
    // Where the report preview picture `name` ("Image3.png") is read from: the images folder, or
    // the program's own copy when the file could not be written there at start.
    static QString PreviewPicturePath(const QString& name);
    static QString GetIniFileName();
    static QString GetDatabaseFileName();
    static QString GetStyleFileName();

    static int GetMinPmtAllowed();
    static void SetMinPmtAllowed(int value);
    static bool IsDarkTheme() { return ThemeStyle == 1; }
    // Prompt label colour on the data-entry screens (ARGB).
    static quint32 GetLabelFontColor();

    static bool GetModified() { return Modified; }
    static void SetModified(bool value) { Modified = value; }
    static qint32 GetPlanID() { return PlanID; }
    static void SetPlanID(qint32 value) { PlanID = value; }
    static QString GetOrderBy() { return OrderBy; }
};
