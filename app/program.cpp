// The program entry.
#include "app/main.h"
#include "platform/ui/SafeApplication.h"

int main(int argc, char** argv) {
    // SafeApplication owns the event loop that the main window runs in.
    SafeApplication app(argc, argv);
    TFormmain w;
    w.show();
    // The loop's exit code becomes the process's exit status.
    return app.exec();
}
