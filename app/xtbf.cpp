/*
 * The backup-and-restore dialog. Three radio buttons choose between backing up to a folder under
 * the program folder, backing up to a chosen folder, and restoring from a chosen .db file; each
 * toggle enables the matching fields and moves the default button. Backup and restore are
 * delegated to BackupDatabase and RestoreDatabase while a CopyProgress window is shown, and each
 * result code is turned into a message; a completed restore emits restored(). The automatic-backup
 * folder is read from the settings on the first show and written back whenever the dialog closes
 * through done().
 */
#include "app/xtbf.h"

#include "app/qdlj.h"
#include "app/qdlj2.h"
#include "app/rules/Backup.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/files/FileIdentity.h"
#include "platform/ui/ButtonEdit.h"
#include "platform/ui/CopyProgress.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

// Every result message shares this title. ServerMessage answers both backup and restore when the
// connection is not to the local file.
const QString Title = QStringLiteral("提示");
const QString ServerMessage = QStringLiteral("当前连接的是服务器数据库，请在数据库服务器上备份与恢复！");

} // namespace

TFormxtbf::TFormxtbf(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_settings(settings) {
    setObjectName(QStringLiteral("Formxtbf"));
    setWindowTitle(QStringLiteral("数据备份与恢复"));
    RadioButton1 =
        named<QRadioButton>(this, QStringLiteral("RadioButton1"), QStringLiteral("备份到系统默认路径"));
    // The dialog starts in default-folder backup mode, which matches the fields being created
    // disabled.
    RadioButton1->setChecked(true);
    RadioButton2 =
        named<QRadioButton>(this, QStringLiteral("RadioButton2"), QStringLiteral("备份到指定路径"));
    Label1 = named<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("路径:"));
    Edit1 = namedEdit(this, QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    // Key presses in the folder field pass through eventFilter before the field sees them.
    Edit1->installEventFilter(this);
    BitBtn4 = namedButton(this, QStringLiteral("BitBtn4"), QStringLiteral("..."));
    BitBtn4->setEnabled(false);
    rb3 = named<QRadioButton>(this, QStringLiteral("rb3"), QStringLiteral("数据恢复时需选择的源数据路径"));
    Edit2 = new ButtonEdit(this, QStringLiteral("..."));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    // BitBtn5 is the ButtonEdit's own button; its clicks arrive through ButtonEdit::buttonClicked.
    BitBtn5 = Edit2->button();
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    SafetyCopiesHint = named<QLabel>(
        this, QStringLiteral("SafetyCopiesHint"),
        QStringLiteral("恢复前，当前数据先另存到自动备份目录(恢复前+日期时间+%1)，只保留最近%2份。")
            .arg(LocalDatabaseName)
            .arg(KeptSafetyCopies));
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("备份"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("恢复"));
    BitBtn3 = namedButton(this, QStringLiteral("BitBtn3"), QStringLiteral("关闭"));
    GroupBox44 = named<QGroupBox>(this, QStringLiteral("GroupBox44"),
                                  QStringLiteral("自动备份目录设置(退出软件时，会自动备份到指定的目录下)"));
    Label237 = named<QLabel>(GroupBox44, QStringLiteral("Label237"), QStringLiteral("自动备份目录"));
    Edit213 = namedEdit(GroupBox44, QStringLiteral("Edit213"));
    BitBtn151 = namedButton(GroupBox44, QStringLiteral("BitBtn151"), QStringLiteral("选择备份目录"));
    // Enter presses the button that has the focus.
    for (QPushButton* button : {BitBtn4, BitBtn1, BitBtn2, BitBtn3, BitBtn151})
        button->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(RadioButton1, 0, 0, 1, 3);
    grid->addWidget(RadioButton2, 1, 0, 1, 3);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(BitBtn4, 2, 2);
    grid->addWidget(rb3, 3, 0, 1, 3);
    grid->addWidget(Edit2, 4, 0, 1, 3);
    grid->addWidget(SafetyCopiesHint, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    grid->addLayout(buttons, 6, 0, 1, 3);
    auto* autoRow = new QHBoxLayout(GroupBox44);
    autoRow->addWidget(Label237);
    autoRow->addWidget(Edit213, 1);
    autoRow->addWidget(BitBtn151);
    grid->addWidget(GroupBox44, 7, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 360);
    // The window takes its layout's size, and the 360-pixel path column sets its width.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires both for the radio button being checked and for the one being unchecked; each
    // handler returns early on the unchecked call.
    connectGuarded(RadioButton1, &QRadioButton::toggled, this, &TFormxtbf::RadioButton1Click);
    connectGuarded(RadioButton2, &QRadioButton::toggled, this, &TFormxtbf::RadioButton2Click);
    connectGuarded(rb3, &QRadioButton::toggled, this, &TFormxtbf::rb3Click);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &TFormxtbf::BitBtn4Click);
    connectGuarded(Edit2, &ButtonEdit::buttonClicked, this, &TFormxtbf::BitBtn5Click);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormxtbf::BitBtn1Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFormxtbf::BitBtn2Click);
    // Closing goes through reject and then done, so the automatic-backup folder is saved this way
    // too.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(BitBtn151, &QPushButton::clicked, this, &TFormxtbf::BitBtn151Click);
}

QString TFormxtbf::defaultFolder() const {
    // A program folder of /opt/app/, for example, gives /opt/app/backup.
    return m_settings.programFolder() + QStringLiteral("backup");
}

void TFormxtbf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the dialog again does not overwrite folders
    // already typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormxtbf::FormShow() {
    Edit1->setText(defaultFolder());
    // An empty automatic-backup path is replaced by the default folder and saved at once.
    if (m_settings.autoBackupPath().isEmpty())
        m_settings.setAutoBackupPath(defaultFolder());
    Edit213->setText(m_settings.autoBackupPath());
    m_settings.Save();
    BitBtn1->setDefault(true);
    BitBtn1->setFocus();
}

void TFormxtbf::RadioButton1Click(bool checked) {
    if (!checked)
        return;
    // Returning to default mode discards any folder typed in Edit1.
    Edit1->setText(defaultFolder());
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    BitBtn4->setEnabled(false);
    BitBtn1->setDefault(true);
}

void TFormxtbf::RadioButton2Click(bool checked) {
    if (!checked)
        return;
    Edit1->setEnabled(true);
    BitBtn4->setEnabled(true);
    Edit2->setEnabled(false);
    BitBtn1->setDefault(true);
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFormxtbf::rb3Click(bool checked) {
    if (!checked)
        return;
    // Enter in the file field restores; in the backup modes it backs up.
    Edit2->setEnabled(true);
    BitBtn2->setDefault(true);
    Edit2->setFocus();
    Edit1->setEnabled(false);
}

bool TFormxtbf::eventFilter(QObject* watched, QEvent* event) {
    // The folder field takes letters and digits only; a path with separators comes from the picker.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Allowed keys are those with no text (arrows, modifiers), backspace, and single ASCII
        // letters or digits. For example, "/" beeps and is dropped, and so does any character at
        // or above code 128.
        const bool allowed = text.isEmpty() || text == QStringLiteral("\b") ||
                             (text.size() == 1 && text[0].unicode() < 128 && text[0].isLetterOrNumber());
        if (!allowed) {
            QApplication::beep();
            // Returning true consumes the key, so the field never receives it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormxtbf::BitBtn4Click() {
    // The picker gets the program folder, plus the current field text resolved against that
    // folder.
    Tqdljfm picker(m_settings.programFolder(), ResolvePath(Edit1->text(), m_settings.programFolder()), this);
    if (picker.exec() == QDialog::Accepted)
        Edit1->setText(picker.chosen());
}

void TFormxtbf::BitBtn5Click() {
    QFileDialog dialog(this, QStringLiteral("选择需恢复的数据备份文件"), m_settings.programFolder(),
                       QStringLiteral("数据库文件 (*.db)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit2->setText(dialog.selectedFiles().constFirst());
}

void TFormxtbf::BitBtn1Click() {
    // Backing up is refused while restore mode is selected.
    if (rb3->isChecked()) {
        Msg::info(QStringLiteral("请您先选择恢复路径！"));
        return;
    }
    QString reason;
    BackupResult result;
    {
        // Shown as the exit copy shows its progress.
        CopyProgress progress(this, QStringLiteral("数据备份"), QStringLiteral("正在备份数据，请稍候……"),
                              1000);
        result = BackupDatabase(m_dm, m_settings, Edit1->text(), &reason, progress.callback());
    }
    switch (result) {
    case BackupResult::ServerDatabase:
        Msg::info(ServerMessage, Title);
        return;
    case BackupResult::FolderMissing:
        Msg::info(QStringLiteral("路径不存在，不能备份！"), Title);
        return;
    case BackupResult::LiveFile:
        Msg::info(QStringLiteral("备份路径不对，不能备份！"), Title);
        return;
    case BackupResult::Failed:
        // The detailed reason goes only to the log; the operator sees a general message.
        qWarning("backup failed: %s", qPrintable(reason));
        Msg::info(QStringLiteral("数据备份出错，请确定退出了所有应用程序！"), Title);
        return;
    case BackupResult::Done:
        Msg::info(QStringLiteral("数据备份完毕"), Title);
        // Only a finished backup closes the dialog; every other result leaves it open so the
        // operator can try again.
        accept();
        return;
    }
}

void TFormxtbf::BitBtn2Click() {
    // A server connection is refused before the operator is asked anything.
    if (IsServerDatabase(m_dm)) {
        Msg::info(ServerMessage, Title);
        return;
    }
    if (!rb3->isChecked() || Edit2->text().isEmpty()) {
        Msg::info(QStringLiteral("请您先选择需恢复的源数据路径！"));
        return;
    }
    // Answering no leaves everything untouched.
    if (!Msg::ask(QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                  Title))
        return;
    QString reason;
    RestoreResult result;
    {
        CopyProgress progress(this, windowTitle(), QStringLiteral("正在恢复数据，请稍候……"), 500);
        result = RestoreDatabase(m_dm, m_settings, Edit2->text(), progress.callback(), &reason);
    }
    switch (result) {
    case RestoreResult::ServerDatabase:
        Msg::info(ServerMessage, Title);
        return;
    case RestoreResult::FileMissing:
        Msg::info(QStringLiteral("以前备份的路径或文件找不到,不能恢复！"), Title);
        return;
    case RestoreResult::LiveFile:
        Msg::info(QStringLiteral("以前备份的路径或文件不对，不能备份！"), Title);
        return;
    case RestoreResult::NotABackup:
        qWarning("restore refused: %s", qPrintable(reason));
        Msg::info(QStringLiteral("所选文件不是本系统的数据备份文件，不能恢复！"), Title);
        return;
    case RestoreResult::NewerLayout:
        // For this result the reason text itself is the message shown.
        Msg::info(reason, Title);
        return;
    case RestoreResult::Busy:
        Msg::info(QStringLiteral("另一台工作站正在恢复数据，请稍候再试！"), Title);
        return;
    case RestoreResult::Failed:
        qWarning("restore failed: %s", qPrintable(reason));
        Msg::info(QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!"),
                  Title);
        return;
    case RestoreResult::Done:
        // restored() is emitted before the message and before accept(), so listeners reload while
        // the dialog is still open.
        emit restored();
        Msg::info(QStringLiteral("数据已经恢复!"), Title);
        accept();
        return;
    }
}

void TFormxtbf::BitBtn151Click() {
    TFormqdlj2 picker(m_settings, ResolvePath(Edit213->text(), m_settings.programFolder()), this);
    if (picker.exec() == QDialog::Accepted)
        Edit213->setText(picker.chosen());
}

void TFormxtbf::done(int result) {
    // Every way out, whether accept, reject, Esc or the window's close button, passes through
    // done, so FormClose runs each time.
    FormClose();
    QDialog::done(result);
}

void TFormxtbf::FormClose() {
    const QString folder = Edit213->text().trimmed();
    // A blank or whitespace-only folder leaves the stored path unchanged; otherwise the trimmed
    // text is saved.
    if (folder.isEmpty())
        return;
    m_settings.setAutoBackupPath(folder);
    m_settings.Save();
}
