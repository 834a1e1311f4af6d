/*
 * Reads an INI file into sections kept in file order, each with a case-folded hash index over its
 * keys, and writes it back whole. The constructor parses once. The Read calls look values up in
 * memory. The Write calls change only the in-memory copy, and nothing reaches the disk until
 * UpdateFile rebuilds the whole text and saves it through SaveOwnerOnlyFile. UpdateFile throws
 * std::runtime_error when that save fails.
 */
#include "u.IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <stdexcept>

QString SaveOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place only at commit, so the old file
    // stays whole if any step fails.
    QSaveFile file(path);
    // Cleared so that an errno left over from some earlier call is not taken for the cause of this
    // failure.
    errno = 0;
    // Unbuffered: a buffered write that the disk takes only in part is flushed at commit, where
    // the rest is dropped without a word and half a file takes the place of the whole.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
        file.write(bytes) == bytes.size() && file.commit())
        return {};
    // Taken at once, before the QStorageInfo calls below can change errno.
    const int error = errno;
    // A full disk shows only when the data reaches it at the end, which Qt reports as "Unknown
    // error": the room left on the disk tells.
    QStorageInfo volume(QFileInfo(path).absolutePath());
    volume.refresh();
    // The room check catches a full disk that errno missed: a 10 000-byte file with 4 000 bytes
    // free gives "the disk is full" even if errno is zero.
    if (error == ENOSPC || error == EDQUOT || (volume.isValid() && volume.bytesAvailable() < bytes.size()))
        return QStringLiteral("the disk is full");
    // Any other failure is described in Qt's own words.
    return file.errorString();
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
    QFile file(fileName);
    // A missing or unreadable file leaves the store empty, and UpdateFile will still write to
    // fileName.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(file.readAll());
    // -1 means no section header has been seen yet, so key lines above the first header are
    // dropped.
    qsizetype current = -1;
    // Lines are split on LF only, and the trim below removes the CR of a CR LF ending.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString();
            // Get reuses an existing section, so "[main]" after "[Main]" adds its keys to the
            // first one.
            Get(name);
            current = FSectionIndex.value(Fold(name));
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 drops lines with no '=' and lines with an empty key such as "=5".
        if (current < 0 || eq <= 0) continue;
        // The first one of a repeated key wins.
        FSections[current].Add(line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString());
    }
}

// The pointer is into keys and stays valid only until the next Add grows that list.
const QPair<QString, QString>* TIniFile::Section::Find(const QString& key) const {
    const auto it = index.constFind(Fold(key));
    return it == index.cend() ? nullptr : &keys[it.value()];
}

// Add never changes an existing value; WriteString overwrites through the position it answers.
qsizetype TIniFile::Section::Add(const QString& key, const QString& value) {
    const QString folded = Fold(key);
    const auto it = index.constFind(folded);
    if (it != index.cend()) return it.value();
    keys.append({key, value});
    index.insert(folded, keys.size() - 1);
    return keys.size() - 1;
}

const TIniFile::Section* TIniFile::Find(const QString& section) const {
    const auto it = FSectionIndex.constFind(Fold(section));
    return it == FSectionIndex.cend() ? nullptr : &FSections[it.value()];
}

TIniFile::Section& TIniFile::Get(const QString& section) {
    const QString folded = Fold(section);
    const auto it = FSectionIndex.constFind(folded);
    if (it != FSectionIndex.cend()) return FSections[it.value()];
    // A new section goes at the end and keeps the spelling it was first asked for with.
    FSections.append({section, {}, {}});
    FSectionIndex.insert(folded, FSections.size() - 1);
    // The reference can move when a later Get appends another section, so it must not be held
    // across one.
    return FSections.last();
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = Find(section))
        if (const auto* kv = s->Find(key)) return kv->second;
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt and gives def; so do "1.5" and
    // "12abc".
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // "2" reads as true, "0" as false, and "yes" gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section& s = Get(section);
    // The position comes back for both new and existing keys, so the value is always overwritten.
    // An existing key keeps its first spelling: writing "TOP" over "Top" leaves "Top=".
    s.keys[s.Add(key, value)].second = value;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

// Each pair names a section and the keys to put first in it. Sections named in order also come
// before all others, in that order.
void TIniFile::UpdateFile(const QList<QPair<QString, QStringList>>& order) {
    QList<const Section*> sections;
    QList<QList<QPair<QString, QString>>> keys;
    QSet<QString> listed;
    for (const auto& [name, first] : order) {
        const Section* s = Find(name);
        // Sections that do not exist, or that are named a second time under any case, are skipped.
        if (!s || listed.contains(Fold(name))) continue;
        listed.insert(Fold(name));
        QList<QPair<QString, QString>> sorted;
        QSet<qsizetype> taken;
        for (const QString& key : first) {
            const auto it = s->index.constFind(Fold(key));
            // taken stops a key listed twice, such as "Top" and "top", from being written twice.
            if (it == s->index.cend() || taken.contains(it.value())) continue;
            taken.insert(it.value());
            sorted.append(s->keys[it.value()]);
        }
        for (qsizetype i = 0; i < s->keys.size(); ++i)
            if (!taken.contains(i)) sorted.append(s->keys[i]);
        sections.append(s);
        keys.append(sorted);
    }
    // Sections not named in order follow in their file order.
    for (const Section& s : FSections)
        if (!listed.contains(Fold(s.name))) {
            sections.append(&s);
            keys.append(s.keys);
        }
    QString text;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // A section with no keys is still written, as its header line alone.
        text += u'[' + sections[i]->name + QStringLiteral("]\r\n");
        for (const auto& kv : keys[i]) text += kv.first + u'=' + kv.second + QStringLiteral("\r\n");
    }
    // The settings are the user's own: readable by their owner only.
    const QString failure = SaveOwnerOnlyFile(FFileName, text.toUtf8());
    // An empty answer means the file was saved.
    if (!failure.isEmpty())
        throw std::runtime_error(QStringLiteral("Unable to write the settings file \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(FFileName), failure)
                                     .toStdString());
}
