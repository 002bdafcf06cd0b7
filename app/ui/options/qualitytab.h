#pragma once

// What the JPEG and WebP pages share: a help box, what to do with a file
// that cannot be converted, and whether and how well images are re-encoded.
// Each page gives its texts and its keys.

#include "ui/options/abstracttab.h"

#include <QString>

class HelpBox;
class JPEGCompressionBox;
class UnhandledBox;

class QualityTab : public AbstractTab {
    Q_OBJECT

public:
    struct Keys {
        QString recompress;
        QString quality;
        QString unhandled;
    };

    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;
    void updateSummary(QSettings* settings) override;
    void setUnhandledEnabled(bool enabled) override;

protected:
    // parent is the options dialog, which the quality box asks for hints.
    QualityTab(QWidget* parent, bool webp, const Keys& keys);
    // Lays out the help box, the unhandled box and the quality box, one
    // under the other.
    void finishLayout(HelpBox* help, UnhandledBox* unhandled);

    HelpBox* helpBox = nullptr;
    UnhandledBox* unhandledBox = nullptr;
    JPEGCompressionBox* qualityBox;

private:
    Keys keys;
};
