#include "ui/options/prefstab.h"

#include "ui/widgets.h"

bool PrefsTab::perFormatUnhandled()
{
    return !(alwaysCopy && alwaysCopy->isChecked());
}
