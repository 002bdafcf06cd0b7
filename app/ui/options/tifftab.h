#pragma once

// The TIFF page: bits per component and the compression of the TIFF files
// written, and what to do with a TIFF file that cannot be converted.

#include "ui/options/formattab.h"

class TIFFTab : public DepthTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit TIFFTab(QWidget* parent);
};
