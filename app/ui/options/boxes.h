#pragma once

// The boxes the format pages of the options dialog are built from: what to
// do with a file that cannot be converted, the output bits per component,
// and the re-encoding quality of JPEG and WebP.

#include "ui/widgets.h"

#include <QGroupBox>
#include <QString>

class AbstractTab;
class QComboBox;
class QLineEdit;
class QSettings;
class QSlider;

// Ids are the policies: 0 mark as error, 1 put all work on hold, 2 copy the
// original. Its clicks ask for no hints: the choices line does not name it.
class UnhandledBox : public RadioBox {
    Q_OBJECT

public:
    UnhandledBox(const QString& title, AbstractTab* parent);
};

// Ids are bits per component, -2 keeping the source's depth. Each bit of
// choices adds one button; the integer 16 bits and the half float both
// have id 16, so no page asks for both.
class PixelDepthBox : public RadioBox {
    Q_OBJECT

public:
    enum Choice : int {
        Reduce8 = 1,
        Promote16 = 2,
        Half16 = 4,
        Float32 = 8,
    };
    // parent is the dialog, which the buttons ask for hints; the page that
    // lays the box out becomes its parent then.
    PixelDepthBox(QWidget* parent, int choices);
};

// A checkable group: checked, images are re-encoded with the quality on the
// program's 1..12 scale (13 lossless in the WebP variant); unchecked, the
// source's quality is guessed and kept.
class JPEGCompressionBox : public QGroupBox {
    Q_OBJECT

public:
    JPEGCompressionBox(QWidget* parent, bool webp);

    // Shows q in the edit and the slider and its bucket in the preset, then
    // emits valueChanged.
    void setQuality(int quality);
    // Always true.
    bool loadSettings(QSettings* settings, const QString& recompressKey, const QString& qualityKey);
    // The quality stored is the edit's text as a number (0 when emptied).
    void saveSettings(QSettings* settings, const QString& recompressKey, const QString& qualityKey);
    QString summary();

signals:
    void valueChanged();

protected slots:
    void JPEGqualityComboChanged(int index);
    void JPEGqualitySliderChanged(int value);
    void JPEGqualityEditChanged(const QString& value);
    void pass_valueChanged();

private:
    QSlider* slider;
    QLineEdit* edit;
    QComboBox* preset;
    bool webp;
};

// The text of a format page's help box: a heading over a paragraph.
QString formatHelpText(const QString& heading, const QString& paragraph);
