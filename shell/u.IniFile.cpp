/*
 * A small INI reader and writer that keeps sections and keys in file order and matches every name
 * case-insensitively. The constructor loads the whole file into the section list; ReadString,
 * ReadInteger and ReadBool look values up there, and WriteString and WriteInteger change only
 * memory. Nothing reaches disk until UpdateFile rebuilds the text and replaces the file in one
 * step. A missing or unreadable file simply starts empty.
 */
#include "u.IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QDir>

#include <stdexcept>

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(file.readAll());
    Section* current = nullptr;
    // Splitting on '\n' and trimming also strips the '\r' of CRLF files. Lines starting with ';'
    // are dropped, so UpdateFile writes no comments back.
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // A repeated header such as "[form]" after "[Form]" adds its keys to the earlier
            // section rather than making a second one.
            current = &Get(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const int eq = line.indexOf('=');
        // Keys before the first header are skipped, and so are lines with no '=' or with '=' first
        // (an empty key).
        if (!current || eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        bool found = false;
        for (auto& kv : current->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0) found = true;
        if (!found) current->keys.append({key, line.mid(eq + 1).trimmed()});  // the first one wins
    }
}

const TIniFile::Section* TIniFile::Find(const QString& section) const {
    for (const Section& s : FSections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

TIniFile::Section& TIniFile::Get(const QString& section) {
    for (Section& s : FSections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return s;
    FSections.append({section, {}});
    return FSections.last();
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = Find(section))
        for (const auto& kv : s->keys)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0) return kv.second;
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    // A missing key reads as an empty string, which fails toInt, so the default comes back; so
    // does a non-numeric value such as "12a".
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Only an integer value counts: "0" is false and any other number is true, while "yes" or
    // "true" fail to parse and give the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section& s = Get(section);
    for (auto& kv : s.keys)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return;
        }
    s.keys.append({key, value});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

// Listed sections come first, their listed keys in list order, then their other keys in stored
// order; unlisted sections follow unchanged. A listed section that was never read or written is
// skipped.
void TIniFile::UpdateFile(const QList<QPair<QString, QStringList>>& order) {
    QList<Section> sections;
    for (const auto& [name, keys] : order) {
        const Section* s = Find(name);
        if (!s) continue;
        Section sorted{s->name, {}};
        for (const QString& key : keys)
            for (const auto& kv : s->keys)
                if (kv.first.compare(key, Qt::CaseInsensitive) == 0) sorted.keys.append(kv);
        for (const auto& kv : s->keys)
            if (!keys.contains(kv.first, Qt::CaseInsensitive)) sorted.keys.append(kv);
        sections.append(sorted);
    }
    for (const Section& s : FSections) {
        bool listed = false;
        for (const auto& o : order) listed = listed || o.first.compare(s.name, Qt::CaseInsensitive) == 0;
        if (!listed) sections.append(s);
    }
    QString text;
    for (const Section& s : sections) {
        text += '[' + s.name + "]\r\n";
        for (const auto& kv : s.keys) text += kv.first + '=' + kv.second + "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file intact and throws.
    QSaveFile file(FFileName);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Unable to write the settings file \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(FFileName), file.errorString())
                                     .toStdString());
}
