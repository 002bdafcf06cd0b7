#pragma once

// What the JPEG and WebP pages share: a help box, what to do with a file
// that cannot be converted, and whether and how well images are re-encoded.
// Each page gives its texts and its keys.

#include "ui/options/formattab.h"

#include <QString>

class JPEGCompressionBox;

class QualityTab : public FormatTab {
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

protected:
    // parent is the options dialog, which the quality box asks for hints;
    // the help box and the unhandled box as FormatTab's.
    QualityTab(QWidget* parent, const QString& picture, const QString& helpTitle,
               const QString& helpTooltip, const QString& helpText, const QString& unhandledTitle,
               bool webp, const Keys& keys);

    JPEGCompressionBox* qualityBox;

private:
    Keys keys;
};
