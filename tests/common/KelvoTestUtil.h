// Small helpers shared by the test suites.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace kelvotest {

// Writes the template database the program carries to dir/name and answers its path.
inline QString CopyTemplateDb(const QTemporaryDir& dir, const QString& name = QStringLiteral("KelvoStd.db")) {
    const QString path = dir.filePath(name);
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(":/STARTUP_DB"), path)) qFatal("cannot copy the template database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The permission bits of a file or folder (0700, 0600, ...); -1 when it is not there.
inline int FileMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Points the per-user folders at a fresh temporary home in test mode: the user's own data folder
// is never touched, and suites running side by side do not share one.
inline void IsolateHome(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

// While it lives, no file of this process grows beyond `bytes`: a write past the limit fails
// (EFBIG), as one on a full disk does, without needing a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FPrevious);
        FPreviousSignal = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FPrevious;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FPrevious);
        ::signal(SIGXFSZ, FPreviousSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FPrevious{};
    void (*FPreviousSignal)(int) = nullptr;
};

}  // namespace kelvotest
