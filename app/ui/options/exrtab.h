#pragma once

// The OpenEXR page: the floating-point depth and the compression of the
// OpenEXR files written, and what to do with one that cannot be converted.

#include "ui/options/formattab.h"

class OpenEXRTab : public DepthTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit OpenEXRTab(QWidget* parent);
};
