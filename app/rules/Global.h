// Global: the workstation's settings, held in memory and written to the ini file beside the program.
#pragma once

#include <QString>

class TGlobal {
public:
    // Derives the ini file from the running program's path and loads every key.
    TGlobal();
    // Uses the given ini file (tests, tools).
    explicit TGlobal(const QString& iniFileName);
    // Saves every key once more. Errors are left to the caller of Save at exit (see program.cpp).
    ~TGlobal() = default;

    void Load();
    // Writes all keys in their fixed order. Throws AppError when the file cannot be written.
    void Save();

    // The ini file for a program file: a name with an extension loses its last four characters,
    // a name without one (a Linux executable) keeps its name; ".ini" follows.
    static QString iniFileNameFor(const QString& programFile);
    // The folder of the ini file, which is the program folder, with its trailing slash.
    QString programFolder() const;

    QString IniFileName;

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
    // This desk among those sharing one database: it keys the desk's own bill work lines.
    QString DeskId;
};

// The one settings object, from program start until after the message loop.
extern TGlobal* GlobalSettings;
