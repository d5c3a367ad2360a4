// HzSpell: pinyin initials of a text, the mnemonics that let an operator find 张三 by typing "zs".
#include "app/rules/HzSpell.h"

#include "platform/data/AppError.h"

#include <QSysInfo>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <string_view>

namespace {

// A syllable of the list: its length and up to six letters (ü written v), seven bytes in all.
struct Syllable {
    std::uint8_t length;
    char letters[6];
};

constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kFirstTrail = 0x40;
constexpr int kLeadCount = 126;  // 0x81-0xFE
constexpr int kTrailCount = 191; // 0x40-0xFE

#include "app/rules/HzSpellTable.inc"

static_assert(sizeof(Syllable) == 7);
static_assert(sizeof(kCharTable) == 48132);

// A word whose characters read otherwise than alone (银行: yin hang, not yin xing): its GBK bytes and
// its initials, one a character.
struct Word {
    std::string_view gbk;
    std::string_view initials;
};

#include "app/rules/HzSpellWords.inc"

constexpr int kCells = kLeadCount * kTrailCount;

constexpr int cellOf(unsigned char lead, unsigned char trail) {
    return (lead - kFirstLead) * kTrailCount + (trail - kFirstTrail);
}

// For each character cell, the first word that starts with it; the words of a cell run up to the
// next cell's first word.
constexpr auto kFirstWord = [] {
    std::array<std::uint16_t, kCells + 1> first{};
    int w = 0;
    for (int cell = 0; cell <= kCells; ++cell) {
        while (w < int(std::size(kWords)) && cellOf(static_cast<unsigned char>(kWords[w].gbk[0]),
                                                    static_cast<unsigned char>(kWords[w].gbk[1])) < cell)
            ++w;
        first[cell] = std::uint16_t(w);
    }
    return first;
}();
static_assert(std::size(kWords) < 65536);

// The single-byte characters that pass unchanged; blanks, ' , / ; = \ _ ` { | } ~ do not.
constexpr std::string_view kAllowSet =
    "!\"#$%&()*+-.0123456789:<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^abcdefghijklmnopqrstuvwxyz";
static_assert(kAllowSet.size() == 82);

constexpr auto kAllowed = [] {
    std::array<bool, 256> allowed{};
    for (char c : kAllowSet)
        allowed[static_cast<unsigned char>(c)] = true;
    return allowed;
}();

// Every byte value as a one-character text, so a single byte's reading needs no storage.
constexpr auto kByteTexts = [] {
    std::array<char, 256> bytes{};
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}();

// Row 0xA2: runs of numbered symbols, each run counting from 1.
struct NumberedRun {
    unsigned char firstTrail;
    unsigned char count;
};
constexpr NumberedRun kNumberedRuns[] = {
    {0xA1, 10}, // ⅰ-ⅹ
    {0xB1, 20}, // ⒈-⒛
    {0xC5, 20}, // ⑴-⒇
    {0xD9, 10}, // ①-⑩
    {0xE5, 10}, // ㈠-㈩
    {0xF1, 12}, // Ⅰ-Ⅻ
};
constexpr std::string_view kNumbers[] = {"",   "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                         "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};

// Row 0xA6: capitals at trail 0xA1-0xB8, small letters at 0xC1-0xD8, both in alphabet order.
constexpr unsigned char kGreekCapitals = 0xA1;
constexpr unsigned char kGreekSmall = 0xC1;
constexpr std::string_view kGreek[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                         "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

std::string_view numberedSymbol(unsigned char trail) {
    for (const NumberedRun& run : kNumberedRuns) {
        if (trail >= run.firstTrail && trail < run.firstTrail + run.count)
            return kNumbers[trail - run.firstTrail + 1];
    }
    return {};
}

// Row 0xA3: the full-width forms of ( ) 0-9 A-Z [ ] a-z stand for their ASCII characters.
std::string_view fullWidthAscii(unsigned char trail) {
    if (trail < 0xA1)
        return {};
    const unsigned char ascii = trail - 0x80;
    const bool kept = ascii == '(' || ascii == ')' || ascii == '[' || ascii == ']' ||
                      (ascii >= '0' && ascii <= '9') || (ascii >= 'A' && ascii <= 'Z') ||
                      (ascii >= 'a' && ascii <= 'z');
    return kept ? std::string_view(&kByteTexts[ascii], 1) : std::string_view();
}

std::string_view greekLetter(unsigned char trail) {
    for (unsigned char first : {kGreekCapitals, kGreekSmall}) {
        if (trail >= first && trail < first + 24)
            return kGreek[trail - first];
    }
    return {};
}

std::string_view characterTableReading(unsigned char lead, unsigned char trail) {
    // GBK uses neither 0xFF as lead nor as trail byte; the table has no cell for them.
    if (lead == 0xFF || trail == 0xFF)
        return {};
    const std::uint16_t number = kCharTable[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
    if (number == 0)
        return {};
    const Syllable& syllable = kSyllables[number - 1];
    return {syllable.letters, syllable.length};
}

std::string_view doubleByteReading(unsigned char lead, unsigned char trail) {
    switch (lead) {
    case 0xA2:
        return trail > 0xA0 ? numberedSymbol(trail) : std::string_view();
    case 0xA3:
        return fullWidthAscii(trail);
    case 0xA6:
        return greekLetter(trail);
    default:
        return characterTableReading(lead, trail);
    }
}

std::string_view reading(const unsigned char* bytes, qsizetype count) {
    if (count >= 2 && bytes[0] >= kFirstLead && bytes[1] >= kFirstTrail)
        return doubleByteReading(bytes[0], bytes[1]);
    if (count >= 1 && kAllowed[bytes[0]])
        return {&kByteTexts[bytes[0]], 1};
    return {};
}

// The longest word at the start of the text (which begins with a double-byte character), or none.
const Word* wordAt(const unsigned char* pos, const unsigned char* end) {
    if (pos[1] < kFirstTrail || pos[0] == 0xFF || pos[1] == 0xFF)
        return nullptr;
    const int cell = cellOf(pos[0], pos[1]);
    const Word* longest = nullptr;
    for (int w = kFirstWord[cell]; w < kFirstWord[cell + 1]; ++w) {
        const std::string_view gbk = kWords[w].gbk;
        if (gbk.size() <= std::size_t(end - pos) && std::memcmp(pos, gbk.data(), gbk.size()) == 0 &&
            (!longest || gbk.size() > longest->gbk.size()))
            longest = &kWords[w];
    }
    return longest;
}

QByteArray toByteArray(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The text in GBK; a character GBK cannot hold is left out, never replaced by a byte that could
// pass as an initial.
QByteArray toGbk(const QString& text) {
    const char* utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    iconv_t cd = iconv_open("GBK", utf16);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw AppError(QStringLiteral("无法转换为 GBK 编码"));
    // GBK needs at most two bytes for one UTF-16 unit, so the output never runs short.
    QByteArray gbk(text.size() * 2, Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char* out = gbk.data();
    size_t outLeft = size_t(gbk.size());
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1) && errno == EILSEQ) {
        // Skip one unit: an unpaired surrogate, or each half of a pair GBK does not hold.
        in += 2;
        inLeft -= 2;
    }
    // Anything left (EINVAL) is a high surrogate cut off at the end.
    iconv_close(cd);
    gbk.truncate(out - gbk.constData());
    return gbk;
}

} // namespace

QByteArray GetCharPinyin(const char* bytes, qsizetype count) {
    return toByteArray(reading(reinterpret_cast<const unsigned char*>(bytes), count));
}

QByteArray GetCharInitial(const char* bytes, qsizetype count) {
    return toByteArray(reading(reinterpret_cast<const unsigned char*>(bytes), count).substr(0, 1));
}

bool IsLeadByte(unsigned char byte) {
    return byte >= kFirstLead;
}

QByteArray GetPinyinInitials(const QByteArray& gbk) {
    // At most one initial per character, so the text's own length is enough room.
    QByteArray initials(gbk.size(), Qt::Uninitialized);
    char* out = initials.data();
    const auto* pos = reinterpret_cast<const unsigned char*>(gbk.constData());
    const auto* end = pos + gbk.size();
    while (pos < end) {
        const qsizetype length = IsLeadByte(*pos) && end - pos >= 2 ? 2 : 1;
        if (length == 2) {
            if (const Word* word = wordAt(pos, end)) {
                for (char initial : word->initials)
                    *out++ = initial;
                pos += word->gbk.size();
                continue;
            }
        }
        const std::string_view text = reading(pos, length);
        if (!text.empty())
            *out++ = text.front();
        pos += length;
    }
    initials.truncate(out - initials.constData());
    return initials;
}

QString GetPinyinInitials(const QString& text) {
    return QString::fromLatin1(GetPinyinInitials(toGbk(text)));
}
