#include "u.Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include <stdexcept>

QFunctionPointer ModuleFunction(const QString& name, const char* function, const QString& what) {
    QStringList failures;
    for (const QString& folder : {QCoreApplication::applicationDirPath(), QStringLiteral(KELVO_BUILD_FOLDER)}) {
        QLibrary library(QDir(folder).filePath(name));
        if (QFunctionPointer found = library.resolve(function)) return found;
        failures << library.errorString();
    }
    throw std::runtime_error(QStringLiteral("Sorry, %1 cannot be shown: the module %2 could not be loaded (%3).\r\n"
                                            "Please install Kelvo Standard again.")
                                 .arg(what, name, failures.join(QStringLiteral("; ")))
                                 .toStdString());
}
