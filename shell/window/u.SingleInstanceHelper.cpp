#include "u.SingleInstanceHelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <memory>

// The socket is a plain Unix stream socket driven by a socket notifier, not a QLocalServer: the
// network library and the Kerberos, proxy and compression libraries it pulls in would cost every
// start several milliseconds for one line of text. Clients written with QLocalSocket still talk
// to it, since that is what QLocalSocket is on Unix.

namespace {

std::unique_ptr<QLockFile> gLock;
QString gFailure;

// A socket descriptor closed when it goes.
struct TFd {
    int fd = -1;
    explicit TFd(int f = -1) : fd(f) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
};

// The address of the socket file, or false when the path does not fit.
bool SocketAddress(const QString& socketPath, sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(socketPath);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

void RaiseWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() != title || !w->isWindow() || !w->isVisible()) continue;
        if (w->windowState().testFlag(Qt::WindowMinimized))
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->raise();
        w->activateWindow();
        return;
    }
}

// One connection of a later copy: reads its line (the window title to raise), then closes.
class TRequest : public QObject {
public:
    TRequest(int fd, QObject* parent) : QObject(parent), FFd(fd), FNotifier(fd, QSocketNotifier::Read) {
        connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
    }

private:
    void Read() {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::recv(FFd.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                FLine.append(buffer, int(n));
                const int end = FLine.indexOf('\n');
                if (end >= 0) {
                    FNotifier.setEnabled(false);
                    RaiseWindow(QString::fromUtf8(FLine.left(end)).trimmed());
                    break;
                }
                if (FLine.size() > 4096) break;  // no title is this long
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
            if (n < 0 && errno == EINTR) continue;
            break;  // the other side closed, or failed
        }
        FNotifier.setEnabled(false);
        deleteLater();
    }

    TFd FFd;
    QSocketNotifier FNotifier;
    QByteArray FLine;
};

// Listens on the socket file and hands each connection to a TRequest; removes the file when it
// goes.
class TServer : public QObject {
public:
    TServer(int fd, const QByteArray& path) : FFd(fd), FNotifier(fd, QSocketNotifier::Read), FPath(path) {
        connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Accept(); });
    }
    ~TServer() override {
        qDeleteAll(findChildren<TRequest*>(Qt::FindDirectChildrenOnly));
        ::unlink(FPath.constData());
    }

private:
    void Accept() {
        for (;;) {
            const int client = ::accept4(FFd.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;  // nothing more waiting
            }
            new TRequest(client, this);
        }
    }

    TFd FFd;
    QSocketNotifier FNotifier;
    QByteArray FPath;
};

std::unique_ptr<TServer> gServer;

// The socket's path, or empty (and said why) when it has no private place.
QString SocketPath(const QString& mutexName) {
    try {
        return SingleInstanceSocket(mutexName);
    } catch (const std::exception& e) {
        qWarning("Kelvo Standard: the single-instance socket has no private place: %s.", e.what());
        return {};
    }
}

// True when the running copy took the request.
bool AskFirstCopyToRaise(const QString& mutexName, const QString& title) {
    const QString socketPath = SocketPath(mutexName);
    sockaddr_un address {};
    if (socketPath.isEmpty() || !SocketAddress(socketPath, address)) return false;
    const QByteArray line = title.toUtf8() + '\n';
    // The first copy may be starting up at this very moment; give it a little time to listen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        TFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.fd >= 0 && ::connect(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            qsizetype sent = 0;
            while (sent < line.size()) {
                const ssize_t n = ::send(socket.fd, line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += n;
            }
            if (sent == line.size()) return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void StartServer(const QString& mutexName) {
    const QString socketPath = SocketPath(mutexName);
    if (socketPath.isEmpty()) {
        qWarning("Kelvo Standard: a second start cannot reach this copy.");
        return;
    }
    // Only we hold the lock, so a socket left behind is from a copy that died.
    const QByteArray path = QFile::encodeName(socketPath);
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        qWarning("Kelvo Standard: the old socket \"%s\" cannot be removed; a second start cannot reach "
                 "this copy.",
                 qPrintable(socketPath));
        return;
    }
    // The folder is the user's alone, which is what keeps other users from the socket.
    sockaddr_un address {};
    TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const char* failure = nullptr;
    if (!SocketAddress(socketPath, address))
        failure = "the path is too long";
    else if (fd.fd < 0 || ::bind(fd.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
             ::listen(fd.fd, 8) != 0)
        failure = std::strerror(errno);
    if (failure) {
        qWarning("Kelvo Standard: cannot listen on \"%s\" (%s); a second start cannot reach this copy.",
                 qPrintable(socketPath), failure);
        return;
    }
    gServer = std::make_unique<TServer>(fd.fd, path);
    fd.fd = -1;  // the server owns it now
}

}  // namespace

bool CheckSingleInstance(const QString& mutexName, const QString& windowTitle) {
    gFailure.clear();
    QString lockPath;
    try {
        lockPath = SingleInstanceLockFile(mutexName);
    } catch (const std::exception& e) {
        gFailure = QString::fromUtf8(e.what());
        return false;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);  // a lock left by a copy that died is taken over, not waited for
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        // A lock file that names no process (cut short, or not written by us) is stale unless a
        // running copy still holds it; removeStaleLockFile checks exactly that.
        qint64 pid = 0;
        QString host, app;
        if (!lock->getLockInfo(&pid, &host, &app) && lock->removeStaleLockFile()) locked = lock->tryLock(0);
    }
    if (locked) {
        gLock = std::move(lock);
        StartServer(mutexName);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        gFailure = QStringLiteral("Sorry, Kelvo Standard cannot start: its lock file \"%1\" cannot be made.\r\n"
                                  "Check that the folder \"%2\" belongs to you and that you may write to it.")
                       .arg(QDir::toNativeSeparators(lockPath),
                            QDir::toNativeSeparators(QFileInfo(lockPath).absolutePath()));
        return false;
    }
    if (!AskFirstCopyToRaise(mutexName, windowTitle)) {
        gFailure = QStringLiteral("Kelvo Standard is already running, but the running copy does not answer.\r\n"
                                  "Switch to its window, or end it and start Kelvo Standard again.");
        return false;
    }
    QApplication::beep();
    return false;
}

void ReleaseSingleInstance() {
    gServer.reset();
    if (gLock) gLock->unlock();
    gLock.reset();
}

QString SingleInstanceFailure() { return gFailure; }
