/*
 * Holds the ini file as a list of lines. load and save move the whole file, while read and write
 * only search and edit the list, so a write reaches disk only when save is called. A section runs
 * from a line that trims to [name] to the next such line. Lookups take the first case-insensitive
 * match.
 */
#include "platform/settings/IniFile.h"

#include "platform/data/AppError.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr int kMaxValue = 2047;

bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

void IniFile::load() {
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(f.readAll());
    // Carriage returns are removed so CRLF files split cleanly. The empty piece after the final
    // newline is dropped, so save's added newline keeps a round trip the same: "a\n" loads as one
    // line.
    text.remove(QLatin1Char('\r'));
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

void IniFile::save() const {
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(m_path);
    const QString text = m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Owner-only: the settings hold the database password.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        f.write(text.toUtf8()) < 0 || !f.commit())
        throw AppError(QStringLiteral("无法写入配置文件 %1：%2").arg(m_path, f.errorString()));
}

int IniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const qsizetype eq = m_lines[i].indexOf(QLatin1Char('='));
        // eq > 0 keeps a line that starts with '=' from being a key. Only the key side is trimmed,
        // and read returns the value with its spaces, so "Port = 80" reads as " 80".
        if (eq > 0 && m_lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::read(const QString& section, const QString& key, const QString& def) const {
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return def;
    const QString& line = m_lines[k];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).left(kMaxValue);
}

void IniFile::write(const QString& section, const QString& key, const QString& value) {
    QString flat = value;
    // A line break would split the value into extra lines on the next load, so newlines become
    // spaces and carriage returns are removed.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    const QString line = key + QLatin1Char('=') + flat;
    int s = findSection(section);
    if (s < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = line;
        return;
    }
    // Example: a section at 3, keys at 4 and 5, a blank line at 6 and the next section at 7. end
    // goes to 7, then back to 6, and the key lands at 6.
    int end = s + 1;
    while (end < m_lines.size() && !isSectionLine(m_lines[end]))
        ++end;
    // New keys go after the section's last key, before any blank lines that end it.
    while (end > s + 1 && m_lines[end - 1].trimmed().isEmpty())
        --end;
    m_lines.insert(end, line);
}
