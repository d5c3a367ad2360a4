// HzSpell: pinyin initials of a text, the mnemonics that let an operator find 张三 by typing "zs".
#pragma once

#include <QByteArray>
#include <QString>

// The text works as GBK bytes: a byte from 0x81 up and the byte after it form one character.

// The pinyin of one character (count 2 for a double-byte character, 1 for a single byte), or an
// empty text when it has none. Numbered symbols give their number, full-width and Greek letters
// their ASCII letters, the allowed single bytes themselves.
QByteArray GetCharPinyin(const char* bytes, qsizetype count);
// The first character of GetCharPinyin, or an empty text.
QByteArray GetCharInitial(const char* bytes, qsizetype count);
bool IsLeadByte(unsigned char byte);
// One initial for each character of a GBK text, with no change of case. Inside a known word a
// character takes its reading in that word (银行 gives "yh", 行长 "hz").
QByteArray GetPinyinInitials(const QByteArray& gbk);
// The same for a text; a character that GBK cannot hold gives no initial.
QString GetPinyinInitials(const QString& text);
