/*
 * Keeps a sequence of keys in one of two stores. While every key appended is an Int or LongLong,
 * the keys live in a vector of 64-bit integers. The first key of any other type moves them all,
 * through keepAsValues, into a vector of QVariants for good. After that, appendNumber and reserve
 * also go to the variant store. indexOf matches text keys against whichever store is in use.
 */
#include "platform/data/KeyList.h"

#include <algorithm>

void KeyList::clear() {
    m_isNumbers = true;
    m_numbers.clear();
    m_values.clear();
}

void KeyList::reserve(qsizetype count) {
    if (m_isNumbers)
        m_numbers.reserve(count);
    else
        m_values.reserve(count);
}

void KeyList::appendNumber(qint64 key) {
    if (m_isNumbers)
        m_numbers.append(key);
    else
        m_values.append(key);
}

void KeyList::append(const QVariant& key) {
    const int type = key.typeId();
    // Only Int and LongLong stay numbers: a double 3.0 or the text "3" switches the whole list to
    // values.
    if (m_isNumbers && (type == QMetaType::LongLong || type == QMetaType::Int)) {
        m_numbers.append(key.toLongLong());
        return;
    }
    keepAsValues();
    m_values.append(key);
}

void KeyList::keepAsValues() {
    if (!m_isNumbers)
        return;
    m_values.reserve(m_numbers.size());
    for (const qint64 number : std::as_const(m_numbers))
        m_values.append(number);
    // Assigning an empty vector gives up the numbers' storage, which clear would keep.
    m_numbers = {};
    m_isNumbers = false;
}

QVariant KeyList::at(int position) const {
    return m_isNumbers ? QVariant(m_numbers[position]) : m_values[position];
}

int KeyList::indexOf(const QSet<QString>& keys, int from) const {
    from = std::max(from, 0);
    if (!m_isNumbers) {
        for (int row = from; row < m_values.size(); ++row) {
            if (keys.contains(m_values[row].toString()))
                return row;
        }
        return -1;
    }
    QSet<qint64> numbers;
    for (const QString& key : keys) {
        bool ok = false;
        const qint64 number = key.toLongLong(&ok);
        // Only canonical integer text counts: "007" parses to 7, but QString::number(7) gives "7",
        // so "007" matches no number.
        if (ok && QString::number(number) == key)
            numbers.insert(number);
    }
    // No key is a whole number, so no number row can match.
    if (numbers.isEmpty())
        return -1;
    for (int row = from; row < m_numbers.size(); ++row) {
        if (numbers.contains(m_numbers[row]))
            return row;
    }
    return -1;
}
