// The program's global objects for a test: a fresh database, the settings in its folder pointed at it,
// the data module (connected unless told otherwise) and the session values as before a login;
// released in the reverse order.
#pragma once

#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"

#include <memory>

class AppGlobals {
public:
    explicit AppGlobals(bool connect = true) : db(std::make_unique<TestDb>()) {
        reloadSettings();
        dm = std::make_unique<TDemoDM>();
        DemoDM = dm.get();
        if (connect)
            dm->Connect(GlobalSettings->ServerName, *GlobalSettings);
        LoginOk = false;
        CurrentUserId.clear();
        CurrentUserName.clear();
        CurrentRights = QStringLiteral("所有|");
        CurrentRightsList.clear();
        SelectedRowId = 0;
        SelectedStaffId.clear();
    }

    ~AppGlobals() {
        DemoDM = nullptr;
        dm.reset();
        GlobalSettings = nullptr;
        settings.reset();
    }

    QString iniPath() const { return db->folder() + QStringLiteral("/meetingroom.ini"); }

    // Reads the settings file again, pointed at the test's database.
    void reloadSettings() {
        settings = std::make_unique<TGlobal>(iniPath());
        db->applyTo(*settings);
        GlobalSettings = settings.get();
    }

    std::unique_ptr<TestDb> db;
    std::unique_ptr<TGlobal> settings;
    std::unique_ptr<TDemoDM> dm;
};
