#include "u.InstanceLock.h"

#include "u.AppInfo.h"

#include <QFile>
#include <QLockFile>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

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
    return SingleInstanceFolder() + mutexName + QStringLiteral(".socket");
}

bool SingleInstanceHeld(const QString& mutexName) {
    QLockFile lock(SingleInstanceLockFile(mutexName, false));
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
