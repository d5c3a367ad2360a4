// Qt's own texts (message-box buttons, file dialogs, the edits' context menus) in Chinese.
#pragma once

class QCoreApplication;

// Loads Qt's zh_CN translation into the application; false when the translation files are missing.
bool InstallChineseTexts(QCoreApplication& app);
