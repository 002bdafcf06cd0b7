/*
 * Builds JPEG files in memory with libjpeg, decodes them back into plain values, and rewrites
 * bytes of finished files, to supply input and expectations for tests. A function that can meet a
 * libjpeg error keeps its state in a zeroed struct, prepares the error manager, then calls a small
 * wrapper that sets the jump point and runs a body function. Control returns to the outer function
 * on success and on error alike, and it destroys the libjpeg objects there. The byte editors
 * instead walk the marker segments from the start of the file, patch or replace what they find,
 * and return a new array.
 */
#include "formats/jpeg/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace jpegtest {

namespace {

// The library jumps out of its frames on errors: the frames below the jump
// points hold no objects with destructors, only pointers to the caller's.

struct Writer {
    JpegErrorManager errors;
    jpeg_compress_struct c;
    // Starts null, which makes jpeg_mem_dest allocate the output with malloc. Buffer and size
    // describe the complete file only once jpeg_finish_compress has run.
    unsigned char* buffer;
    unsigned long size;
};

// Runs below the jump point in write, so an error may leave it at any library call. Cleanup
// therefore belongs to makeJpeg.
void writeBody(Writer* w, const JpegRecipe* recipe, const uint8_t* pixels)
{
    w->c.err = &w->errors.base;
    jpeg_create_compress(&w->c);
    jpeg_mem_dest(&w->c, &w->buffer, &w->size);
    w->c.image_width = JDIMENSION(recipe->width);
    w->c.image_height = JDIMENSION(recipe->height);
    w->c.in_color_space = recipe->given;
    // Must agree with the component count makeJpeg derives from the same field, because the row
    // stride below is computed from it.
    w->c.input_components = recipe->given == JCS_GRAYSCALE ? 1
                            : recipe->given == JCS_CMYK || recipe->given == JCS_YCCK ? 4
                                                                                 : 3;
    // Picks its defaults from in_color_space, so that comes first, and it resets the other
    // parameters, so the recipe's settings come after.
    jpeg_set_defaults(&w->c);
    // Fills in comp_info and resets write_JFIF_header, so the sampling loop and the JFIF choice
    // below have to follow it.
    jpeg_set_colorspace(&w->c, recipe->stored);
    jpeg_set_quality(&w->c, recipe->quality, TRUE);
    for (int i = 0; i < w->c.num_components; ++i) {
        // With subsampling, the first component, and the fourth of YCCK, get factors 2 x 2 and the
        // others 1 x 1, which halves the others in both directions.
        const bool full = i == 0 || (recipe->stored == JCS_YCCK && i == 3);
        w->c.comp_info[i].h_samp_factor = recipe->subsample && full ? 2 : 1;
        w->c.comp_info[i].v_samp_factor = recipe->subsample && full ? 2 : 1;
        // jpeg_set_quality fills tables 0 and 1. With all components pointing at 1, table 0 is not
        // written to the file.
        if (recipe->onlySecondTable)
            w->c.comp_info[i].quant_tbl_no = 1;
    }
    // An explicit script takes precedence over the progressive flag. The library keeps only the
    // pointer, so the recipe must outlive the compression.
    if (!recipe->scans.empty()) {
        w->c.scan_info = recipe->scans.data();
        w->c.num_scans = int(recipe->scans.size());
    } else if (recipe->progressive) {
        jpeg_simple_progression(&w->c);
    }
    w->c.arith_code = recipe->arithmetic;
    w->c.restart_in_rows = recipe->restartRows;
    w->c.write_JFIF_header = recipe->jfif;
    // The density fields reach the file only inside the JFIF header, so they have no effect when
    // jfif is off.
    w->c.density_unit = UINT8(recipe->densityUnit);
    w->c.X_density = UINT16(recipe->xDensity);
    w->c.Y_density = UINT16(recipe->yDensity);
    jpeg_start_compress(&w->c, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline.
    for (const Marker& m : recipe->markers)
        jpeg_write_marker(&w->c, m.code, reinterpret_cast<const JOCTET*>(m.data.constData()),
                          unsigned(m.data.size()));
    const size_t stride = size_t(recipe->width) * size_t(w->c.input_components);
    while (w->c.next_scanline < w->c.image_height) {
        // The cast is needed because the library's row type is not const; compression only reads
        // the samples. next_scanline advances with each row written.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * w->c.next_scanline);
        jpeg_write_scanlines(&w->c, &row, 1);
    }
    jpeg_finish_compress(&w->c);
}

// setjmp returns 0 at first and nonzero after an error. This frame must still be active when the
// library jumps, hence the body is called from here and not after returning.
bool write(Writer* w, const JpegRecipe* recipe, const uint8_t* pixels)
{
    if (setjmp(w->errors.jump))
        return false;
    writeBody(w, recipe, pixels);
    return true;
}

struct Reader {
    JpegErrorManager errors;
    jpeg_decompress_struct d;
};

// Fills result as it goes, so after an error the fields read up to that point remain set.
void readBody(Reader* r, const QByteArray* bytes, J_COLOR_SPACE out, DecodedJpeg* result)
{
    r->d.err = &r->errors.base;
    jpeg_create_decompress(&r->d);
    jpeg_mem_src(&r->d, reinterpret_cast<const unsigned char*>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    // libjpeg discards application markers unless asked beforehand, so this precedes
    // jpeg_read_header. The limit exceeds the 65533 bytes a segment can carry, so nothing is cut.
    // Comment markers are not requested and do not appear in the result.
    for (int app = 0; app < 16; ++app)
        jpeg_save_markers(&r->d, JPEG_APP0 + app, 0xFFFF);
    jpeg_read_header(&r->d, TRUE);
    // JCS_UNKNOWN keeps the output space the library chose. jpeg_read_header sets defaults for
    // this and the three options below, so overriding them works only after it and before
    // jpeg_start_decompress.
    if (out != JCS_UNKNOWN)
        r->d.out_color_space = out;
    r->d.dct_method = JDCT_FLOAT;
    r->d.do_fancy_upsampling = TRUE;
    r->d.do_block_smoothing = TRUE;
    result->fileColorSpace = r->d.jpeg_color_space;
    result->progressive = r->d.progressive_mode;
    result->arithmetic = r->d.arith_code;
    result->jfif = r->d.saw_JFIF_marker;
    // Without a JFIF marker these are the library's defaults, unit 0 and densities 1, so they mean
    // something only together with jfif.
    result->densityUnit = r->d.density_unit;
    result->xDensity = r->d.X_density;
    result->yDensity = r->d.Y_density;
    result->adobe = r->d.saw_Adobe_marker;
    // -1 marks an absent Adobe marker, as 0 is a valid transform value.
    result->adobeTransform = r->d.saw_Adobe_marker ? r->d.Adobe_transform : -1;
    for (int i = 0; i < r->d.num_components; ++i)
        result->sampling.push_back(
            {r->d.comp_info[i].h_samp_factor, r->d.comp_info[i].v_samp_factor});
    // Captures the tables defined before the first scan. An undefined slot is a null pointer and
    // leaves its entry untouched.
    for (int t = 0; t < 4; ++t) {
        if (const JQUANT_TBL* table = r->d.quant_tbl_ptrs[t])
            result->tables[size_t(t)].assign(table->quantval, table->quantval + DCTSIZE2);
    }
    // The list is in file order and belongs to the decompressor, so the data are copied out before
    // decodeJpeg destroys it.
    for (jpeg_saved_marker_ptr m = r->d.marker_list; m; m = m->next)
        result->markers.push_back({m->marker, QByteArray(reinterpret_cast<const char*>(m->data),
                                                         int(m->data_length))});
    // The output dimensions and component count are settled by this call, so the pixel buffer is
    // sized after it.
    jpeg_start_decompress(&r->d);
    result->width = int(r->d.output_width);
    result->height = int(r->d.output_height);
    result->components = r->d.output_components;
    const size_t stride = size_t(result->width) * size_t(result->components);
    result->pixels.resize(stride * size_t(result->height));
    while (r->d.output_scanline < r->d.output_height) {
        JSAMPROW row = result->pixels.data() + stride * r->d.output_scanline;
        jpeg_read_scanlines(&r->d, &row, 1);
    }
    jpeg_finish_decompress(&r->d);
}

bool read(Reader* r, const QByteArray* bytes, J_COLOR_SPACE out, DecodedJpeg* result)
{
    if (setjmp(r->errors.jump))
        return false;
    readBody(r, bytes, out, result);
    return true;
}

// Keeps the decoder alive after the header is parsed, so that callbacks can look at its fields and
// saved markers.
struct HeaderReader {
    JpegErrorManager errors;
    jpeg_decompress_struct d;
};

// Stops before decompression starts. The decoder refers to the caller's bytes without copying
// them, so they must outlive it.
void readHeaderBody(HeaderReader* r, const QByteArray* bytes)
{
    r->d.err = &r->errors.base;
    jpeg_create_decompress(&r->d);
    jpeg_mem_src(&r->d, reinterpret_cast<const unsigned char*>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    for (int app = 0; app < 16; ++app)
        jpeg_save_markers(&r->d, JPEG_APP0 + app, 0xFFFF);
    jpeg_read_header(&r->d, TRUE);
}

bool readHeader(HeaderReader* r, const QByteArray* bytes)
{
    if (setjmp(r->errors.jump))
        return false;
    readHeaderBody(r, bytes);
    return true;
}

// Holds an optional source decoder and a compressor, each with its own error manager because each
// has its own jump point. written stays false if the callback is not reached.
struct MarkerFile {
    HeaderReader source;
    bool haveSource;
    JpegErrorManager errors;
    jpeg_compress_struct c;
    unsigned char* buffer;
    unsigned long size;
    bool written;
};

void writeMarkersBody(MarkerFile* f, MarkerWriter write, void* cargo)
{
    f->c.err = &f->errors.base;
    jpeg_create_compress(&f->c);
    jpeg_mem_dest(&f->c, &f->buffer, &f->size);
    // A single 8 x 8 grey block is the image; the file exists to carry the markers.
    f->c.image_width = 8;
    f->c.image_height = 8;
    f->c.in_color_space = JCS_GRAYSCALE;
    f->c.input_components = 1;
    jpeg_set_defaults(&f->c);
    jpeg_start_compress(&f->c, TRUE);
    // The callback runs in the only window where markers may be written: after the file header,
    // before the first scanline. It gets a null decoder when there is no source.
    f->written = write(f->haveSource ? &f->source.d : nullptr, &f->c, cargo);
    JSAMPLE row[8] = {};
    JSAMPROW rows[1] = {row};
    while (f->c.next_scanline < f->c.image_height)
        jpeg_write_scanlines(&f->c, rows, 1);
    jpeg_finish_compress(&f->c);
}

bool writeMarkerFile(MarkerFile* f, MarkerWriter write, void* cargo)
{
    if (setjmp(f->errors.jump))
        return false;
    writeMarkersBody(f, write, cargo);
    return true;
}

// The big-endian length counts its own two bytes but not the two marker bytes: 00 10 gives 16, so
// the next segment starts 18 bytes on.
int segmentLength(const QByteArray& jpeg, int at)
{
    return uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]);
}

// The offset of the first marker segment, from the one at from (after the
// start-of-image marker) to the first scan header, whose code (the byte
// after 0xFF) satisfies match; -1 when none does. Segment by segment:
// marker bodies may hold any bytes.
template <typename Match>
int segmentAt(const QByteArray& jpeg, Match match, int from = 2)
{
    int i = from;
    // The bound keeps the code and both length bytes readable. The match is tested before the stop
    // at 0xDA, so a search for the scan header itself succeeds, while the coded data behind it are
    // never walked as segments.
    while (i + 4 < jpeg.size() && uint8_t(jpeg[i]) == 0xFF) {
        const int code = uint8_t(jpeg[i + 1]);
        if (match(code))
            return i;
        if (code == 0xDA)
            break;
        i += 2 + segmentLength(jpeg, i);
    }
    return -1;
}

// Where the first scan's coded data start; -1 (and a test failure) when
// there is no scan header.
int scanDataStart(const QByteArray& jpeg)
{
    const int at = segmentAt(jpeg, [](int code) { return code == 0xDA; });
    if (at < 0) {
        ADD_FAILURE() << "no scan header";
        return -1;
    }
    return at + 2 + segmentLength(jpeg, at);
}

// SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool isFrameHeader(int code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Writes the low 16 bits: 282 (0x011A) becomes 1A 01 in little-endian order and 01 1A in
// big-endian.
void putU16(QByteArray& out, bool little, uint32_t value)
{
    const char lo = char(value & 0xFF), hi = char((value >> 8) & 0xFF);
    out.append(little ? lo : hi);
    out.append(little ? hi : lo);
}

void putU32(QByteArray& out, bool little, uint32_t value)
{
    // The order of the halves has to follow the byte order too, not just the bytes within them.
    if (little) {
        putU16(out, true, value & 0xFFFF);
        putU16(out, true, value >> 16);
    } else {
        putU16(out, false, value >> 16);
        putU16(out, false, value & 0xFFFF);
    }
}

}  // namespace

// Makes gradients across, down and combined. Width and height must be at least 2, since the
// divisors are one less. For 16 x 16 at x = 5, y = 10: u = 85, v = 170, so four components give
// 85, 170, 127, 114, and a single one gives 127.
std::vector<uint8_t> smoothPixels(int width, int height, int components)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(width) * size_t(height) * size_t(components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int u = x * 255 / (width - 1);
            const int v = y * 255 / (height - 1);
            const int channels[4] = {u, v, (u + v) / 2, 255 - (u + 2 * v) / 3};
            for (int c = 0; c < components; ++c)
                pixels.push_back(uint8_t(components == 1 ? (u + v) / 2 : channels[c]));
        }
    }
    return pixels;
}

// Builds a progressive script for three components with exactly count scans, by sending one
// coefficient at a time, bit by bit. Eleven passes for the shared DC and for each of 3 x 63 AC
// coefficients allow at most 11 x 190 = 2090 scans; a larger count fails the test.
std::vector<jpeg_scan_info> scanScript(int count)
{
    constexpr int kFirstBit = 10;  // the highest point transform of 8-bit data
    std::vector<jpeg_scan_info> scans;
    auto send = [&](std::initializer_list<int> components, int coefficient) {
        for (int low = kFirstBit; low >= 0 && int(scans.size()) < count; --low) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = int(components.size());
            int i = 0;
            for (int component : components)
                scan.component_index[i++] = component;
            scan.Ss = scan.Se = coefficient;
            // A first pass has Ah 0; a refinement must name the previous pass's Al. The pairs run
            // 0/10, 10/9, 9/8 and so on down to 1/0.
            scan.Ah = low == kFirstBit ? 0 : low + 1;
            scan.Al = low;
            scans.push_back(scan);
        }
    };
    // DC goes first because a component's AC scans may not precede it. It may cover three
    // components at once, whereas a progressive AC scan may hold only one.
    send({0, 1, 2}, 0);
    for (int component = 0; component < 3; ++component)
        for (int coefficient = 1; coefficient < DCTSIZE2; ++coefficient)
            send({component}, coefficient);
    EXPECT_EQ(int(scans.size()), count) << "too many scans asked for";
    return scans;
}

// Returns an empty array, with a test failure recorded, when libjpeg reports an error. A recipe
// without pixels gets the smooth gradients.
QByteArray makeJpeg(const JpegRecipe& recipe)
{
    const int components = recipe.given == JCS_GRAYSCALE                       ? 1
                           : recipe.given == JCS_CMYK || recipe.given == JCS_YCCK ? 4
                                                                              : 3;
    const std::vector<uint8_t> pixels = recipe.pixels.empty()
                                            ? smoothPixels(recipe.width, recipe.height, components)
                                            : recipe.pixels;
    EXPECT_EQ(pixels.size(), size_t(recipe.width) * size_t(recipe.height) * size_t(components));
    Writer w{};
    initJpegErrorManager(&w.errors);
    const bool ok = write(&w, &recipe, pixels.data());
    EXPECT_TRUE(ok) << w.errors.message;
    QByteArray bytes;
    // The bytes are copied because the library's buffer is released below.
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char*>(w.buffer), int(w.size));
    jpeg_destroy_compress(&w.c);
    std::free(w.buffer);
    return bytes;
}

// On failure ok is false and the other fields hold whatever was read before the error.
DecodedJpeg decodeJpeg(const QByteArray& bytes, J_COLOR_SPACE outColorSpace)
{
    DecodedJpeg result;
    Reader r{};
    initJpegErrorManager(&r.errors);
    result.ok = read(&r, &bytes, outColorSpace, &result);
    jpeg_destroy_decompress(&r.d);
    return result;
}

// Gets the table from a compressor that is set up but never started, so it needs no destination.
// The baseline limit matches the one in writeBody, and which must be 0 or 1, the slots
// jpeg_set_quality fills.
std::vector<uint16_t> standardTable(int quality, int which)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    const JQUANT_TBL* table = c.quant_tbl_ptrs[which];
    // The table belongs to the compressor, so its values are copied before the destroy call.
    std::vector<uint16_t> values(table->quantval, table->quantval + DCTSIZE2);
    jpeg_destroy_compress(&c);
    return values;
}

// The 14 bytes before the chunk leave room for at most 65519 chunk bytes in one segment.
Marker iccMarker(int sequence, int count, const QByteArray& chunk)
{
    QByteArray data("ICC_PROFILE", 12);  // with its NUL
    data.append(char(sequence));
    data.append(char(count));
    data.append(chunk);
    return {JPEG_APP0 + 2, data};
}

std::vector<Marker> iccMarkers(const QByteArray& profile, int chunkBytes)
{
    std::vector<Marker> markers;
    // Rounds up: 10 bytes in chunks of 4 give 3 markers of 4, 4 and 2 bytes. An empty profile
    // gives none. Sequence and count are stored as single bytes, so the count must not exceed 255.
    const int count = int((profile.size() + chunkBytes - 1) / chunkBytes);
    for (int i = 0; i < count; ++i)
        markers.push_back(iccMarker(i + 1, count, profile.mid(i * chunkBytes, chunkBytes)));
    return markers;
}

// Lists the chunks in file order, unsorted. The size check guards the reads of bytes 12 and 13,
// and the reported length leaves out the 14-byte prefix.
std::vector<IccChunk> iccChunks(const DecodedJpeg& jpeg)
{
    std::vector<IccChunk> chunks;
    for (const Marker& m : jpeg.markers) {
        if (m.code == JPEG_APP0 + 2 && m.data.startsWith(QByteArray("ICC_PROFILE", 12)) &&
            m.data.size() >= 14)
            chunks.push_back({uint8_t(m.data[12]), uint8_t(m.data[13]), int(m.data.size()) - 14});
    }
    return chunks;
}

// Offsets count from the byte-order mark, not from the six bytes before it. With x, y and unit
// present, the directory ends at 8 + 2 + 3 x 12 + 4 = 50, so the rationals sit at 50 and 58.
QByteArray exifBlock(const ExifResolution& r)
{
    const bool le = r.littleEndian;
    struct Entry {
        uint32_t tag, type, value;
    };
    std::vector<Entry> entries;
    const int directoryEntries =
        int(r.x.has_value()) + int(r.y.has_value()) + int(r.unit.has_value());
    // The rationals follow the directory (entries, then a zero next-directory
    // offset).
    uint32_t rationalAt = 8 + 2 + uint32_t(directoryEntries) * 12 + 4;
    std::vector<std::array<uint32_t, 2>> rationals;
    if (r.x) {
        entries.push_back({282, 5, rationalAt});
        rationals.push_back(*r.x);
        rationalAt += 8;
    }
    if (r.y) {
        entries.push_back({283, 5, rationalAt});
        rationals.push_back(*r.y);
        rationalAt += 8;
    }
    // Comes last because directory entries must be in ascending tag order. The 0 is unused: the
    // value is taken from r.unit when the entry is written.
    if (r.unit)
        entries.push_back({296, 3, 0});

    QByteArray out("Exif\0\0", 6);
    out.append(le ? "II" : "MM");
    putU16(out, le, 42);
    putU32(out, le, 8);
    putU16(out, le, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        putU16(out, le, e.tag);
        putU16(out, le, e.type);
        putU32(out, le, 1);
        // A 16-bit value occupies the first two bytes of the four-byte field in either byte order.
        // Writing it as 32 bits would put it in the last two for big-endian.
        if (e.type == 3) {
            putU16(out, le, *r.unit);
            putU16(out, le, 0);
        } else {
            putU32(out, le, e.value);
        }
    }
    putU32(out, le, 0);
    // Same order as the entries were added, which is what makes their offsets right.
    for (const auto& rational : rationals) {
        putU32(out, le, rational[0]);
        putU32(out, le, rational[1]);
    }
    return out;
}

// Calls use only if the header was read. The decoder is destroyed right after, so the callback
// must not keep pointers into it.
bool withHeader(const QByteArray& jpeg, void (*use)(j_decompress_ptr decoder, void* cargo),
                void* cargo)
{
    HeaderReader r{};
    initJpegErrorManager(&r.errors);
    const bool ok = readHeader(&r, &jpeg);
    if (ok)
        use(&r.d, cargo);
    jpeg_destroy_decompress(&r.d);
    return ok;
}

QByteArray writeMarkers(MarkerWriter write, void* cargo, const QByteArray& source,
                        bool* written)
{
    MarkerFile f{};
    initJpegErrorManager(&f.source.errors);
    initJpegErrorManager(&f.errors);
    f.haveSource = !source.isEmpty();
    // An empty source counts as success and leaves the decoder untouched. A source that cannot be
    // read skips the writing, so the callback does not run.
    bool ok = !f.haveSource || readHeader(&f.source, &source);
    EXPECT_TRUE(ok) << "the source header: " << f.source.errors.message;
    ok = ok && writeMarkerFile(&f, write, cargo);
    *written = f.written;
    QByteArray bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char*>(f.buffer), int(f.size));
    // Either object may never have been created. Its zeroed memory manager pointer then tells the
    // library there is nothing to release.
    jpeg_destroy_compress(&f.c);
    jpeg_destroy_decompress(&f.source.d);
    std::free(f.buffer);
    return bytes;
}

// Relabels a baseline file without recoding it: only the marker code and the precision byte, which
// follows the two length bytes, change. Without a baseline header the test fails and the bytes
// come back as they were.
QByteArray withFrameHeader(QByteArray jpeg, int markerCode, int precision)
{
    const int at = segmentAt(jpeg, [](int code) { return code == 0xC0; });
    if (at < 0) {
        ADD_FAILURE() << "no baseline frame header";
        return jpeg;
    }
    jpeg[at + 1] = char(markerCode);
    jpeg[at + 4] = char(precision);
    return jpeg;
}

// Changes only the declared dimensions, so the coded data still cover the old image. Each side is
// stored in two bytes: 65500 becomes FF DC.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    const int at = segmentAt(jpeg, isFrameHeader);
    if (at < 0) {
        ADD_FAILURE() << "no frame header";
        return jpeg;
    }
    // Marker, length, precision, then height and width big-endian.
    jpeg[at + 5] = char(height >> 8);
    jpeg[at + 6] = char(height & 0xFF);
    jpeg[at + 7] = char(width >> 8);
    jpeg[at + 8] = char(width & 0xFF);
    return jpeg;
}

// Replaces everything after the first scan header, later scans included, and adds an end-of-image
// marker. The data are inserted as they are, so a literal 0xFF byte must already be followed by
// its stuffed 0.
QByteArray withScanData(const QByteArray& jpeg, const QByteArray& data)
{
    const int start = scanDataStart(jpeg);
    return start < 0 ? jpeg : jpeg.left(start) + data + QByteArray("\xFF\xD9", 2);
}

QByteArray withScanDataCut(const QByteArray& jpeg, int dataBytes)
{
    const int start = scanDataStart(jpeg);
    return start < 0 ? jpeg : withScanData(jpeg, jpeg.mid(start, dataBytes));
}

// Declares about 4.29 billion pixels, with sides at libjpeg's usual maximum, over 8 bytes of coded
// data from a 64 x 64 image.
QByteArray arithmeticBomb()
{
    JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 64;
    recipe.arithmetic = true;
    return withScanDataCut(withDeclaredSize(makeJpeg(recipe), 65500, 65500), 8);
}

QByteArray dcOnlyBomb()
{
    constexpr int kSide = 20000;
    JpegRecipe recipe;
    recipe.width = recipe.height = 16;
    recipe.subsample = true;
    // Flat mid grey: every DC difference is 0, the only symbol the encoder's
    // optimised tables then code.
    recipe.pixels.assign(16 * 16 * 3, 128);
    // The zeroed fields select coefficient 0 at full precision, so this single scan sends DC alone
    // and the file is progressive.
    jpeg_scan_info dc{};
    dc.comps_in_scan = 3;
    for (int i = 0; i < 3; ++i)
        dc.component_index[i] = i;
    recipe.scans = {dc};
    const QByteArray small = makeJpeg(recipe);

    // Each DC table must code that symbol with the one-bit code 0: its
    // first code length (1) counted once or more, and 0 its first symbol.
    // A table: class and number, 16 counts of codes by length, the symbols.
    auto isTables = [](int code) { return code == 0xC4; };
    for (int at = segmentAt(small, isTables); at >= 0;) {
        const int end = at + 2 + segmentLength(small, at);
        // One segment can hold several tables, so the walk goes on until fewer than the 17 bytes
        // of a table's fixed part remain.
        for (int table = at + 4; table + 17 <= end;) {
            int symbols = 0;
            for (int i = 1; i <= 16; ++i)
                symbols += uint8_t(small[table + i]);
            const bool dcTable = (uint8_t(small[table]) >> 4) == 0;
            if (dcTable && (uint8_t(small[table + 1]) == 0 || uint8_t(small[table + 17]) != 0))
                ADD_FAILURE() << "a DC table that does not code difference 0 as one bit";
            table += 17 + symbols;
        }
        // Resumes at the end of this segment, since the encoder may write its tables in separate
        // ones.
        at = segmentAt(small, isTables, end);
    }
    // 4:2:0 in 16 x 16 units of four luminance blocks and one of each
    // chroma; a whole number of bytes, so no padding bits.
    constexpr qint64 kBlocks = qint64(kSide / 16) * (kSide / 16) * 6;
    // 1250 x 1250 units of 6 blocks are 9375000 blocks, at one bit each 1171875 bytes for 400
    // million pixels.
    static_assert(kSide % 16 == 0 && kBlocks % 8 == 0);
    // Each zero bit codes one block's unchanged DC value, and zero bytes need no stuffing.
    return withScanData(withDeclaredSize(small, kSide, kSide), QByteArray(kBlocks / 8, '\0'));
}

}  // namespace jpegtest
