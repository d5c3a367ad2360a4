#include "app/rules/Global.h"

#include "platform/files/FileIdentity.h"
#include "platform/files/Writable.h"
#include "platform/settings/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace {

struct Key {
    const char* name;
    QString TGlobal::*field;
    const char* def;
};

// The keys of section "judge" in their fixed order.
const Key judgeKeys[] = {
    {"str_zg", &TGlobal::str_zg, ""},
    {"str_kj", &TGlobal::str_kj, ""},
    {"str_skr", &TGlobal::Cashier, ""},
    {"str_bt", &TGlobal::str_bt, ""},
    {"str_qy", &TGlobal::str_qy, ""},
    {"strdyf", &TGlobal::PrintOnSave, "N"},
    {"strdyfs1", &TGlobal::strdyfs1, "Y"},
    {"strdyfs2", &TGlobal::strdyfs2, "N"},
    {"str_gsmc", &TGlobal::CompanyName, "   瑞鸥软件"},
    {"str_gsdh", &TGlobal::CompanyPhone, "0000-0000000"},
    {"str_gsdz", &TGlobal::CompanyAddress, "本市中心路1号"},
    {"strdyhs", &TGlobal::LinesPerPage, "5"},
    {"stra2", &TGlobal::PrinterLayout, "Y"},
    {"strdjjy", &TGlobal::RememberPrice, "Y"},
    {"strautopath", &TGlobal::AutoBackupPath, ""},
    {"strjskfs", &TGlobal::PayMethod, "现金"},
    {"strjtp", &TGlobal::PicturePath, ""},
    {"strjczy", &TGlobal::LastUserId, "005"},
    {"strdyem", &TGlobal::PrintQrCode, "是"},
    {"s_savedy", &TGlobal::PrintOnSaveOnly, "是"},
    {"s_dyfs", &TGlobal::PrintCopies, "1"},
    {"ss_xsd", &TGlobal::AmountDecimals, "0"},
    {"stryyk", &TGlobal::VoiceName, ""},
    {"stryysd", &TGlobal::VoiceRate, "-2"},
    {"ss_qz", &TGlobal::PrefixChime, "是"},
    {"ss_hz", &TGlobal::CurrentTopicSuffix, ""},
    {"ss_yydx", &TGlobal::ss_yydx, "100"},
    {"server_name", &TGlobal::ServerName, "127.0.0.1"},
    {"ss_hzt", &TGlobal::NextTopicSuffix, "工作报告"},
    {"ss_kgs", &TGlobal::DeptNameLength, "12"},
    {"ss_tf", &TGlobal::SpecialCallPending, "否"},
};

const Key databaseKeys[] = {
    {"driver", &TGlobal::DbDriver, "auto"},
    {"port", &TGlobal::DbPort, "10117"},
    {"database", &TGlobal::DbName, "kqzt"},
    {"user", &TGlobal::DbUser, "sa"},
    {"password", &TGlobal::DbPassword, "580694Kerwin"},
    {"desk", &TGlobal::DeskId, ""},
    {"file", &TGlobal::DbFile, "qkvDemo.db"},
};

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
    : IniFileName(place.iniFileName), SeedFileName(place.seedFileName), ProgramFolder(place.programFolder) {
    Load();
}

TGlobal::Place TGlobal::placeFor(const QString& programFile, const QString& userConfigFolder) {
    const QString besideProgram = iniFileNameFor(programFile);
    const QString folder = QFileInfo(besideProgram).absolutePath();
    const bool writable = QFileInfo::exists(besideProgram) ? CanWriteFile(besideProgram) : CanWriteIn(folder);
    if (writable)
        return {besideProgram, {}, folder + QLatin1Char('/')};
    return {QDir(userConfigFolder).filePath(QFileInfo(besideProgram).fileName()), besideProgram,
            folder + QLatin1Char('/')};
}

QString TGlobal::databaseFile() const {
    return ResolvePath(DbFile, ProgramFolder);
}

QString TGlobal::iniFileNameFor(const QString& programFile) {
    const QFileInfo fi(programFile);
    const QString name = fi.fileName();
    const QString base = name.contains(QLatin1Char('.')) ? name.left(name.size() - 4) : name;
    return fi.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

void TGlobal::Load() {
    const bool seeded = !SeedFileName.isEmpty() && !QFileInfo::exists(IniFileName);
    IniFile ini(seeded ? SeedFileName : IniFileName);
    ini.load();
    for (const Key& k : judgeKeys)
        this->*k.field = ini.read(readSection, QString::fromLatin1(k.name), QString::fromUtf8(k.def));
    for (const Key& k : databaseKeys)
        this->*k.field = ini.read(databaseSection, QString::fromLatin1(k.name), QString::fromUtf8(k.def));
    // Made once: the next save keeps it in the file.
    if (DeskId.isEmpty())
        DeskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TGlobal::Save() {
    if (!SeedFileName.isEmpty()) // the user's config folder may not exist yet
        QDir().mkpath(QFileInfo(IniFileName).absolutePath());
    IniFile ini(IniFileName);
    ini.load();
    for (const Key& k : judgeKeys)
        ini.write(writeSection, QString::fromLatin1(k.name), this->*k.field);
    for (const Key& k : databaseKeys)
        ini.write(databaseSection, QString::fromLatin1(k.name), this->*k.field);
    ini.save();
}
