#include "u.Modules.h"

#include "u.ModuleSums.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>

#include <stdexcept>

#ifndef KELVO_MODULE_RELDIR
#error "KELVO_MODULE_RELDIR, the modules' installed folder relative to the program's, comes from the build"
#endif

namespace {

QStringList& ExtraFolders() {
    static QStringList folders;
    return folders;
}

const TModuleSum* SumOf(const QString& fileName) {
    for (int i = 0; i < kModuleSumCount; ++i)
        if (fileName == QLatin1String(kModuleSums[i].FileName)) return &kModuleSums[i];
    return nullptr;
}

// Why the module file cannot be the one the planner was built with, or an empty text. Mapping a
// file that was cut short kills the process (SIGBUS) on the first touch of a missing page, so the
// file is checked whole before it is loaded.
QString DamageOf(const QString& path, const TModuleSum& sum) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    if (file.size() != sum.Size)
        return QStringLiteral("it is damaged: it has %1 bytes instead of %2")
            .arg(us.toString(file.size()), us.toString(sum.Size));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    if (hash.result().toHex() != QByteArray(sum.Sha256)) return QStringLiteral("it is damaged");
    return {};
}

}  // namespace

QStringList ModuleFolders() {
    // In a build the modules sit beside the program; installed, in a private folder whose place
    // relative to the program's folder the build worked out (<prefix>/lib.../kelvo-standard).
    const QString program = QCoreApplication::applicationDirPath();
    return QStringList{program, QDir::cleanPath(program + QStringLiteral("/" KELVO_MODULE_RELDIR))} + ExtraFolders();
}

void SetExtraModuleFolders(const QStringList& folders) { ExtraFolders() = folders; }

QFunctionPointer ModuleFunction(const QString& name, const char* function, const QString& what) {
    const QString fileName = QStringLiteral("lib%1.so").arg(name);
    const QStringList folders = ModuleFolders();
    QString failure;
    QString path;
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    const TModuleSum* sum = SumOf(fileName);
    if (path.isEmpty())
        failure = QStringLiteral("it was not found in %1").arg(QDir::toNativeSeparators(folders.join(QStringLiteral(", "))));
    else if (!sum)
        failure = QStringLiteral("this build has no record of it");
    else
        failure = DamageOf(path, *sum);
    if (failure.isEmpty()) {
        QLibrary library(path);
        if (QFunctionPointer found = library.resolve(function)) return found;
        failure = library.errorString();
    }
    throw std::runtime_error(QStringLiteral("Sorry, %1 cannot be shown: the module %2 could not be loaded (%3).\r\n"
                                            "Please install Kelvo Standard again.")
                                 .arg(what, path.isEmpty() ? fileName : QDir::toNativeSeparators(path), failure)
                                 .toStdString());
}
