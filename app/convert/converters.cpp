// The converter table: the one place of the frame that names converters.
// Every converter lives in app/formats/<type>/ and follows the contract
// written down in worker.h.

#include "convert/worker.h"

#include "formats/cgats/convert.h"
#include "formats/csv/convert.h"
#include "formats/exr/convert.h"
#include "formats/jpeg/convert.h"
#include "formats/pdf/convert.h"
#include "formats/png/convert.h"
#include "formats/tiff/convert.h"
#include "formats/webp/convert.h"

#include <iterator>

namespace {

[[noreturn]] bool resetMarkerEntry(QSettings* settings, TransformJobState* job)
{
    applyResetMarker(settings, job);
}

// Indexed by FileFormat. Each converter fills its row when it lands.
ConverterFunction converterTable[] = {
    nullptr,           // Unhandled: settled by the "unhandled" policy
    convertJpeg,       // Jpeg
    convertTiff,       // Tiff
    convertPng,        // Png
    convertOpenExr,    // OpenExr
    convertPdf,        // Pdf
    convertWebp,       // Webp
    convertCgats,      // Cgats
    convertCsv,        // Csv
    resetMarkerEntry,  // Control
};
constexpr int kTableSize = static_cast<int>(std::size(converterTable));
static_assert(kTableSize == static_cast<int>(FileFormat::Control) + 1);

}  // namespace

ConverterFunction converterFor(FileFormat format)
{
    const int row = static_cast<int>(format);
    return row >= 0 && row < kTableSize ? converterTable[row] : nullptr;
}

ConverterFunction registerConverter(FileFormat format, ConverterFunction converter)
{
    const int row = static_cast<int>(format);
    if (row <= 0 || row >= kTableSize)
        return nullptr;
    ConverterFunction previous = converterTable[row];
    converterTable[row] = converter;
    return previous;
}
