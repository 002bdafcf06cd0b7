#pragma once

// The WebP page: whether images are re-encoded and with which quality, and
// what to do with a WebP file that cannot be converted.

#include "ui/options/qualitytab.h"

class WebPTab : public QualityTab {
    Q_OBJECT

public:
    // parent is the options dialog, which the controls ask for hints.
    explicit WebPTab(QWidget* parent);
};
