// Must not compile: a rules library does not see the widget headers.
#include <QWidget>
