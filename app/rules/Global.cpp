/*
 * Loads and saves the workstation settings through two fixed tables that pair each ini key with a
 * member pointer and a default, so Load and Save walk the same keys in the same order. placeFor
 * chooses where the file lives: beside the program when that spot can be written, otherwise in the
 * user's config folder, read from the program's own file until the first save creates it. The
 * database file setting is resolved against the program folder.
 */
#include "app/rules/Global.h"

#include "platform/data/Convert.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/Writable.h"
#include "platform/settings/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

// The keys of section "judge" in their fixed order.
const TGlobal::Key TGlobal::judgeKeys[] = {
    {"str_zg", &TGlobal::m_zg, ""},
    {"str_kj", &TGlobal::m_kj, ""},
    {"str_skr", &TGlobal::m_cashier, ""},
    {"str_bt", &TGlobal::m_bt, ""},
    {"str_qy", &TGlobal::m_qy, ""},
    {"strdyf", &TGlobal::m_printOnSave, "N"},
    {"strdyfs1", &TGlobal::m_dyfs1, "Y"},
    {"strdyfs2", &TGlobal::m_dyfs2, "N"},
    {"str_gsmc", &TGlobal::m_companyName, "   瑞鸥软件"},
    {"str_gsdh", &TGlobal::m_companyPhone, "0000-0000000"},
    {"str_gsdz", &TGlobal::m_companyAddress, "本市中心路1号"},
    {"strdyhs", &TGlobal::m_linesPerPage, "5"},
    {"stra2", &TGlobal::m_printerLayout, "Y"},
    {"strdjjy", &TGlobal::m_rememberPrice, "Y"},
    {"strautopath", &TGlobal::m_autoBackupPath, ""},
    {"strjskfs", &TGlobal::m_payMethod, "现金"},
    {"strjtp", &TGlobal::m_picturePath, ""},
    {"strjczy", &TGlobal::m_lastUserId, "005"},
    {"strdyem", &TGlobal::m_printQrCode, "是"},
    {"s_savedy", &TGlobal::m_printOnSaveOnly, "是"},
    {"s_dyfs", &TGlobal::m_printCopies, "1"},
    {"ss_xsd", &TGlobal::m_amountDecimals, "0"},
    {"stryyk", &TGlobal::m_voiceName, ""},
    {"stryysd", &TGlobal::m_voiceRate, "-2"},
    {"ss_qz", &TGlobal::m_prefixChime, "是"},
    {"ss_hz", &TGlobal::m_currentTopicSuffix, ""},
    {"ss_yydx", &TGlobal::m_yydx, "100"},
    {"server_name", &TGlobal::m_serverName, "127.0.0.1"},
    {"ss_hzt", &TGlobal::m_nextTopicSuffix, "工作报告"},
    {"ss_kgs", &TGlobal::m_deptNameLength, "12"},
    {"ss_tf", &TGlobal::m_specialCallPending, "否"},
};

// An empty desk default makes Load create a fresh id on first use.
const TGlobal::Key TGlobal::databaseKeys[] = {
    {"driver", &TGlobal::m_dbDriver, "auto"},
    {"port", &TGlobal::m_dbPort, "10117"},
    {"database", &TGlobal::m_dbName, "kqzt"},
    {"user", &TGlobal::m_dbUser, "sa"},
    {"password", &TGlobal::m_dbPassword, "580694Kerwin"},
    {"desk", &TGlobal::m_deskId, ""},
    {"file", &TGlobal::m_dbFile, "qkvDemo.db"},
};

namespace {

const QString readSection = QStringLiteral("judge");
const QString writeSection = QStringLiteral("Judge");
const QString databaseSection = QStringLiteral("Database");

} // namespace

TGlobal::TGlobal()
    : TGlobal(placeFor(QCoreApplication::applicationFilePath(),
                       QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))) {}

TGlobal::TGlobal(const QString& iniFileName)
    : TGlobal(Place{iniFileName, {}, QFileInfo(iniFileName).absolutePath() + QLatin1Char('/')}) {}

TGlobal::TGlobal(const Place& place)
    : m_iniFileName(place.iniFileName), m_seedFileName(place.seedFileName),
      m_programFolder(place.programFolder) {
    Load();
}

TGlobal::Place TGlobal::placeFor(const QString& programFile, const QString& userConfigFolder) {
    const QString besideProgram = iniFileNameFor(programFile);
    const QString folder = QFileInfo(besideProgram).absolutePath();
    // An existing file must itself be writable; a missing one needs a folder it can be created in.
    const bool writable = QFileInfo::exists(besideProgram) ? CanWriteFile(besideProgram) : CanWriteIn(folder);
    if (writable)
        return {besideProgram, {}, folder + QLatin1Char('/')};
    // Example: program /opt/q/qkv in a read-only /opt/q saves to qkv.ini in the config folder and
    // reads /opt/q/qkv.ini until that file exists.
    return {QDir(userConfigFolder).filePath(QFileInfo(besideProgram).fileName()), besideProgram,
            folder + QLatin1Char('/')};
}

void TGlobal::setPlace(const Place& place) {
    m_iniFileName = place.iniFileName;
    m_seedFileName = place.seedFileName;
    m_programFolder = place.programFolder;
}

QString TGlobal::databaseFile() const {
    // The default qkvDemo.db becomes the program folder followed by that name.
    return ResolvePath(m_dbFile, m_programFolder);
}

int TGlobal::linesPerPage() const {
    // Convert::toInt throws ConversionError on text that is not a number; the result is narrowed
    // to int.
    return int(Convert::toInt(m_linesPerPage));
}

QString TGlobal::iniFileNameFor(const QString& programFile) {
    const QFileInfo fi(programFile);
    const QString name = fi.fileName();
    // Example: qkv.exe loses four characters to qkv, giving qkv.ini; qkv, without a dot, keeps its
    // name and also gives qkv.ini.
    const QString base = name.contains(QLatin1Char('.')) ? name.left(name.size() - 4) : name;
    return fi.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

void TGlobal::Load() {
    // The seed is read only while the user's own file is missing; the first Save creates that
    // file, and later Loads ignore the seed.
    const bool seeded = !m_seedFileName.isEmpty() && !QFileInfo::exists(m_iniFileName);
    IniFile ini(seeded ? m_seedFileName : m_iniFileName);
    ini.load();
    for (const Key& k : judgeKeys)
        this->*k.field = ini.read(readSection, QString::fromLatin1(k.name), QString::fromUtf8(k.def));
    for (const Key& k : databaseKeys)
        this->*k.field = ini.read(databaseSection, QString::fromLatin1(k.name), QString::fromUtf8(k.def));
    // Made once: the next save keeps it in the file.
    if (m_deskId.isEmpty())
        m_deskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TGlobal::Save() {
    if (!m_seedFileName.isEmpty()) // the user's config folder may not exist yet
        QDir().mkpath(QFileInfo(m_iniFileName).absolutePath());
    IniFile ini(m_iniFileName);
    ini.load();
    // Every key is written, so the saved file holds each setting even where only the default
    // applied.
    for (const Key& k : judgeKeys)
        ini.write(writeSection, QString::fromLatin1(k.name), this->*k.field);
    for (const Key& k : databaseKeys)
        ini.write(databaseSection, QString::fromLatin1(k.name), this->*k.field);
    ini.save();
}
