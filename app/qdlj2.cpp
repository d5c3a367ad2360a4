/*
 * A folder picker for *.db files that stores the confirmed folder as AutoBackupPath and saves the
 * settings at once, before the dialog accepts.
 */
#include "app/qdlj2.h"

#include "app/rules/Global.h"
#include "platform/ui/Guarded.h"

TFormqdlj2::TFormqdlj2(TGlobal& settings, const QString& start, QWidget* parent)
    : FolderPicker(
          {QStringLiteral("自动备份路径选择"), QStringLiteral("*.db"), QStringLiteral("软件提示"), false},
          parent),
      m_settings(settings) {
    setObjectName(QStringLiteral("Formqdlj2"));
    setFolder(start);
    connectGuarded(this, &FolderPicker::folderConfirmed, this, &TFormqdlj2::BitBtn2Click);
}

void TFormqdlj2::BitBtn2Click() {
    // No folder is refused here: whatever is confirmed is stored.
    m_chosen = folder();
    m_settings.AutoBackupPath = m_chosen;
    m_settings.Save();
    accept();
}
