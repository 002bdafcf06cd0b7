#pragma once

// The settings-bound controls the option pages are built from, and the two
// helpers for check boxes.

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSettings;

// A picture beside an HTML explanation and the page's current choices.
class HelpBox : public QGroupBox {
    Q_OBJECT

public:
    HelpBox(const QPixmap& picture, const QString& title, QWidget* parent = nullptr);
    explicit HelpBox(const QString& title, QWidget* parent = nullptr);

    // Keeps the explanation for setChoices; tooltip goes on the text.
    void setText(const QString& text, const QString& tooltip);
    // The explanation followed by a paragraph naming the choices.
    void setChoices(const QString& summary);
    // The explanation alone, for a page whose choices need no line.
    void showText();

private:
    QString text;
    QLabel* textLabel;
    QLabel* pixmapLabel = nullptr;  // null in the text-only form
    // Not named layout: that would hide QWidget::layout().
    QHBoxLayout* boxLayout;
};

// A check box whose clicks reach the hint slot of its receiver.
class HintedCheckBox : public QCheckBox {
    Q_OBJECT

public:
    HintedCheckBox(const QString& text, const QString& tooltip, QWidget* hintReceiver);
    // The page's summary names the option by its tooltip.
    virtual QString summary();
};

// A group of radio buttons whose checked id is a setting. Ids are the
// setting's values; -1 means "none checked" and is no button's id.
class RadioBox : public QGroupBox {
    Q_OBJECT

public:
    RadioBox(const QString& title, const QString& tooltip, QWidget* parent = nullptr);

    // Placed in the grid cell (row, column) when both are 0 or more, else
    // appended to the layout. clicked() goes to hintReceiver's hint() when
    // a receiver is given.
    virtual QRadioButton* addRadioButton(const QString& text, int id, const QString& tooltip,
                                         QObject* hintReceiver, int column = -1, int row = -1);
    // Appended to the layout; not part of the button group.
    virtual HintedCheckBox* addCheckBox(const QString& text, const QString& tooltip,
                                        QWidget* hintReceiver);
    // Checks the button whose id is stored under key; false, and no change,
    // when no button has that id.
    virtual bool loadSettings(QSettings* settings, const QString& key);
    virtual void saveSettings(QSettings* settings, const QString& key);
    // The checked button's tooltip, empty when none is checked.
    virtual QString summary();
    // The checked button's id, -1 when none is checked.
    virtual int value();
    virtual void setActive(bool on);
    // False when no button has the id.
    virtual bool setButtonEnabled(int id, bool on);

signals:
    void valueChanged();

public slots:
    void ButtonPressed(QAbstractButton* selected);

protected:
    QButtonGroup* group;
    QGridLayout* boxLayout;
};

// The stored PDF password: shown only while it is edited, stored scrambled.
class PasswordBox : public QGroupBox {
    Q_OBJECT

public:
    PasswordBox(const QString& title, const QString& tooltip, QWidget* parent = nullptr);
    // Always true.
    bool loadSettings(QSettings* settings, const QString& key);
    void saveSettings(QSettings* settings, const QString& key);

private:
    QLabel* label;
    QLineEdit* edit;
    QHBoxLayout* boxLayout;
};

// The options dialog's buttons; distinct classes so that the style sheet
// can draw them apart.
class OkButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

class CancelButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// Checks button from the bool stored under key and returns it.
bool loadCheckBox(QAbstractButton* button, QSettings* settings, const QString& key);
// Stores the checked state as a bool.
void saveCheckBox(QAbstractButton* button, QSettings* settings, const QString& key);
