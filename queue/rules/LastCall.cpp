/*
 * Holds the last call text and emits changed only when it differs.
 */
#include "queue/rules/LastCall.h"

void LastCall::set(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed(m_text);
}
