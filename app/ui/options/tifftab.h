#pragma once

// The TIFF page: bits per component and the compression of the TIFF files
// written, and what to do with a TIFF file that cannot be converted.

#include "ui/options/abstracttab.h"

class HelpBox;
class PixelDepthBox;
class RadioBox;
class UnhandledBox;

class TIFFTab : public AbstractTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit TIFFTab(QWidget* parent);

    void loadSettings(QSettings* settings) override;
    void saveSettings(QSettings* settings) override;
    void updateSummary(QSettings* settings) override;
    void setUnhandledEnabled(bool enabled) override;

private:
    HelpBox* helpBox;
    UnhandledBox* unhandledBox;
    PixelDepthBox* depthBox;
    RadioBox* compressionBox;
};
