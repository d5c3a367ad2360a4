// qdlj: the picker Tqdljfm of the backup folder.
#pragma once

#include "platform/ui/FolderPicker.h"

class Tqdljfm : public FolderPicker {
    Q_OBJECT
public:
    // The picker starts at `start`; the program folder holds the one folder it refuses.
    Tqdljfm(const QString& programFolder, const QString& start, QWidget* parent = nullptr);

    // The folder taken by 确定&Y.
    QString chosen() const { return m_chosen; }

public Q_SLOTS:
    void BitBtn2Click();

private:
    QString m_programFolder;
    QString m_chosen;
};
