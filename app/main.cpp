/*
 * Constructs the main window, handing the parent straight to QMainWindow.
 */
#include "app/main.h"

TFormmain::TFormmain(QWidget* parent) : QMainWindow(parent) {}
