// qdlj2: the picker TFormqdlj2 of the automatic backup folder.
#pragma once

#include "platform/ui/FolderPicker.h"

class TGlobal;

class TFormqdlj2 : public FolderPicker {
    Q_OBJECT
public:
    // The picker starts at `start`; 确定&Y stores the folder as AutoBackupPath and saves the settings.
    TFormqdlj2(TGlobal& settings, const QString& start, QWidget* parent = nullptr);

    QString chosen() const { return m_chosen; }

public Q_SLOTS:
    void BitBtn2Click();

private:
    TGlobal& m_settings;
    QString m_chosen;
};
