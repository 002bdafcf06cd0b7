#pragma once

// The OpenEXR page: the floating-point depth and the compression of the
// OpenEXR files written, and what to do with one that cannot be converted.

#include "ui/options/abstracttab.h"

class HelpBox;
class PixelDepthBox;
class RadioBox;
class UnhandledBox;

class OpenEXRTab : public AbstractTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit OpenEXRTab(QWidget* parent);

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
