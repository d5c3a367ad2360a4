// A Windows-style ini file: sections and keys compare without regard to case, values are read
// as written, and writing a key keeps every other line of the file where it was.
#pragma once

#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(QString path);

    // Reads the whole file; a missing file reads as empty.
    void load();
    // Writes the whole file back, readable by its owner only. Throws AppError naming the file when it
    // cannot be written.
    void save() const;

    // The value, cut to its first 2047 characters, or the default when the key is absent.
    QString read(const QString& section, const QString& key, const QString& def) const;
    // Replaces the key's value in place, or appends the key to its section (and the section to the file).
    void write(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return m_path; }

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QString m_path;
    QStringList m_lines;
};
