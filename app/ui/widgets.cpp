/*
 * Group boxes and check boxes that carry option values between the settings and the screen. An
 * owner loads a control from a key, lets the user change it and saves it under a key again;
 * nothing here writes a setting by itself. Clicks travel to the page through its hint() slot, and
 * RadioBox also emits valueChanged. Tooltips double as the wording of the summaries that HelpBox
 * can show as the page's choices.
 */
#include "widgets.h"

#include "settings/scramble.h"
#include "settings/settings.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

HelpBox::HelpBox(const QPixmap& picture, const QString& title, QWidget* parent)
    : HelpBox(title, parent)
{
    pixmapLabel = new QLabel(this);
    pixmapLabel->setPixmap(picture);
    pixmapLabel->setFixedWidth(110);
    // The delegated constructor has already added the text, so index 0 puts the picture before it.
    boxLayout->insertWidget(0, pixmapLabel);
}

HelpBox::HelpBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), textLabel(new QLabel(this)), boxLayout(new QHBoxLayout(this))
{
    boxLayout->addWidget(textLabel);
}

void HelpBox::setText(const QString& text, const QString& tooltip)
{
    // Only stored here: the label shows the new text after setChoices or showText.
    this->text = text;
    textLabel->setWordWrap(true);
    textLabel->setToolTip(tooltip);
}

void HelpBox::setChoices(const QString& summary)
{
    textLabel->setText(text + QStringLiteral("<p>") + tr("Your choices") + QStringLiteral(": ") +
                       summary + QStringLiteral("</p>"));
}

void HelpBox::showText()
{
    textLabel->setText(text);
}

HintedCheckBox::HintedCheckBox(const QString& text, const QString& tooltip, QWidget* hintReceiver)
    : QCheckBox(text, hintReceiver)
{
    setToolTip(tooltip);
    // Connected by name because hint() is no member of QWidget; the receiver's class must declare
    // it as a slot.
    if (hintReceiver)
        connect(this, SIGNAL(clicked()), hintReceiver, SLOT(hint()));
}

QString HintedCheckBox::summary()
{
    // The same whether checked or not, so the caller must test the state.
    return toolTip();
}

RadioBox::RadioBox(const QString& title, const QString& tooltip, QWidget* parent)
    : QGroupBox(title, parent), group(new QButtonGroup(this)), boxLayout(new QGridLayout(this))
{
    setToolTip(tooltip);
    // buttonClicked follows user clicks, not setChecked, so loading a setting does not emit
    // valueChanged.
    connect(group, SIGNAL(buttonClicked(QAbstractButton*)), this,
            SLOT(ButtonPressed(QAbstractButton*)));
}

QRadioButton* RadioBox::addRadioButton(const QString& text, int id, const QString& tooltip,
                                       QObject* hintReceiver, int column, int row)
{
    // The group gives id -1 an id of its own, and value() means "none" by it.
    Q_ASSERT_X(id != -1, "RadioBox::addRadioButton", "-1 is no button's id");
    auto* button = new QRadioButton(text, this);
    button->setToolTip(tooltip);
    group->addButton(button, id);
    // One negative coordinate is enough to append: column 1 with row -1 is not placed in column 1.
    if (row >= 0 && column >= 0)
        boxLayout->addWidget(button, row, column);
    else
        boxLayout->addWidget(button);
    if (hintReceiver)
        connect(button, SIGNAL(clicked()), hintReceiver, SLOT(hint()));
    return button;
}

HintedCheckBox* RadioBox::addCheckBox(const QString& text, const QString& tooltip,
                                      QWidget* hintReceiver)
{
    // The receiver is the parent only until addWidget moves the box into this group; its clicks
    // still reach the receiver.
    auto* box = new HintedCheckBox(text, tooltip, hintReceiver);
    boxLayout->addWidget(box);
    return box;
}

bool RadioBox::loadSettings(QSettings* settings, const QString& key)
{
    // With buttons 0 to 2, a stored 7 finds none, and the current choice stays.
    QAbstractButton* button = group->button(settingInt(settings, key));
    if (!button)
        return false;
    button->setChecked(true);
    return true;
}

void RadioBox::saveSettings(QSettings* settings, const QString& key)
{
    // With nothing checked this stores -1, for which a later load finds no button and returns
    // false.
    settings->setValue(key, value());
}

QString RadioBox::summary()
{
    QAbstractButton* checked = group->checkedButton();
    return checked ? checked->toolTip() : QString();
}

int RadioBox::value()
{
    return group->checkedId();
}

void RadioBox::setActive(bool on)
{
    setEnabled(on);
}

bool RadioBox::setButtonEnabled(int id, bool on)
{
    QAbstractButton* button = group->button(id);
    if (!button)
        return false;
    // The checked state is untouched: a disabled button can stay checked, and value() still gives
    // its id.
    button->setEnabled(on);
    return true;
}

void RadioBox::ButtonPressed(QAbstractButton*)
{
    emit valueChanged();
}

PasswordBox::PasswordBox(const QString& title, const QString& tooltip, QWidget* parent)
    : QGroupBox(title, parent),
      label(new QLabel(tr("Password") + QStringLiteral(":"), this)),
      edit(new QLineEdit(this)),
      boxLayout(new QHBoxLayout(this))
{
    setToolTip(tooltip);
    edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    label->setBuddy(edit);
    boxLayout->addWidget(label);
    boxLayout->addWidget(edit);
}

bool PasswordBox::loadSettings(QSettings* settings, const QString& key)
{
    // Must undo exactly what saveSettings applies, or the password would change from one session
    // to the next.
    edit->setText(passwordFromScrambledText(settingString(settings, key)));
    return true;
}

void PasswordBox::saveSettings(QSettings* settings, const QString& key)
{
    settings->setValue(key, scrambledPasswordText(edit->text()));
}

bool loadCheckBox(QAbstractButton* button, QSettings* settings, const QString& key)
{
    const bool on = settingBool(settings, key);
    button->setChecked(on);
    return on;
}

void saveCheckBox(QAbstractButton* button, QSettings* settings, const QString& key)
{
    settings->setValue(key, button->isChecked());
}
