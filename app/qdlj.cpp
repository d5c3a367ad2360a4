/*
 * A folder picker for *.db backups that stores the confirmed folder in m_chosen and then accepts.
 * Confirming the program's dat folder shows a message and takes its data folder instead.
 */
#include "app/qdlj.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"

#include <QDir>

Tqdljfm::Tqdljfm(const QString& programFolder, const QString& start, QWidget* parent)
    : FolderPicker({QStringLiteral("确定路径"), QStringLiteral("*.db"), QStringLiteral("澄屿软件提示"), true},
                   parent),
      m_programFolder(programFolder) {
    setObjectName(QStringLiteral("qdljfm"));
    setFolder(start);
    connectGuarded(this, &FolderPicker::folderConfirmed, this, &Tqdljfm::BitBtn2Click);
}

void Tqdljfm::BitBtn2Click() {
    m_chosen = folder();
    // The program's own data folder is never a backup folder.
    if (m_chosen == QDir(m_programFolder).filePath(QStringLiteral("dat"))) {
        Msg::info(QStringLiteral("不是系统备份路径，错误的路径!"), QStringLiteral("提示"));
        // The picker is not reopened: the data folder replaces the refused one, and the dialog
        // still accepts.
        m_chosen = QDir(m_programFolder).filePath(QStringLiteral("data"));
    }
    accept();
}
