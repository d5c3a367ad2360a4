/*
 * Edits the two topic suffixes kept in the settings. load copies both into the edits. Each Save
 * button refuses an empty text, stores its suffix through a rule function, writes the settings out
 * with Save and confirms. The next suffix goes through the data module as well as the settings;
 * the current one goes through the settings only.
 */
#include "queue/SuffixBox.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"
#include "queue/rules/Topics.h"

#include <QGridLayout>

SuffixBox::SuffixBox(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings) {
    setObjectName(QStringLiteral("SuffixBox"));
    Edit41 = namedEdit(this, QStringLiteral("Edit41"));
    BitBtn59 = namedButton(this, QStringLiteral("BitBtn59"), QStringLiteral("保存"));
    Edit52 = namedEdit(this, QStringLiteral("Edit52"));
    BitBtn81 = namedButton(this, QStringLiteral("BitBtn81"), QStringLiteral("保存"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("当前议题后缀"), this), 0, 0);
    grid->addWidget(Edit41, 0, 1);
    grid->addWidget(BitBtn59, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("下一个议题后缀"), this), 1, 0);
    grid->addWidget(Edit52, 1, 1);
    grid->addWidget(BitBtn81, 1, 2);
    connectGuarded(BitBtn59, &QPushButton::clicked, this, &SuffixBox::BitBtn59Click);
    connectGuarded(BitBtn81, &QPushButton::clicked, this, &SuffixBox::BitBtn81Click);
}

void SuffixBox::load() {
    Edit41->setText(m_settings.currentTopicSuffix());
    Edit52->setText(m_settings.nextTopicSuffix());
}

// Only the edit changes; the stored suffix stays as it was until BitBtn59 is pressed.
void SuffixBox::showCurrentSuffix(const QString& suffix) {
    Edit41->setText(suffix);
}

void SuffixBox::BitBtn59Click() {
    if (Edit41->text().isEmpty()) {
        Msg::info(QStringLiteral("当前议题后缀内容不能为空！"));
        return;
    }
    // An unchanged text is stored again; nothing compares it with the stored suffix.
    SaveCurrentTopicSuffix(m_settings, Edit41->text());
    m_settings.Save();
    Msg::info(QStringLiteral("保存成功！"));
}

void SuffixBox::BitBtn81Click() {
    if (Edit52->text().isEmpty()) {
        Msg::info(QStringLiteral("下一个议题后缀内容不能为空！"));
        return;
    }
    SaveNextTopicSuffix(m_dm, m_settings, Edit52->text());
    m_settings.Save();
    Msg::info(QStringLiteral("保存成功！"));
}
