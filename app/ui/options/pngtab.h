#pragma once

// The PNG page: bits per component and interlacing of the PNG files written,
// and what to do with a PNG file that cannot be converted.

#include "ui/options/formattab.h"

class PNGTab : public DepthTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit PNGTab(QWidget* parent);
};
