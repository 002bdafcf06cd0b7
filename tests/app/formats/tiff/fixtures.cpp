/*
 * Builds TIFF files from page descriptions, reads TIFF files back into plain structures, and
 * assembles little-endian files byte by byte without the library. On the way out, writeTiff takes
 * a page's own pixels or a generated pattern, sets the directory's fields, writes strips or tiles
 * and closes the directory before the next page starts. On the way in, readTiff copies the tags
 * first, because the pixel reader takes its layout from them. In memory pixels are kept with their
 * samples side by side; splitting into planes and merging them again happens in rowOf and
 * readPixels. The raw functions compose separately: entry lists are made first, then rawTiff lays
 * them out and links the directories.
 */
#include "formats/tiff/fixtures.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tifftest {

// readTags walks this list to fill TiffImage::texts, so a text tag missing here can be written
// through TiffPage::texts but does not come back. The length is repeated in the header's
// declaration and must change with it.
const uint32_t kTextTags[11] = {
    TIFFTAG_DOCUMENTNAME, TIFFTAG_COPYRIGHT, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,
    TIFFTAG_MODEL,        TIFFTAG_PAGENAME,  TIFFTAG_SOFTWARE,         TIFFTAG_DATETIME,
    TIFFTAG_ARTIST,       TIFFTAG_HOSTCOMPUTER, TIFFTAG_TARGETPRINTER,
};

namespace {

// Returns false so that a caller can report and leave in one statement. A null error drops the
// text but keeps the result.
bool failed(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// The number of passes over the image: a separate RGB page takes three, a contiguous one takes a
// single pass that carries all samples.
size_t planesOf(const TiffPage& page)
{
    return page.planar == PLANARCONFIG_SEPARATE ? page.samples : 1;
}

// The bytes of plane `plane` of row y (all samples when contiguous).
std::vector<uint8_t> rowOf(const TiffPage& page, const std::vector<uint8_t>& pixels, uint32_t y,
                           size_t plane)
{
    // Each pixel holds its samples together, so a plane is picked out by stepping whole pixels and
    // adding the plane's offset. With 16-bit RGB, plane 1 and x = 2, the sample is read from byte
    // 2 * 6 + 1 * 2 = 14 and stored at byte 4.
    const size_t sample = sampleBytes(page);
    const size_t pixel = pixelBytes(page);
    const uint8_t* row = pixels.data() + size_t(y) * rowBytes(page);
    // A separate page with a single sample also comes here, as its row is already one plane.
    // Copying by rowBytes keeps rows of packed samples below 8 bits intact.
    if (planesOf(page) == 1)
        return std::vector<uint8_t>(row, row + rowBytes(page));
    std::vector<uint8_t> out(size_t(page.width) * sample);
    for (uint32_t x = 0; x < page.width; ++x)
        std::memcpy(out.data() + x * sample, row + x * pixel + plane * sample, sample);
    return out;
}

// The order of the calls matters. The predictor and JPEG quality belong to the codec, so the
// compression has to be chosen before them, and the library sizes colour maps and transfer tables
// by the bits per sample already set. After the first refusal ok stays false and the remaining
// fields are skipped.
bool setFields(TIFF* tiff, const TiffPage& page, std::string* error)
{
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samples) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.planar) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
    if (ok && page.sampleFormat != SAMPLEFORMAT_UINT)
        ok = TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, page.sampleFormat);
    if (ok && page.predictor != PREDICTOR_NONE)
        ok = TIFFSetField(tiff, TIFFTAG_PREDICTOR, page.predictor);
    if (ok && page.compression == COMPRESSION_JPEG && page.jpegQuality)
        ok = TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, page.jpegQuality);
    // TIFFSetField is variadic and cannot convert its arguments, so counts are cast to the width
    // the library reads for that tag: 16 bits here, 32 bits for the profile and Photoshop blocks.
    if (ok && !page.extraSamples.empty())
        ok = TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(page.extraSamples.size()),
                          page.extraSamples.data());
    // The tile tags are what make the library treat the page as tiled, and writePixels tests the
    // same two members, so both places must agree. With just one of them set the page is written
    // in strips.
    if (ok && page.tileWidth && page.tileLength)
        ok = TIFFSetField(tiff, TIFFTAG_TILEWIDTH, page.tileWidth) &&
             TIFFSetField(tiff, TIFFTAG_TILELENGTH, page.tileLength);
    else if (ok)
        ok = TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                          page.rowsPerStrip ? page.rowsPerStrip : page.height);
    if (ok && !page.colorMap.empty()) {
        // For 8 bits n is 256: the vector must hold 768 entries, with the three tables starting at
        // 0, 256 and 512. The size is checked first because the library gets bare pointers and no
        // length.
        const size_t n = size_t(1) << page.bits;
        if (page.colorMap.size() != 3 * n)
            return failed(error, "a colour map needs three tables of 2^bits entries");
        ok = TIFFSetField(tiff, TIFFTAG_COLORMAP, page.colorMap.data(), page.colorMap.data() + n,
                          page.colorMap.data() + 2 * n);
    }
    if (ok && !page.icc.isEmpty())
        ok = TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(page.icc.size()),
                          page.icc.constData());
    // A list of any other length leaves the tag out without an error; the white point below works
    // the same way.
    if (ok && page.primaries.size() == 6)
        ok = TIFFSetField(tiff, TIFFTAG_PRIMARYCHROMATICITIES, page.primaries.data());
    if (ok && page.whitePoint.size() == 2)
        ok = TIFFSetField(tiff, TIFFTAG_WHITEPOINT, page.whitePoint.data());
    if (ok && !page.transfer.empty()) {
        const size_t n = size_t(1) << page.bits;
        const uint16_t* t = page.transfer.data();
        // The library takes one pointer or three depending on the number of colour channels, so
        // three are passed in either case. A single table is repeated for each channel.
        const bool three = page.transfer.size() == 3 * n;
        if (!three && page.transfer.size() != n)
            return failed(error, "a transfer function needs one or three tables");
        ok = TIFFSetField(tiff, TIFFTAG_TRANSFERFUNCTION, t, three ? t + n : t,
                          three ? t + 2 * n : t);
    }
    if (ok && page.inkSet)
        ok = TIFFSetField(tiff, TIFFTAG_INKSET, page.inkSet);
    if (ok && page.numberOfInks)
        ok = TIFFSetField(tiff, TIFFTAG_NUMBEROFINKS, page.numberOfInks);
    for (const auto& [tag, text] : page.texts)
        ok = ok && TIFFSetField(tiff, tag, text.c_str());
    if (ok && !page.photoshop.isEmpty())
        ok = TIFFSetField(tiff, TIFFTAG_PHOTOSHOP, uint32_t(page.photoshop.size()),
                          page.photoshop.constData());
    if (ok && page.xResolution != 0)
        ok = TIFFSetField(tiff, TIFFTAG_XRESOLUTION, double(page.xResolution)) &&
             TIFFSetField(tiff, TIFFTAG_YRESOLUTION, double(page.yResolution)) &&
             TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, page.resolutionUnit);
    if (ok && page.orientation)
        ok = TIFFSetField(tiff, TIFFTAG_ORIENTATION, page.orientation);
    if (ok && page.pageNumber >= 0)
        ok = TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page.pageNumber, page.pageCount);
    if (ok && page.subfileType)
        ok = TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, page.subfileType);
    // Table size errors have returned earlier with their own text, so this message stands for a
    // refused TIFFSetField call.
    return ok || failed(error, "the library refused a field");
}

// Expects setFields to have run on the same page, since the library derives its scan line and tile
// sizes from those fields.
bool writePixels(TIFF* tiff, const TiffPage& page, const std::vector<uint8_t>& pixels,
                 std::string* error)
{
    const size_t planes = planesOf(page);
    if (!(page.tileWidth && page.tileLength)) {
        // A plane is finished before the next begins, with rows from top to bottom, because
        // compressed strips have to be written in sequence.
        for (size_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < page.height; ++y) {
                // The library takes a non-const buffer, so it gets a copy and the page's pixels
                // stay as they were.
                std::vector<uint8_t> row = rowOf(page, pixels, y, p);
                if (TIFFWriteScanline(tiff, row.data(), y, uint16_t(p)) < 0)
                    return failed(error, "a scan line was refused");
            }
        return true;
    }
    const size_t sample = sampleBytes(page);
    // The bytes one pixel takes inside a tile: all samples when contiguous, one sample when the
    // tile holds a single plane.
    const size_t unit = planes == 1 ? pixelBytes(page) : sample;
    std::vector<uint8_t> tile(size_t(TIFFTileSize(tiff)));
    for (size_t p = 0; p < planes; ++p)
        for (uint32_t ty = 0; ty < page.height; ty += page.tileLength)
            for (uint32_t tx = 0; tx < page.width; tx += page.tileWidth) {
                // Tiles at the right and bottom edges are stored in full size. The buffer is
                // reused, so without clearing it their padding would hold bytes of the tile
                // before.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t y = ty; y < std::min(page.height, ty + page.tileLength); ++y) {
                    std::vector<uint8_t> row = rowOf(page, pixels, y, p);
                    // For a width of 40 and tiles of 16, the tile at tx = 32 gets 8 pixels per
                    // row. Rows in the tile still lie a full tileWidth apart, and the other 8
                    // pixels stay zero.
                    const uint32_t n = std::min(page.width - tx, page.tileWidth);
                    std::memcpy(tile.data() + size_t(y - ty) * page.tileWidth * unit,
                                row.data() + size_t(tx) * unit, n * unit);
                }
                if (TIFFWriteTile(tiff, tile.data(), tx, ty, 0, uint16_t(p)) < 0)
                    return failed(error, "a tile was refused");
            }
    return true;
}

// Relies on readTags having filled the layout and on readTiff having checked that bits is a
// non-zero multiple of 8; the sizes below are whole bytes.
bool readPixels(TIFF* tiff, TiffImage* image, std::string* error)
{
    const size_t sample = image->bits / 8;
    const size_t pixel = sample * image->samples;
    const size_t planes = image->planar == PLANARCONFIG_SEPARATE ? image->samples : 1;
    const size_t unit = planes == 1 ? pixel : sample;
    image->pixels.assign(size_t(image->width) * image->height * pixel, 0);
    // The reverse of rowOf: puts count pixels, or one plane's samples of them, into the contiguous
    // image from column x on. For 8-bit separate RGB with p = 2, x = 16 and i = 3, the sample
    // lands at byte 19 * 3 + 2 = 59 of the row.
    auto place = [&](const uint8_t* from, uint32_t x, uint32_t y, size_t p, uint32_t count) {
        uint8_t* row = image->pixels.data() + size_t(y) * image->width * pixel;
        if (planes == 1) {
            std::memcpy(row + size_t(x) * pixel, from, count * pixel);
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(row + (x + i) * pixel + p * sample, from + i * sample, sample);
    };
    if (!image->tiled) {
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(tiff)));
        for (size_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < image->height; ++y) {
                if (TIFFReadScanline(tiff, line.data(), y, uint16_t(p)) < 0)
                    return failed(error, "a scan line could not be read");
                place(line.data(), 0, y, p, image->width);
            }
        return true;
    }
    // The library decodes a whole tile including its padding, so the buffer has the full tile size
    // and the loop below copies just the part inside the image.
    std::vector<uint8_t> tile(size_t(TIFFTileSize(tiff)));
    for (size_t p = 0; p < planes; ++p)
        for (uint32_t ty = 0; ty < image->height; ty += image->tileLength)
            for (uint32_t tx = 0; tx < image->width; tx += image->tileWidth) {
                if (TIFFReadTile(tiff, tile.data(), tx, ty, 0, uint16_t(p)) < 0)
                    return failed(error, "a tile could not be read");
                for (uint32_t y = ty; y < std::min(image->height, ty + image->tileLength); ++y)
                    place(tile.data() + size_t(y - ty) * image->tileWidth * unit, tx, y, p,
                          std::min(image->width - tx, image->tileWidth));
            }
    return true;
}

// TIFFGetField leaves the member untouched when a tag is absent, so the initial values in
// TiffImage show through. TIFFGetFieldDefaulted is used where the format's default is wanted
// instead, such as one sample per pixel.
void readTags(TIFF* tiff, TiffImage* image)
{
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &image->width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &image->height);
    // Without the tag this gives the format's default of 1 bit, which readTiff then rejects.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &image->bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &image->samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &image->photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &image->sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &image->planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &image->compression);
    // The return value tells a stored predictor of PREDICTOR_NONE from a missing tag, which the
    // value alone could not.
    image->hasPredictor = TIFFGetField(tiff, TIFFTAG_PREDICTOR, &image->predictor);
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    // The array belongs to the library and is tied to the current directory, so it is copied. The
    // same holds for the profile, the Photoshop block and the texts below.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra, &kinds) && kinds)
        image->extraSamples.assign(kinds, kinds + extra);
    image->tiled = TIFFIsTiled(tiff);
    if (image->tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &image->tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &image->tileLength);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &image->rowsPerStrip);
        image->strips = TIFFNumberOfStrips(tiff);
    }
    uint32_t size = 0;
    const void* bytes = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &bytes) && bytes)
        image->icc = QByteArray(static_cast<const char*>(bytes), qsizetype(size));
    if (TIFFGetField(tiff, TIFFTAG_PHOTOSHOP, &size, &bytes) && bytes)
        image->photoshop = QByteArray(static_cast<const char*>(bytes), qsizetype(size));
    for (uint32_t tag : kTextTags) {
        const char* text = nullptr;
        if (TIFFGetField(tiff, tag, &text) && text)
            image->texts[tag] = text;
    }
    // True when both values are present; the vertical one is not asked for if the horizontal one
    // is missing.
    image->hasResolution = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &image->xResolution) &&
                           TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &image->yResolution);
    // Read without defaults on purpose of the result: a missing unit or orientation stays 0, while
    // the defaulted call would report the format's default as if it were stored.
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &image->resolutionUnit);
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &image->orientation);
    image->hasPageNumber =
        TIFFGetField(tiff, TIFFTAG_PAGENUMBER, &image->pageNumber, &image->pageCount);
    TIFFGetField(tiff, TIFFTAG_INKSET, &image->inkSet);
    TIFFGetField(tiff, TIFFTAG_NUMBEROFINKS, &image->numberOfInks);
}

// Shifts instead of copying memory, so the low byte comes first on any machine: 0x0112 becomes 12
// 01.
void append16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void append32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

// Whole bytes only: a 1-bit page gives 0, so code that steps through memory by this size needs
// samples of 8 bits or more.
size_t sampleBytes(const TiffPage& page)
{
    return page.bits / 8u;
}

size_t pixelBytes(const TiffPage& page)
{
    return sampleBytes(page) * page.samples;
}

// Counts in bits and rounds up to a full byte: 10 pixels of one 1-bit sample take (10 + 7) / 8 = 2
// bytes.
size_t rowBytes(const TiffPage& page)
{
    return (size_t(page.width) * page.samples * page.bits + 7) / 8;
}

// The result depends on nothing but the page, so calling it again with the same page gives the
// bytes writeTiff used. Samples are interleaved even for separate pages, and need whole-byte
// sizes.
std::vector<uint8_t> patternPixels(const TiffPage& page)
{
    const size_t count = size_t(page.width) * page.height * page.samples;
    std::vector<uint8_t> pixels(count * sampleBytes(page));
    for (uint32_t y = 0; y < page.height; ++y)
        for (uint32_t x = 0; x < page.width; ++x)
            for (uint32_t c = 0; c < page.samples; ++c) {
                const size_t i = (size_t(y) * page.width + x) * page.samples + c;
                // 0..1, different for neighbours, channels and rows.
                const double t = double((x * 37 + y * 11 + c * 53) % 97) / 96.0;
                // The remainder runs from 0 to 96, so t reaches both 0 and 1. For x = y = c = 1
                // the sum 101 leaves 4 and t is 4 / 96; an 8-bit sample becomes 11 and a 16-bit
                // one 2731, both rounded to nearest.
                uint8_t* at = pixels.data() + i * sampleBytes(page);
                if (page.sampleFormat == SAMPLEFORMAT_IEEEFP && page.bits == 32) {
                    const float v = float(t);
                    std::memcpy(at, &v, 4);
                } else if (page.sampleFormat == SAMPLEFORMAT_IEEEFP && page.bits == 16) {
                    // binary16 patterns from 0 to 1.0, ordered like
                    // their values.
                    const uint16_t v = uint16_t(0x3C00 * t);
                    std::memcpy(at, &v, 2);
                } else if (page.bits == 16) {
                    const uint16_t v = uint16_t(t * 65535.0 + 0.5);
                    std::memcpy(at, &v, 2);
                } else {
                    *at = uint8_t(t * 255.0 + 0.5);
                }
            }
    return pixels;
}

// Returns at the first failure. The file is closed as tiff goes out of scope, but what was written
// so far is not removed.
bool writeTiff(const QString& path, const std::vector<TiffPage>& pages, bool bigTiff,
               std::string* error)
{
    TiffPtr tiff(TIFFOpen(QFile::encodeName(path).constData(), bigTiff ? "w8" : "w"));
    if (!tiff)
        return failed(error, "the file could not be created");
    for (const TiffPage& page : pages) {
        const std::vector<uint8_t> pixels = page.pixels.empty() ? patternPixels(page) : page.pixels;
        // rowOf reads by pointer without bounds checks and depends on this. The default 16 x 12
        // page with three 8-bit samples needs 12 * 48 = 576 bytes.
        if (pixels.size() != size_t(page.height) * rowBytes(page))
            return failed(error, "the pixels do not fill the page");
        if (!setFields(tiff.get(), page, error) || !writePixels(tiff.get(), page, pixels, error))
            return false;
        // Ends the page and gives the library an empty directory, so fields of one page do not
        // carry over to the next.
        if (!TIFFWriteDirectory(tiff.get()))
            return failed(error, "the directory could not be written");
    }
    return true;
}

// pages must not be null. It is emptied even when the file cannot be opened, and after a later
// failure it holds the pages read before it.
bool readTiff(const QString& path, std::vector<TiffImage>* pages, std::string* error)
{
    pages->clear();
    // The m turns off memory mapping, so the library reads the file through ordinary reads.
    TiffPtr tiff(TIFFOpen(QFile::encodeName(path).constData(), "rm"));
    if (!tiff)
        return failed(error, "the file could not be opened");
    // Opening has already loaded the first directory, so the body runs before TIFFReadDirectory
    // moves on. A new TiffImage per turn keeps tags absent from one page from showing the previous
    // page's values.
    do {
        TiffImage image;
        image.bigTiff = TIFFIsBigTIFF(tiff.get());
        readTags(tiff.get(), &image);
        // Has to come before readPixels, which divides bits by 8: 1, 4 or 12 bits would give wrong
        // offsets.
        if (image.bits % 8 != 0 || image.bits == 0)
            return failed(error, "samples of a size the tests do not read");
        if (!readPixels(tiff.get(), &image, error))
            return false;
        pages->push_back(std::move(image));
    } while (TIFFReadDirectory(tiff.get()));
    return true;
}

// The count is in values, not bytes: {8, 8, 8} gives count 3 with 6 bytes, too long to sit inside
// the entry, so rawTiff stores it outside.
RawEntry rawShorts(uint16_t tag, const std::vector<uint16_t>& values)
{
    RawEntry entry{tag, TIFF_SHORT, uint32_t(values.size()), {}};
    for (uint16_t v : values)
        append16(entry.bytes, v);
    return entry;
}

// One value is exactly 4 bytes and stays inside its entry; two or more are stored outside.
RawEntry rawLongs(uint16_t tag, const std::vector<uint32_t>& values)
{
    RawEntry entry{tag, TIFF_LONG, uint32_t(values.size()), {}};
    for (uint32_t v : values)
        append32(entry.bytes, v);
    return entry;
}

// Entries are written in the order given, and tag, type and count are not checked against the
// bytes, which is what allows damaged directories. For 12 bytes of data and nine short entries the
// directory starts at 20, its link field is at 20 + 2 + 9 * 12 = 130 and the file ends at 134.
QByteArray rawTiff(const std::vector<std::vector<RawEntry>>& directories, const QByteArray& data,
                   bool loop)
{
    // Header, then the data; built by size rather than by insert, which g++ 12
    // misreads as writing past the header under -O2 with sanitizers.
    std::vector<uint8_t> file(8 + size_t(data.size()), 0);
    // The two letters mark little-endian order, matching append16 and append32. The high byte of
    // 42 and the offset at 4 are already zero.
    file[0] = 'I';
    file[1] = 'I';
    file[2] = 42;
    std::copy(data.begin(), data.end(), file.begin() + 8);
    // TIFF wants values and directories at even offsets; data of 5 bytes ends at 13 and gets one
    // byte of padding.
    auto align = [&] {
        if (file.size() % 2)
            file.push_back(0);
    };
    auto patch32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = uint8_t(v >> (8 * i));
    };
    size_t link = 4;  // where the offset of the next directory goes
    uint32_t first = 0;
    for (const auto& entries : directories) {
        // Long values first, then the directory that points at them.
        std::vector<uint32_t> offsets;
        // An offset is noted for short values too, so that offsets[i] belongs to entries[i] in the
        // loop below.
        for (const RawEntry& e : entries) {
            align();
            offsets.push_back(uint32_t(file.size()));
            if (e.bytes.size() > 4)
                file.insert(file.end(), e.bytes.begin(), e.bytes.end());
        }
        align();
        const uint32_t at = uint32_t(file.size());
        // Zero can mean "none yet" because no directory starts before offset 8.
        if (!first)
            first = at;
        patch32(link, at);
        append16(file, uint16_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            const RawEntry& e = entries[i];
            append16(file, e.tag);
            append16(file, e.type);
            append32(file, e.count);
            // The entry's last four bytes hold either the value itself or its offset, decided by
            // the real byte length. A short value sits at the front: a single short 8 becomes 08
            // 00 00 00.
            if (e.bytes.size() > 4) {
                append32(file, offsets[i]);
            } else {
                std::vector<uint8_t> value = e.bytes;
                value.resize(4, 0);
                file.insert(file.end(), value.begin(), value.end());
            }
        }
        // Remembers the link field before writing it as 0. The next directory patches it; if there
        // is none, the 0 ends the chain.
        link = file.size();
        append32(file, 0);
    }
    // A single directory then points at itself. Without directories there is nothing to link and
    // the header's offset stays 0.
    if (loop && first)
        patch32(link, first);
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

std::vector<RawEntry> rawGrayEntries(uint32_t width, uint32_t height,
                                     const std::vector<uint16_t>& leaveOut)
{
    // The strip offset matches where rawTiff puts its data, and one byte per pixel makes the strip
    // width * height bytes: 4 x 3 needs 12 bytes of data.
    std::vector<RawEntry> entries = {
        rawLongs(TIFFTAG_IMAGEWIDTH, {width}),
        rawLongs(TIFFTAG_IMAGELENGTH, {height}),
        rawShorts(TIFFTAG_BITSPERSAMPLE, {8}),
        rawShorts(TIFFTAG_COMPRESSION, {COMPRESSION_NONE}),
        rawShorts(TIFFTAG_PHOTOMETRIC, {PHOTOMETRIC_MINISBLACK}),
        rawLongs(TIFFTAG_STRIPOFFSETS, {8}),
        rawShorts(TIFFTAG_SAMPLESPERPIXEL, {1}),
        rawLongs(TIFFTAG_ROWSPERSTRIP, {height}),
        rawLongs(TIFFTAG_STRIPBYTECOUNTS, {width * height}),
    };
    std::erase_if(entries, [&](const RawEntry& e) {
        return std::find(leaveOut.begin(), leaveOut.end(), e.tag) != leaveOut.end();
    });
    return entries;
}

std::vector<RawEntry> rawGrayEntriesWith(uint32_t width, uint32_t height,
                                         const std::vector<RawEntry>& changes)
{
    // Leaving these tags out of the base list makes a change replace its entry instead of
    // duplicating it.
    std::vector<uint16_t> tags;
    for (const RawEntry& e : changes)
        tags.push_back(e.tag);
    std::vector<RawEntry> entries = rawGrayEntries(width, height, tags);
    entries.insert(entries.end(), changes.begin(), changes.end());
    // The changes were appended at the end, while TIFF wants ascending tags: a new BitsPerSample
    // (258) moves back between 257 and 259. If changes holds the same tag twice, both stay and
    // their order is unspecified.
    std::sort(entries.begin(), entries.end(),
              [](const RawEntry& a, const RawEntry& b) { return a.tag < b.tag; });
    return entries;
}

}  // namespace tifftest
