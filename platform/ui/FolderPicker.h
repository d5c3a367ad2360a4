// A folder picker: the mounted volumes, the folder tree of the chosen volume, the files of the chosen
// folder that match a pattern, and a button that makes a new folder in it. The chosen folder is the
// tree's current folder.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;
class QTreeView;

class FolderPicker : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QString caption;
        QString filePattern;        // e.g. "*.db"
        QString messageTitle;       // the title of the volume messages
        bool checkReadOnly = false; // refuse read-only and missing volumes as well
    };
    FolderPicker(const Options& options, QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    // Selects the folder's volume and the folder; a missing folder selects the root of its volume.
    void setFolder(const QString& path);

Q_SIGNALS:
    // 确定&Y was pressed; the picker that derives decides what the folder is for.
    void folderConfirmed();

public Q_SLOTS:
    void BitBtn1Click();
    void DriveComboBox1Change(int index);

private:
    QComboBox* DriveComboBox1;    // the mounted volumes
    QTreeView* DirectoryListBox1; // the folders of the volume
    QListView* FileListBox1;      // the matching files of the folder
    QPushButton* BitBtn1;         // 新建文件夹
    QPushButton* BitBtn2;         // 确定&Y
    QLabel* Label1;               // the hint

    // A volume the picker cannot write to (its message), or an empty text.
    static QString volumeProblem(const QString& root, bool checkReadOnly);
    void fillVolumes();
    void showVolume(const QString& root);
    void showFolder(const QString& path);
    void selectInTree();

    Options m_options;
    QFileSystemModel* m_folders;
    QFileSystemModel* m_files;
    QString m_folder;
};
