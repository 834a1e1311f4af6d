#include "u.SingleInstanceHelper.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<QLockFile> gLock;
std::unique_ptr<QLocalServer> gServer;

// Per user: the same name for every copy the user starts, another for every other user.
QString InstanceName(const QString& mutexName) {
    return mutexName + QLatin1Char('-') + QString::number(::getuid());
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

void AskFirstCopyToRaise(const QString& name, const QString& title) {
    // The first copy may be starting up at this very moment; give it a little time to listen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(250)) {
            socket.write(title.toUtf8() + '\n');
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(100);
    }
}

}  // namespace

bool CheckSingleInstance(const QString& mutexName, const QString& windowTitle) {
    const QString name = InstanceName(mutexName);
    auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(name + QStringLiteral(".lock")));
    lock->setStaleLockTime(0);  // a lock left by a copy that died is taken over, not waited for
    if (lock->tryLock(0)) {
        gLock = std::move(lock);
        QLocalServer::removeServer(name);  // we hold the lock: any socket left behind is stale
        gServer = std::make_unique<QLocalServer>();
        gServer->setSocketOptions(QLocalServer::UserAccessOption);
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
        gServer->listen(name);
        return true;
    }
    AskFirstCopyToRaise(name, windowTitle);
    QApplication::beep();
    return false;
}

void ReleaseSingleInstance() {
    gServer.reset();
    if (gLock) gLock->unlock();
    gLock.reset();
}
