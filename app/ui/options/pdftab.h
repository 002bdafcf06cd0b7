#pragma once

// The PDF page: how the images of the PDF documents written are compressed and
// how deep they are, the password of encrypted documents, linearising and
// cleaning, and what to do with a document that cannot be converted.

#include "ui/options/formattab.h"

class HintedCheckBox;
class PasswordBox;
class PixelDepthBox;
class QGroupBox;
class RadioBox;

class PDFTab : public FormatTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit PDFTab(QWidget* parent);

    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;
    void updateSummary(QSettings* settings) override;

private:
    RadioBox* compressionBox;
    PixelDepthBox* depthBox;
    PasswordBox* passwordBox;
    QGroupBox* optionsGroup;
    HintedCheckBox* linearize;
    HintedCheckBox* purge;
};
