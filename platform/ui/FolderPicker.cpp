/*
 * Builds a volume combo box, a folder tree and a file list over two QFileSystemModel instances and
 * keeps them in step through m_folder, the chosen folder. setFolder and a volume choice both go
 * through showVolume, which roots the tree at the volume, and showFolder, which stores the folder,
 * selects it in the tree and roots the file list at it. A new current item in the tree calls
 * showFolder, and the tree's background loading calls selectInTree again. Signals are blocked
 * while the code itself moves the combo box or the tree, so no handler runs twice.
 */
#include "platform/ui/FolderPicker.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QListView>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>

namespace {

// Volumes an operator can keep files on: not the kernel's own file systems.
bool isStorage(const QStorageInfo& volume) {
    // Matched against the volume's file system type; volumes rooted under /proc, /sys or /dev are
    // dropped as well, whatever their type.
    static const QStringList pseudo{
        "proc",    "sysfs",  "devpts", "devtmpfs", "cgroup",  "cgroup2",   "mqueue", "securityfs",  "debugfs",
        "tracefs", "pstore", "bpf",    "configfs", "fusectl", "hugetlbfs", "autofs", "binfmt_misc", "nsfs"};
    const QString root = volume.rootPath();
    return volume.isValid() && !pseudo.contains(QString::fromLatin1(volume.fileSystemType())) &&
           !root.startsWith(QLatin1String("/proc")) && !root.startsWith(QLatin1String("/sys")) &&
           !root.startsWith(QLatin1String("/dev"));
}

// Whether the block device of the volume is removable (a USB stick, a card).
bool isRemovable(const QStorageInfo& volume) {
    // Resolves links to the real device node; a device name that does not resolve to a path under
    // /dev gives false.
    const QString device = QFileInfo(QString::fromLocal8Bit(volume.device())).canonicalFilePath();
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    QString name = QFileInfo(device).fileName();
    // A partition's flag is on its disk.
    for (int i = 0; i < 2 && !name.isEmpty(); ++i) {
        QFile flag(QStringLiteral("/sys/class/block/%1/removable").arg(name));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        // canonicalFilePath follows the /sys/class/block link, so ".." is the parent in the device
        // tree.
        const QString parent =
            QFileInfo(QStringLiteral("/sys/class/block/%1/..").arg(name)).canonicalFilePath();
        name = QFileInfo(parent).fileName();
    }
    return false;
}

// Makes and removes a folder "data" to see whether the volume takes writes.
bool takesWrites(const QString& root) {
    QDir dir(root);
    // An existing data folder is taken as proof and left alone; only a folder made here is removed
    // again.
    if (dir.exists(QStringLiteral("data")))
        return true;
    if (!dir.mkdir(QStringLiteral("data")))
        return false;
    dir.rmdir(QStringLiteral("data"));
    return true;
}

} // namespace

FolderPicker::FolderPicker(const Options& options, QWidget* parent) : QDialog(parent), m_options(options) {
    setWindowTitle(options.caption);
    DriveComboBox1 = named<QComboBox>(this, QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = named<QTreeView>(this, QStringLiteral("DirectoryListBox1"));
    FileListBox1 = named<QListView>(this, QStringLiteral("FileListBox1"));
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("新建文件夹"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("确定&Y"));
    // Enter takes the folder, or presses the button that has the focus.
    BitBtn1->setAutoDefault(true);
    // BitBtn2 is the default, so Enter in the tree or the file list presses it; BitBtn1 is pressed
    // by Enter only while it has the focus.
    BitBtn2->setDefault(true);
    // Only emits folderConfirmed; the dialog does not close here.
    connect(BitBtn2, &QPushButton::clicked, this, &FolderPicker::folderConfirmed);
    Label1 = named<QLabel>(this, QStringLiteral("Label1"),
                           QStringLiteral("提示：双击左上边的列表可以选择备份路径！"));

    // The tree lists folders without . and .., the list only files; both models read the file
    // system in the background.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    DirectoryListBox1->setModel(m_folders);
    // Only column 0, the name, stays visible.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters({options.filePattern});
    // With the disabling off, files that do not match the pattern are hidden rather than shown
    // greyed.
    m_files->setNameFilterDisables(false);
    FileListBox1->setModel(m_files);
    FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* grid = new QGridLayout(this);
    grid->addWidget(DriveComboBox1, 0, 0);
    grid->addWidget(DirectoryListBox1, 1, 0);
    // The file list spans rows 0 and 1 beside the combo box and the tree; the hint and the buttons
    // span both columns below.
    grid->addWidget(FileListBox1, 0, 1, 2, 1);
    grid->addWidget(Label1, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(560, 380);
    setTabOrder(DriveComboBox1, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, FileListBox1);
    setTabOrder(FileListBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // Filled before its handler is connected, so filling runs no volume check.
    fillVolumes();
    // activated rather than an index change: only the operator's choice runs the volume checks,
    // not setCurrentIndex in showVolume.
    connectGuarded(DriveComboBox1, &QComboBox::activated, this, &FolderPicker::DriveComboBox1Change);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFolder(m_folders->filePath(current)); });
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &FolderPicker::BitBtn1Click);
    // The tree reads folders in the background: once the way to the chosen folder is read, show it.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        // The index of m_folder can stay invalid until every folder on the way is loaded, so each
        // loaded ancestor retries: m_folder /home/u/x retries on /home and on /home/u.
        if (m_folder.startsWith(path))
            selectInTree();
    });
    setFolder(QDir::homePath());
}

void FolderPicker::fillVolumes() {
    // Blocked so that clearing and refilling emit no index-change signals.
    const QSignalBlocker quiet(DriveComboBox1);
    DriveComboBox1->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!isStorage(volume))
            continue;
        // A volume whose display name equals its root is listed by the path alone, else as "root
        // [name]"; the root path is the item data showVolume looks up.
        const QString label = volume.displayName() == volume.rootPath()
                                  ? volume.rootPath()
                                  : QStringLiteral("%1 [%2]").arg(volume.rootPath(), volume.displayName());
        DriveComboBox1->addItem(label, volume.rootPath());
    }
}

// The first problem found wins; the no-disk and read-only checks run only with checkReadOnly, the
// write test on every removable volume.
QString FolderPicker::volumeProblem(const QString& root, bool checkReadOnly) {
    const QStorageInfo volume(root);
    if (checkReadOnly && !volume.isReady())
        return QStringLiteral("驱动器内没有磁盘!");
    if (checkReadOnly && volume.isReadOnly())
        return QStringLiteral("光盘是只读的存储器，不能保存!");
    if (isRemovable(volume) && !takesWrites(root))
        return QStringLiteral("软盘不可写，请检查软盘是否写保护!");
    return {};
}

void FolderPicker::DriveComboBox1Change(int index) {
    const QString root = DriveComboBox1->itemData(index).toString();
    const QString problem = volumeProblem(root, m_options.checkReadOnly);
    if (problem.isEmpty()) {
        showVolume(root);
        showFolder(root);
        return;
    }
    // Back to the system volume.
    setFolder(QDir::rootPath());
    Msg::error(problem, m_options.messageTitle);
}

void FolderPicker::setFolder(const QString& path) {
    QString folder = QDir::cleanPath(path);
    // Walks up to the nearest existing folder, e.g. /mnt/a/b/missing becomes /mnt/a/b when that
    // exists; the root test ends the loop when nothing on the path exists.
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    // The volume is found from the folder, so a folder on a mounted stick selects that stick's
    // entry.
    showVolume(QStorageInfo(folder).rootPath());
    showFolder(folder);
}

void FolderPicker::showVolume(const QString& root) {
    const QSignalBlocker quiet(DriveComboBox1);
    // A root not in the list leaves the combo box as it was, but the tree is still rooted there.
    const int index = DriveComboBox1->findData(root);
    if (index >= 0)
        DriveComboBox1->setCurrentIndex(index);
    DirectoryListBox1->setRootIndex(m_folders->setRootPath(root));
}

void FolderPicker::showFolder(const QString& path) {
    m_folder = QDir::cleanPath(path);
    selectInTree();
    FileListBox1->setRootIndex(m_files->setRootPath(m_folder));
}

void FolderPicker::selectInTree() {
    const QModelIndex index = m_folders->index(m_folder);
    // Skipped when already current; blocked so that setting the index does not come back into
    // showFolder through currentChanged.
    if (DirectoryListBox1->currentIndex() != index) {
        const QSignalBlocker quiet(DirectoryListBox1->selectionModel());
        DirectoryListBox1->setCurrentIndex(index);
    }
    DirectoryListBox1->scrollTo(index);
}

void FolderPicker::BitBtn1Click() {
    QInputDialog input(this);
    input.setWindowTitle(QStringLiteral("新建文件夹"));
    input.setLabelText(QStringLiteral("新文件夹名称："));
    input.setOkButtonText(QStringLiteral("确定"));
    input.setCancelButtonText(QStringLiteral("取消"));
    if (input.exec() != QDialog::Accepted)
        return;
    const QString name = input.textValue().trimmed();
    // One folder inside the current one; a failure is passed over, as the tree shows what is there.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".."))
        QDir(m_folder).mkdir(name);
    // Shown again so the tree and the list pick up the change; the chosen folder stays the current
    // one, not the new folder.
    showFolder(m_folder);
}
