#include "u.InstanceLock.h"

#include "u.AppInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// The runtime folder counts only when it is a real folder of this user that nobody else may
// enter; anyone could point the variable at a shared place.
QString PrivateRuntimeFolder() {
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR");
    if (path.isEmpty()) return {};
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return QFile::decodeName(path) + QLatin1Char('/');
}

// A socket's path, with its closing zero, must fit the address: 108 bytes on Linux.
constexpr qsizetype kMaxSocketPath = qsizetype(sizeof(sockaddr_un{}.sun_path)) - 1;

// A short folder of this user alone for sockets whose natural path is too long. It is not under
// TMPDIR, which may be as long as any other path. Anyone may make a folder of that name in /tmp
// first, so it is used only when it is this user's own; a folder of ours that others may enter is
// closed to them again.
QString ShortPrivateFolder() {
    const QByteArray path = "/tmp/kelvo-" + QByteArray::number(::getuid());
    const auto fail = [&path](const char* why) {
        return std::runtime_error(QStringLiteral("the folder \"%1\" %2")
                                      .arg(QFile::decodeName(path), QString::fromUtf8(why))
                                      .toStdString());
    };
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) throw fail(std::strerror(errno));
    // Opened without following a link, so what is checked is what gets closed.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw fail("cannot be opened as a folder");
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid();
    const bool closed = ours && ((st.st_mode & 0777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!ours) throw fail("belongs to someone else");
    if (!closed) throw fail("cannot be closed to other users");
    return QFile::decodeName(path) + QLatin1Char('/');
}

}  // namespace

QString SingleInstanceFolder(bool create) {
    const QString runtime = PrivateRuntimeFolder();
    if (!runtime.isEmpty()) return runtime;
    return create ? TAppinfo::GetDataFolder() : TAppinfo::DataFolderPath();
}

QString SingleInstanceLockFile(const QString& mutexName, bool create) {
    return SingleInstanceFolder(create) + mutexName + QStringLiteral(".lock");
}

QString SingleInstanceSocket(const QString& mutexName) {
    const QString folder = SingleInstanceFolder();
    // Named from the real folder, as the lock is one file however its folder is spelled.
    QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty()) real = QDir::cleanPath(QDir().absoluteFilePath(folder));
    const QString key = real + QLatin1Char('/') + mutexName;
    const QString beside = key + QStringLiteral(".socket");
    if (QFile::encodeName(beside).size() <= kMaxSocketPath) return beside;
    // A deep home or data folder: a short name that stands for the lock's full path, so each
    // lock still has a socket of its own.
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return ShortPrivateFolder() + QStringLiteral("kelvo-") + QString::fromLatin1(hash) +
           QStringLiteral(".socket");
}

bool SingleInstanceHeld(const QString& mutexName) {
    QLockFile lock(SingleInstanceLockFile(mutexName, false));
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
