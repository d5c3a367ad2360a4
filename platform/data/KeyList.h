// The keys of a list's whole result in its order. Whole numbers (the usual `iid`) are kept as numbers:
// a million of them take 8 MB and compare without a text made for each.
#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

class KeyList {
public:
    void clear();
    // Appends a key; the keys stay numbers while every key is a whole number.
    void append(const QVariant& key);
    void appendNumber(qint64 key);
    void reserve(qsizetype count);

    int size() const { return int(m_isNumbers ? m_numbers.size() : m_values.size()); }
    QVariant at(int position) const;
    // The first position from `from` on whose key, as text, is one of the keys; -1 when none is.
    int indexOf(const QSet<QString>& keys, int from = 0) const;

private:
    void keepAsValues();

    bool m_isNumbers = true;
    QVector<qint64> m_numbers;
    QVector<QVariant> m_values;
};
