#include "u.SingleInstanceHelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

std::unique_ptr<QLockFile> gLock;
std::unique_ptr<QLocalServer> gServer;
QString gFailure;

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

// True when the running copy took the request.
bool AskFirstCopyToRaise(const QString& socketPath, const QString& title) {
    // The first copy may be starting up at this very moment; give it a little time to listen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(250)) {
            socket.write(title.toUtf8() + '\n');
            const bool sent = socket.flush() || socket.bytesToWrite() == 0 || socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (sent) return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void StartServer(const QString& socketPath) {
    // Only we hold the lock, so a socket left behind is from a copy that died.
    if (!QLocalServer::removeServer(socketPath)) {
        qWarning("Kelvo Standard: the old socket \"%s\" cannot be removed; a second start cannot reach "
                 "this copy.",
                 qPrintable(socketPath));
        return;
    }
    gServer = std::make_unique<QLocalServer>();
    QObject::connect(gServer.get(), &QLocalServer::newConnection, gServer.get(), [] {
        while (QLocalSocket* socket = gServer->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (!socket->canReadLine()) return;
                RaiseWindow(QString::fromUtf8(socket->readLine()).trimmed());
                socket->disconnectFromServer();
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // The folder is the user's alone, which is what keeps other users from the socket.
    if (!gServer->listen(socketPath)) {
        qWarning("Kelvo Standard: cannot listen on \"%s\" (%s); a second start cannot reach this copy.",
                 qPrintable(socketPath), qPrintable(gServer->errorString()));
        gServer.reset();
    }
}

}  // namespace

bool CheckSingleInstance(const QString& mutexName, const QString& windowTitle) {
    gFailure.clear();
    QString lockPath, socketPath;
    try {
        lockPath = SingleInstanceLockFile(mutexName);
        socketPath = SingleInstanceSocket(mutexName);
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
        StartServer(socketPath);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        gFailure = QStringLiteral("Sorry, Kelvo Standard cannot start: its lock file \"%1\" cannot be made.\r\n"
                                  "Check that the folder \"%2\" belongs to you and that you may write to it.")
                       .arg(QDir::toNativeSeparators(lockPath),
                            QDir::toNativeSeparators(QFileInfo(lockPath).absolutePath()));
        return false;
    }
    if (!AskFirstCopyToRaise(socketPath, windowTitle)) {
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
