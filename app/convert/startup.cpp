#include "convert/startup.h"

#include "color/setup.h"
#include "formats/exr/attribute.h"
#include "formats/tiff/setup.h"

#include <clocale>

bool startConversionSupport()
{
    // The engine's CGATS texts and the converters' numbers must not follow
    // the user's decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    return initColorEngine() && initTiffSupport() && registerIccProfileAttribute();
}

void stopConversionSupport()
{
    shutdownColorEngine();
    shutdownTiffSupport();
}
