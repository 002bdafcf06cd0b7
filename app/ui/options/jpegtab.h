#pragma once

// The JPEG page: whether images are re-encoded and with which quality, and
// what to do with a JPEG file that cannot be converted.

#include "ui/options/qualitytab.h"

class JPEGTab : public QualityTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit JPEGTab(QWidget* parent);
};
