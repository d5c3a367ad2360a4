// Global: the workstation's settings, held in memory and written to the ini file beside the program (or,
// when the program folder cannot be written, to the user's config folder).
#pragma once

#include <QString>

class TGlobal {
public:
    // Where the settings of a program file are read and written.
    struct Place {
        QString iniFileName;   // the file saves write
        QString seedFileName;  // read instead while iniFileName does not exist yet; empty: none
        QString programFolder; // with its trailing slash
    };
    // The ini file beside the program when its folder can be written; otherwise a file of the same name in
    // the user's config folder, first filled from the program folder's file when that exists.
    static Place placeFor(const QString& programFile, const QString& userConfigFolder);

    // Settings of the running program (placeFor with the user's AppConfigLocation); loads every key.
    TGlobal();
    // Uses the given ini file; the program folder is its folder (tests, tools).
    explicit TGlobal(const QString& iniFileName);
    explicit TGlobal(const Place& place);
    void Load();
    // Writes all keys in their fixed order. Throws AppError when the file cannot be written.
    void Save();

    // The ini file for a program file: a name with an extension loses its last four characters,
    // a name without one (a Linux executable) keeps its name; ".ini" follows.
    static QString iniFileNameFor(const QString& programFile);
    // The file saves write.
    QString iniFileName() const { return m_iniFileName; }
    // The program folder, with its trailing slash.
    QString programFolder() const { return m_programFolder; }
    // Moves the settings to another file and program folder (tests, tools); nothing is read or written.
    void setPlace(const Place& place);
    // The embedded database file: the setting, a relative name taken from the program folder.
    QString databaseFile() const;

    // Section "judge". Switches are stored as the texts the file has always held ("Y"/"N" or "是"/"否").
    QString cashier() const { return m_cashier; }
    void setCashier(const QString& name) { m_cashier = name; }
    bool printOnSave() const { return m_printOnSave == QLatin1String("Y"); }
    void setPrintOnSave(bool on) { m_printOnSave = yn(on); }
    QString companyName() const { return m_companyName; }
    void setCompanyName(const QString& name) { m_companyName = name; }
    QString companyPhone() const { return m_companyPhone; }
    void setCompanyPhone(const QString& phone) { m_companyPhone = phone; }
    QString companyAddress() const { return m_companyAddress; }
    void setCompanyAddress(const QString& address) { m_companyAddress = address; }
    // Throws ConversionError when the file holds no whole number.
    int linesPerPage() const;
    void setLinesPerPage(int lines) { m_linesPerPage = QString::number(lines); }
    QString printerLayout() const { return m_printerLayout; }
    void setPrinterLayout(const QString& layout) { m_printerLayout = layout; }
    bool rememberPrice() const { return m_rememberPrice == QLatin1String("Y"); }
    void setRememberPrice(bool on) { m_rememberPrice = yn(on); }
    QString autoBackupPath() const { return m_autoBackupPath; }
    void setAutoBackupPath(const QString& path) { m_autoBackupPath = path; }
    QString payMethod() const { return m_payMethod; }
    void setPayMethod(const QString& method) { m_payMethod = method; }
    QString picturePath() const { return m_picturePath; }
    void setPicturePath(const QString& path) { m_picturePath = path; }
    QString lastUserId() const { return m_lastUserId; }
    void setLastUserId(const QString& number) { m_lastUserId = number; }
    bool printQrCode() const { return m_printQrCode == QStringLiteral("是"); }
    void setPrintQrCode(bool on) { m_printQrCode = yesNo(on); }
    bool printOnSaveOnly() const { return m_printOnSaveOnly == QStringLiteral("是"); }
    void setPrintOnSaveOnly(bool on) { m_printOnSaveOnly = yesNo(on); }
    // The texts the operator typed; the rules that use them check them.
    QString printCopies() const { return m_printCopies; }
    void setPrintCopies(const QString& copies) { m_printCopies = copies; }
    QString amountDecimals() const { return m_amountDecimals; }
    void setAmountDecimals(const QString& decimals) { m_amountDecimals = decimals; }
    QString voiceName() const { return m_voiceName; }
    void setVoiceName(const QString& name) { m_voiceName = name; }
    QString voiceRate() const { return m_voiceRate; }
    void setVoiceRate(const QString& rate) { m_voiceRate = rate; }
    bool prefixChime() const { return m_prefixChime == QStringLiteral("是"); }
    void setPrefixChime(bool on) { m_prefixChime = yesNo(on); }
    QString currentTopicSuffix() const { return m_currentTopicSuffix; }
    void setCurrentTopicSuffix(const QString& suffix) { m_currentTopicSuffix = suffix; }
    QString serverName() const { return m_serverName; }
    void setServerName(const QString& name) { m_serverName = name; }
    QString nextTopicSuffix() const { return m_nextTopicSuffix; }
    void setNextTopicSuffix(const QString& suffix) { m_nextTopicSuffix = suffix; }
    QString deptNameLength() const { return m_deptNameLength; }
    void setDeptNameLength(const QString& width) { m_deptNameLength = width; }
    bool specialCallPending() const { return m_specialCallPending == QStringLiteral("是"); }
    void setSpecialCallPending(bool on) { m_specialCallPending = yesNo(on); }

    // Section "Database": how the server text of the login is turned into a connection.
    QString dbDriver() const {
        return m_dbDriver;
    } // "auto": local names open the embedded file; "sqlite"; "postgres"
    void setDbDriver(const QString& driver) { m_dbDriver = driver; }
    QString dbPort() const { return m_dbPort; }
    void setDbPort(const QString& port) { m_dbPort = port; }
    QString dbName() const { return m_dbName; }
    void setDbName(const QString& name) { m_dbName = name; }
    QString dbUser() const { return m_dbUser; }
    void setDbUser(const QString& user) { m_dbUser = user; }
    QString dbPassword() const { return m_dbPassword; }
    void setDbPassword(const QString& password) { m_dbPassword = password; }
    void setDbFile(const QString& file) { m_dbFile = file; }
    // This desk among those sharing one database: it keys the desk's own bill work lines.
    QString deskId() const { return m_deskId; }
    void setDeskId(const QString& id) { m_deskId = id; }

private:
    struct Key {
        const char* name;
        QString TGlobal::*field;
        const char* def;
    };
    static const Key judgeKeys[];
    static const Key databaseKeys[];
    static QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }
    static QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

    QString m_iniFileName;
    QString m_seedFileName;
    QString m_programFolder;

    // Section "judge", in the order the keys are read and written.
    QString m_zg, m_kj;
    QString m_cashier;
    QString m_bt, m_qy;
    QString m_printOnSave;
    QString m_dyfs1, m_dyfs2;
    QString m_companyName, m_companyPhone, m_companyAddress;
    QString m_linesPerPage, m_printerLayout, m_rememberPrice, m_autoBackupPath, m_payMethod, m_picturePath,
        m_lastUserId;
    QString m_printQrCode, m_printOnSaveOnly, m_printCopies, m_amountDecimals;
    QString m_voiceName, m_voiceRate, m_prefixChime, m_currentTopicSuffix;
    QString m_yydx;
    QString m_serverName, m_nextTopicSuffix, m_deptNameLength, m_specialCallPending;

    // Section "Database".
    QString m_dbDriver, m_dbPort, m_dbName, m_dbUser, m_dbPassword, m_dbFile, m_deskId;
};
