// main: the main window with its pages, its context menu and its life cycle.
#pragma once

#include <QMainWindow>

class TFormmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormmain(QWidget* parent = nullptr);
};
