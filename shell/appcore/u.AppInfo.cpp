#include "u.AppInfo.h"

#include "u.Clock.h"
#include "u.IniFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <stdexcept>

#include <unistd.h>

// The version has one place, the top CMakeLists.
#ifndef KELVO_VERSION
#error "KELVO_VERSION is defined by the build"
#endif

const QString TAppinfo::AppTitle = QStringLiteral("Kelvo Standard " KELVO_VERSION);
const QString TAppinfo::VersionText = QStringLiteral("Version " KELVO_VERSION);
const QString TAppinfo::HelpBaseURL = QStringLiteral("https://www.kelvotech.example/help/");
const QString TAppinfo::WebsiteURL = QStringLiteral("https://www.kelvotech.example/");
const QString TAppinfo::VideosURL = QStringLiteral("https://www.youtube.com/@kelvotech");
const QString TAppinfo::FeedbackMailTo =
    QStringLiteral("mailto:support@kelvotech.example?subject=Kelvo%20Standard%20Feedback");

QString TAppinfo::DatabaseFileName;
QString TAppinfo::ImagesFolder;
qint32 TAppinfo::PlanID = 0;
bool TAppinfo::Modified = false;
QString TAppinfo::OrderBy = QStringLiteral("Avalanche DESC");
quint8 TAppinfo::MinPmtAllowed = 25;
quint8 TAppinfo::ThemeStyle = 0;
qint32 TAppinfo::GoalpostMonths = 18;
double TAppinfo::GoalpostPledgeMoney = 0;
TktInifileSettings TAppinfo::IniSettings;
QString TAppinfo::NoticeText;
TAppSignals& TAppinfo::Signals() {
    static TAppSignals announcer;
    return announcer;
}

namespace {

const char* const kIniFile = "config.ini";
const char* const kDatabaseFile = "KelvoStd.db";
const char* const kStyleFile = "carbon.style";
const char* const kStartupFiles[] = {kDatabaseFile, "Image1.png", "Image2.png", "Image3.png", "Image4.png",
                                     "Image5.png",  "Image6.png", kStyleFile,   kIniFile};

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Takes away what the group and other users may do with a file or folder of ours; the owner's
// own rights stay as they are (a file the user made read-only stays read-only).
void CloseToOthers(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || info.ownerId() != ::getuid()) return;
    // Only the owner's bits are kept: the "user" flags describe the running process, not the file.
    const QFile::Permissions current = info.permissions();
    if (current & kOthers) QFile::setPermissions(path, current & kOwnerOnlyFolder);
}

// Writes a built-in template to `path`; answers an empty text, or why it could not be written.
QString WriteResourceFile(const QString& resource, const QString& path) {
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The built-in template \"%1\" cannot be read.")
                                     .arg(resource.mid(2))
                                     .toStdString());
    // The files hold a person's debts: readable by their owner only; never half written, so that
    // a later start never takes half a file for a good one.
    return SaveOwnerOnlyFile(path, source.readAll());
}

[[noreturn]] void UnableToWrite(const QString& path, const QString& failure) {
    throw std::runtime_error(QStringLiteral("Unable to write the file \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(path), failure)
                                 .toStdString());
}

// The report preview pictures that could not be written at start (a full disk, say): shown from
// the program itself instead.
QSet<QString>& PicturesNotWritten() {
    static QSet<QString> names;
    return names;
}

}  // namespace

QString TAppinfo::NoticeForYear(int year) {
    return QStringLiteral("Copyright \u00A9 Kelvotech 2024-%1").arg(year);
}

void TAppinfo::Initialize() {
    ExtractStartupFiles();
    DatabaseFileName = GetDatabaseFileName();
    NoticeText = NoticeForYear(TClock::Today().year());
    PlanID = 0;
    OrderBy = QStringLiteral("Avalanche DESC");
    GoalpostMonths = 18;
    GoalpostPledgeMoney = 0;
    ImagesFolder = GetImagesFolder();
}

void TAppinfo::ExtractStartupFiles() {
    struct Entry {
        QString file, resource;
    };
    const Entry entries[] = {
        {kDatabaseFile, "STARTUP_DB"},     {"Image1.png", "STARTUP_IMAGE1"}, {"Image2.png", "STARTUP_IMAGE2"},
        {"Image3.png", "STARTUP_IMAGE3"}, {"Image4.png", "STARTUP_IMAGE4"}, {"Image5.png", "STARTUP_IMAGE5"},
        {"Image6.png", "STARTUP_IMAGE6"}, {kStyleFile, "STARTUP_STYLE"},
    };
    const QString folder = GetDataFolder();
    // A folder or files made by an earlier version, or by hand, may be open to everyone.
    const QString inner = QDir::cleanPath(QDir().absoluteFilePath(folder));
    CloseToOthers(inner);
    CloseToOthers(QFileInfo(inner).path());
    for (const char* file : kStartupFiles) CloseToOthers(folder + file);
    PicturesNotWritten().clear();
    for (const Entry& e : entries) {
        const QString path = folder + e.file;
        if (QFileInfo::exists(path)) continue;
        const QString resource = ":/" + e.resource;
        if (!QFileInfo::exists(resource)) continue;
        const QString failure = WriteResourceFile(resource, path);
        if (failure.isEmpty()) continue;
        // The pictures are only shown: the planner starts without their files.
        if (e.resource.startsWith(QLatin1String("STARTUP_IMAGE"))) {
            PicturesNotWritten().insert(e.file);
            continue;
        }
        UnableToWrite(path, failure);
    }
    const QString ini = folder + kIniFile;
    if (!QFileInfo::exists(ini)) {
        const QString failure = WriteResourceFile(QStringLiteral(":/STARTUP_CONFIGWIN"), ini);
        if (!failure.isEmpty()) UnableToWrite(ini, failure);
    }
}

QString TAppinfo::PreviewPicturePath(const QString& name) {
    if (!PicturesNotWritten().contains(name)) return QDir(ImagesFolder).filePath(name);
    static const QRegularExpression number(QStringLiteral("^Image([1-6])\\.png$"));
    const QRegularExpressionMatch m = number.match(name);
    return m.hasMatch() ? QStringLiteral(":/STARTUP_IMAGE") + m.captured(1) : QDir(ImagesFolder).filePath(name);
}

QString TAppinfo::DataFolderPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (base.isEmpty() ? QString() : base + '/') + "Kelvotech/" + AppTitle + '/';
}

QString TAppinfo::GetDataFolder() {
    const QString folder = DataFolderPath();
    // "Kelvotech" and the folder inside it are made for the owner alone; the folders above them
    // are the system's own and made as usual.
    const QString inner = QDir::cleanPath(QDir().absoluteFilePath(folder));
    const QString parent = QFileInfo(inner).path();
    const bool made = QDir().mkpath(QFileInfo(parent).path()) &&
                      (QFileInfo(parent).isDir() || QDir().mkdir(parent, kOwnerOnlyFolder)) &&
                      (QFileInfo(inner).isDir() || QDir().mkdir(inner, kOwnerOnlyFolder));
    if (!made)
        throw std::runtime_error(QStringLiteral("Unable to create the data folder \"%1\".")
                                     .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()))
                                     .toStdString());
    return folder;
}

QString TAppinfo::GetImagesFolder() { return GetDataFolder(); }
QString TAppinfo::GetIniFileName() { return GetDataFolder() + kIniFile; }
QString TAppinfo::GetDatabaseFileName() { return GetDataFolder() + kDatabaseFile; }
QString TAppinfo::GetStyleFileName() { return GetDataFolder() + kStyleFile; }

int TAppinfo::GetMinPmtAllowed() {
    switch (MinPmtAllowed) {
        case 15:
        case 20:
        case 25:
        case 30:
        case 35:
            return MinPmtAllowed;
        default:
            SetMinPmtAllowed(25);
            return 25;
    }
}

void TAppinfo::SetMinPmtAllowed(int value) {
    switch (value) {
        case 15:
        case 20:
        case 30:
        case 35:
            MinPmtAllowed = quint8(value);
            break;
        default:
            MinPmtAllowed = 25;
    }
    emit Signals().MinPmtAllowedTicked(MinPmtAllowed);
}

quint32 TAppinfo::GetLabelFontColor() {
    return IsDarkTheme() ? 0xFFA9A9A9u : 0xFF696969u;
}
