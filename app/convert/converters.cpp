// The converter table and the probe table: the one place of the frame that
// names converters. Every converter lives in app/formats/<type>/ and follows
// the contract written down in worker.h; its probe, when it has one, the
// contract in fileinfo.h.

#include "convert/fileinfo.h"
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

// Indexed by FileFormat. Each converter of an image format registers its
// probe when it lands; documents and lists have none.
ProbeFunction probeTable[] = {
    nullptr,    // Unhandled
    probeJpeg,  // Jpeg
    probeTiff,  // Tiff
    probePng,   // Png
    probeOpenExr,  // OpenExr
    nullptr,    // Pdf
    probeWebp,  // Webp
    nullptr,    // Cgats
    nullptr,    // Csv
    nullptr,    // Control
};
static_assert(std::size(probeTable) == std::size(converterTable));

// The entry of format's row of a table; null outside the table.
template <typename Entry>
Entry entryOf(const Entry (&table)[kTableSize], FileFormat format)
{
    const int row = static_cast<int>(format);
    return row >= 0 && row < kTableSize ? table[row] : nullptr;
}

// Puts entry into format's row and returns the row's previous entry. The
// Unhandled row and rows outside the table take nothing.
template <typename Entry>
Entry replaceEntry(Entry (&table)[kTableSize], FileFormat format, Entry entry)
{
    const int row = static_cast<int>(format);
    if (row <= 0 || row >= kTableSize)
        return nullptr;
    Entry previous = table[row];
    table[row] = entry;
    return previous;
}

}  // namespace

ConverterFunction converterFor(FileFormat format)
{
    return entryOf(converterTable, format);
}

ConverterFunction registerConverter(FileFormat format, ConverterFunction converter)
{
    return replaceEntry(converterTable, format, converter);
}

ProbeFunction probeFor(FileFormat format)
{
    return entryOf(probeTable, format);
}

ProbeFunction registerProbe(FileFormat format, ProbeFunction probe)
{
    return replaceEntry(probeTable, format, probe);
}
