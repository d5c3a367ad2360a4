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
    // Saves every key once more. Errors are left to the caller of Save at exit (see program.cpp).
    ~TGlobal() = default;

    void Load();
    // Writes all keys in their fixed order. Throws AppError when the file cannot be written.
    void Save();

    // The ini file for a program file: a name with an extension loses its last four characters,
    // a name without one (a Linux executable) keeps its name; ".ini" follows.
    static QString iniFileNameFor(const QString& programFile);
    // The program folder, with its trailing slash.
    QString programFolder() const { return ProgramFolder; }
    // The embedded database file: DbFile, a relative name taken from the program folder.
    QString databaseFile() const;

    QString IniFileName;
    QString SeedFileName;
    QString ProgramFolder;

    // Section "judge", in the order the keys are read and written.
    QString str_zg, str_kj;
    QString Cashier;
    QString str_bt, str_qy;
    QString PrintOnSave;
    QString strdyfs1, strdyfs2;
    QString CompanyName, CompanyPhone, CompanyAddress;
    QString LinesPerPage, PrinterLayout, RememberPrice, AutoBackupPath, PayMethod, PicturePath, LastUserId;
    QString PrintQrCode, PrintOnSaveOnly, PrintCopies, AmountDecimals;
    QString VoiceName, VoiceRate, PrefixChime, CurrentTopicSuffix;
    QString ss_yydx;
    QString ServerName, NextTopicSuffix, DeptNameLength, SpecialCallPending;

    // Section "Database": how the server text of the login is turned into a connection.
    QString DbDriver; // "auto": local server names open the embedded file; "sqlite"; "postgres"
    QString DbPort, DbName, DbUser, DbPassword;
    QString DbFile; // the embedded database file
    // This desk among those sharing one database: it keys the desk's own bill work lines.
    QString DeskId;
};
