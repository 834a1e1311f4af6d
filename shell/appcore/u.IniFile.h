// A small INI file in the classic Windows form: [Section] lines, Key=Value lines, CR LF line ends.
// Reads are forgiving (a missing or malformed value gives the default); writes keep every other
// line of the file and are saved atomically. Sections and keys are found through hash indexes,
// so reading and writing take time in proportion to the file's size.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QByteArray;

// Writes `bytes` to `path` under a temporary name renamed over it, so that a failed write never
// leaves half a file, readable by its owner only whatever the umask. Answers an empty text, or
// why the file could not be written in words ("the disk is full").
QString SaveOwnerOnlyFile(const QString& path, const QByteArray& bytes);

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Whole decimal numbers only; anything else gives the default.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // An integer, non-zero meaning true; anything else gives the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

    // Writes the file; the keys named in order come first in their sections, in that order.
    void UpdateFile(const QList<QPair<QString, QStringList>>& order = {});

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;  // in file order
        QHash<QString, qsizetype> index;      // folded key -> position in keys
        const QPair<QString, QString>* Find(const QString& key) const;
        // Adds the key unless it is there already; answers its position.
        qsizetype Add(const QString& key, const QString& value);
    };
    // Names compare without regard to case, as the Windows INI routines do.
    static QString Fold(const QString& name) { return name.toCaseFolded(); }
    const Section* Find(const QString& section) const;
    Section& Get(const QString& section);

    QString FFileName;
    QList<Section> FSections;
    QHash<QString, qsizetype> FSectionIndex;  // folded section name -> position in FSections
};
