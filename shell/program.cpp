// The program entry: settings first, then the windows in their fixed order, the message loop, and the
// settings saved once more at exit.
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/data/AppError.h"
#include "platform/ui/ChineseTexts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SafeApplication.h"
#include "shell/main.h"

int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    InstallChineseTexts(app);
    SetUpApplication();
    TGlobal settings;

    int code = 0;
    {
        // The grids bind to the data module's datasets as they are built, so it comes first.
        TDemoDM dm;
        TFormmain formmain(dm, settings);
        formmain.show();
        code = app.exec();
    }
    try {
        settings.Save();
    } catch (const AppError& e) {
        Msg::error(e.text());
    }
    return code;
}
