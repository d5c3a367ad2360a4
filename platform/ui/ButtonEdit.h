// A text edit with a small button over its right end (">>>" by default). The button shows while
// the edit or the button has the focus and hides otherwise; after its click action it hides again,
// also when the action failed. Forms keep their own object names for the edit and its button().
#pragma once

#include <QLineEdit>

class QPushButton;

class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr, const QString& buttonText = QStringLiteral(">>>"));

    QPushButton* button() const { return m_button; }
    // The button then stays visible whatever has the focus.
    void setButtonAlwaysVisible(bool on);

Q_SIGNALS:
    void buttonClicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runButtonAction();
    void showButton(bool show);
    void placeButton();

    QPushButton* m_button;
    bool m_alwaysVisible = false;
};
