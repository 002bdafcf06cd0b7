/*
 * Encodes PNG files in memory from a Recipe, decodes them into a Decoded, and edits finished files
 * chunk by chunk without libpng. Writing and reading share one shape: the public function gathers
 * plain pointers in a Writing or Reading, a guarded function sets the jump point, and a body
 * function makes the libpng calls in the order the library needs. Bytes pass through callbacks to
 * and from vectors, and a libpng error ends up as text for the caller. The chunk functions rest on
 * chunks(), which finds the boundaries, and makeChunk(), which supplies length and checksum, so
 * they can also build files that the encoder would not write.
 */
#include "png_files.h"

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libpng reports failures by jumping back to the structure's jump point.
// The jump skips destructors: each function that saves one (guarded*) has
// no locals, and the work beneath it (*Body) keeps only plain locals; the
// containers it fills live in the callers' frames.

namespace pngfiles {

namespace {

// Handed to libpng as its error pointer. A fixed array needs no destructor, so a jump can pass
// over its use without leaking.
struct Failure {
    char message[256];
};

// Stores the message, cut to 255 characters if longer, and then jumps to the setjmp in
// guardedWrite or guardedRead. It must not return, since libpng does not expect to go on after an
// error.
[[noreturn]] void errorExit(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Installed in place of libpng's default handler, which would print warnings to stderr.
void ignoreWarning(png_structp, png_const_charp)
{
}

png_time toPng(const Time& t)
{
    png_time p{};
    p.year = png_uint_16(t.year);
    p.month = png_byte(t.month);
    p.day = png_byte(t.day);
    p.hour = png_byte(t.hour);
    p.minute = png_byte(t.minute);
    p.second = png_byte(t.second);
    return p;
}

Time fromPng(const png_time& p)
{
    return {p.year, p.month, p.day, p.hour, p.minute, p.second};
}

// The C records libpng takes for a recipe's texts; they point into it.
std::vector<png_text> toPng(const std::vector<Text>& texts)
{
    std::vector<png_text> out;
    for (const Text& t : texts) {
        png_text p{};
        p.compression = t.compression;
        p.key = const_cast<char*>(t.key.c_str());
        p.text = const_cast<char*>(t.text.c_str());
        p.text_length = t.text.size();
        // Compression values from PNG_ITXT_COMPRESSION_NONE upwards mark international text
        // (iTXt), which has a language and a translated keyword and keeps its length in
        // itxt_length. The other kinds use text_length alone.
        if (t.compression >= PNG_ITXT_COMPRESSION_NONE) {
            p.lang = const_cast<char*>(t.language.c_str());
            p.lang_key = const_cast<char*>(t.translatedKey.c_str());
            p.itxt_length = t.text.size();
            p.text_length = 0;
        }
        out.push_back(p);
    }
    return out;
}

// Copies everything into strings of its own, because libpng's records go away when readPng
// destroys the structures.
std::vector<Text> fromPng(png_const_textp texts, int count)
{
    std::vector<Text> out;
    for (int i = 0; i < count; ++i) {
        const png_text& p = texts[i];
        Text t;
        t.compression = p.compression;
        t.key = p.key;
        const size_t length = p.compression >= PNG_ITXT_COMPRESSION_NONE ? p.itxt_length
                                                                         : p.text_length;
        // A missing text becomes an empty one with length 0, so no null pointer reaches assign
        // with a length.
        t.text.assign(p.text ? p.text : "", p.text ? length : 0);
        if (p.compression >= PNG_ITXT_COMPRESSION_NONE) {
            t.language = p.lang ? p.lang : "";
            t.translatedKey = p.lang_key ? p.lang_key : "";
        }
        out.push_back(t);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Writing

struct Writing {
    // libpng holds the address of this member from the creation of png, so a Writing must stay in
    // place until png is destroyed.
    Failure failure;
    png_structp png;
    png_infop info;
    // From here on the pointers are borrowed from writePng's frame and parameters, which outlive
    // the encoding. Nothing here is freed through them.
    const Recipe* recipe;
    const uint8_t* pixels;
    size_t rowBytes;
    std::vector<uint8_t>* out;
    const png_color* palette;
    int paletteSize;
    const png_text* texts;
    int textCount;
    const png_text* endTexts;
    int endTextCount;
};

// libpng calls this for each piece of output; the I/O pointer is the vector that writePng returns.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp)
{
}

// Sets the output first, then everything that belongs before the image, then writes the rows and
// last the trailing chunks. A failing call does not return here but jumps to guardedWrite.
void writeBody(Writing* w)
{
    const Recipe& r = *w->recipe;
    png_structp png = w->png;
    png_infop info = w->info;
    png_set_write_fn(png, w->out, appendBytes, noFlush);
    // A negative level leaves libpng's default in place.
    if (r.compressionLevel >= 0)
        png_set_compression_level(png, r.compressionLevel);
    png_set_IHDR(png, info, r.width, r.height, r.bitDepth, r.colorType,
                 r.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (r.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, w->palette, w->paletteSize);
    // One alpha value for each palette entry, from the first on. The list may be shorter than the
    // palette: entries past its end count as opaque.
    if (!r.paletteAlpha.empty())
        png_set_tRNS(png, info, r.paletteAlpha.data(), int(r.paletteAlpha.size()), nullptr);
    // For images without a palette, tRNS names a single grey or RGB colour that counts as
    // transparent.
    if (r.transparentGray || r.transparentRgb) {
        png_color_16 color{};
        if (r.transparentGray)
            color.gray = *r.transparentGray;
        if (r.transparentRgb) {
            color.red = (*r.transparentRgb)[0];
            color.green = (*r.transparentRgb)[1];
            color.blue = (*r.transparentRgb)[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    if (!r.profile.empty())
        png_set_iCCP(png, info, r.profileName.c_str(), PNG_COMPRESSION_TYPE_BASE,
                     r.profile.data(), png_uint_32(r.profile.size()));
    if (r.srgbIntent)
        png_set_sRGB(png, info, *r.srgbIntent);
    if (r.gamma)
        png_set_gAMA(png, info, *r.gamma);
    if (r.chromaticities) {
        const auto& c = *r.chromaticities;
        png_set_cHRM(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    }
    if (r.resolution)
        png_set_pHYs(png, info, r.resolution->x, r.resolution->y, r.resolution->unit);
    if (r.scale)
        png_set_sCAL_s(png, info, r.scale->unit, r.scale->width.c_str(),
                       r.scale->height.c_str());
    if (r.time) {
        png_time time = toPng(*r.time);
        png_set_tIME(png, info, &time);
    }
    if (w->textCount > 0)
        png_set_text(png, info, w->texts, w->textCount);
    // Writes the header and the chunks set so far. Whatever is to stand before the image data must
    // be set on info above this call.
    png_write_info(png, info);

    // Gives 7 passes for Adam7 and 1 otherwise. In each pass libpng is offered all the full-width
    // rows and picks the pixels of that pass itself, so the loop sends the same rows every time.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t row = 0; row < r.height; ++row)
            png_write_row(png, w->pixels + size_t(row) * w->rowBytes);

    // What follows the image data goes into an info of its own.
    png_infop end = png_create_info_struct(png);
    // png_error does not return, so end is valid below.
    if (!end)
        png_error(png, "no end info");
    if (w->endTextCount > 0)
        png_set_text(png, end, w->endTexts, w->endTextCount);
    if (r.endTime) {
        png_time time = toPng(*r.endTime);
        png_set_tIME(png, end, &time);
    }
    // Passing end rather than info is what puts its texts and time after the image data.
    png_write_end(png, end);
    png_destroy_info_struct(png, &end);
}

// The first return of setjmp is 0 and runs the body; a jump from errorExit makes it return again
// with a non-zero value. The jump point is good only while this function is active, so writeBody
// has to be called from here.
bool guardedWrite(Writing* w)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    writeBody(w);
    return true;
}

// ---------------------------------------------------------------------------
// Reading

struct Source {
    // A read position over bytes owned by the caller. at starts at 0 and never passes size, which
    // readBytes relies on.
    const uint8_t* data;
    size_t size;
    size_t at;
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // Comparing with the remainder cannot wrap, as at + length could for a huge length. A short
    // file thus becomes an ordinary libpng error instead of a read past the end.
    if (source->size - source->at < length)
        png_error(png, "file ends early");
    std::memcpy(data, source->data + source->at, length);
    source->at += length;
}

// info receives what stands before the image data and end what follows it. decoded points at
// readPng's result, so what was filled in before a failure stays there.
struct Reading {
    Failure failure;
    png_structp png;
    png_infop info;
    png_infop end;
    Source source;
    bool expand;
    Decoded* decoded;
};

// Records the file as stored first and asks for conversions afterwards, so bitDepth and colorType
// describe the file, while samplesPerPixel and bytesPerSample describe the pixels delivered.
void readBody(Reading* r)
{
    png_structp png = r->png;
    png_infop info = r->info;
    Decoded& d = *r->decoded;
    png_set_read_fn(png, &r->source, readBytes);
    png_read_info(png, info);
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &d.width, &d.height, &depth, &colorType, &interlace, nullptr,
                 nullptr);
    d.bitDepth = depth;
    d.colorType = colorType;
    d.interlaced = interlace == PNG_INTERLACE_ADAM7;
    d.hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    d.hasBackground = png_get_valid(png, info, PNG_INFO_bKGD) != 0;
    d.hasSrgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
    d.hasGamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
    d.hasChromaticities = png_get_valid(png, info, PNG_INFO_cHRM) != 0;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    // The name and the profile belong to libpng, so both are copied.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize) != 0) {
        d.hasProfile = true;
        d.profileName = name;
        d.profile.assign(profile, profile + profileSize);
    }
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0)
        d.resolution = Resolution{x, y, unit};
    png_charp width = nullptr;
    png_charp height = nullptr;
    if (png_get_sCAL_s(png, info, &unit, &width, &height) != 0) {
        d.scale.emplace();
        d.scale->unit = unit;
        d.scale->width = width;
        d.scale->height = height;
    }
    png_textp texts = nullptr;
    int count = 0;
    if (png_get_text(png, info, &texts, &count) > 0)
        d.texts = fromPng(texts, count);

    // With expand, a palette becomes RGB, grey below 8 bits is scaled to 8 (a 2-bit 3 becomes
    // 255), and tRNS becomes an alpha channel: a palette image with tRNS gives 4 samples per
    // pixel. Plain grey is left out of the alpha step and keeps one sample.
    if (r->expand) {
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (d.hasTransparency && colorType != PNG_COLOR_TYPE_GRAY)
            png_set_tRNS_to_alpha(png);
    } else if (depth < 8) {
        // Without expand, small samples are only spread out to one per byte and keep their value:
        // a 2-bit 3 stays 3.
        png_set_packing(png);
    }
    const int passes = png_set_interlace_handling(png);
    // Applies the conversions to info. They and the interlace handling must be requested before
    // this call, and the channels, depth and row size read after it, or the buffer would be sized
    // for the stored rows.
    png_read_update_info(png, info);
    d.samplesPerPixel = png_get_channels(png, info);
    d.bytesPerSample = png_get_bit_depth(png, info) == 16 ? 2 : 1;
    const size_t rowBytes = png_get_rowbytes(png, info);
    // One buffer serves all passes: each Adam7 pass adds its pixels to the rows that the earlier
    // ones left.
    d.pixels.assign(rowBytes * d.height, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t row = 0; row < d.height; ++row)
            png_read_row(png, d.pixels.data() + size_t(row) * rowBytes, nullptr);
    png_read_end(png, r->end);
    if (png_get_text(png, r->end, &texts, &count) > 0)
        d.endTexts = fromPng(texts, count);
    png_timep time = nullptr;
    // A time before the image data wins; the one after it is looked up only when the first is
    // absent.
    if (png_get_tIME(png, info, &time) != 0 || png_get_tIME(png, r->end, &time) != 0)
        d.time = fromPng(*time);
}

// The reading twin of guardedWrite: false means that errorExit jumped here and the message is in
// r->failure.
bool guardedRead(Reading* r)
{
    if (setjmp(png_jmpbuf(r->png)))
        return false;
    readBody(r);
    return true;
}

uint32_t bigEndian32(const uint8_t* p)
{
    // Each byte is widened before the shift, as a top byte of 0x80 or more would not fit a signed
    // int. Bytes 0, 0, 1, 44 give 300.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

}  // namespace

// Bytes in one packed row, without the filter byte. Grey and palette images have one sample per
// pixel. The + 7 rounds up to a whole byte: 5 grey pixels of 2 bits are 10 bits, (10 + 7) / 8 = 2
// bytes.
size_t storedRowBytes(uint32_t width, int colorType, int bitDepth)
{
    int samples = 1;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: samples = 2; break;
    case PNG_COLOR_TYPE_RGB: samples = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: samples = 4; break;
    default: break;
    }
    return (size_t(width) * size_t(samples) * size_t(bitDepth) + 7) / 8;
}

// Depends on nothing but the recipe, so equal recipes give equal pixels. Row 1, byte 2 is 74 + 101
// + 2 = 177; in an 8-bit palette image the mask makes that index 1. Sums above 255 keep their low
// eight bits.
std::vector<uint8_t> pattern(const Recipe& recipe)
{
    const size_t rowBytes = storedRowBytes(recipe.width, recipe.colorType, recipe.bitDepth);
    std::vector<uint8_t> pixels(rowBytes * recipe.height);
    for (uint32_t row = 0; row < recipe.height; ++row) {
        for (size_t i = 0; i < rowBytes; ++i) {
            uint8_t v = uint8_t(i * 37 + row * 101 + (i * row) % 13);
            // Palette indices stay below 16 in every packed sample.
            if (recipe.colorType == PNG_COLOR_TYPE_PALETTE && recipe.bitDepth == 8)
                v &= 0x0F;
            pixels[row * rowBytes + i] = v;
        }
    }
    return pixels;
}

// Returns the file, or an empty vector with the reason in *error, which must not be null.
std::vector<uint8_t> writePng(const Recipe& recipe, std::string* error)
{
    const size_t rowBytes = storedRowBytes(recipe.width, recipe.colorType, recipe.bitDepth);
    const std::vector<uint8_t> pixels = recipe.pixels.empty() ? pattern(recipe) : recipe.pixels;
    // writeBody takes rowBytes from the buffer for each row without checking, so a short buffer
    // has to stop here. Surplus bytes are ignored.
    if (pixels.size() < rowBytes * recipe.height) {
        *error = "fewer pixels than the size needs";
        return {};
    }
    std::vector<png_color> palette;
    for (const auto& c : recipe.palette)
        palette.push_back({c[0], c[1], c[2]});
    if (palette.empty() && recipe.colorType == PNG_COLOR_TYPE_PALETTE) {
        // As many colours as the depth can index, up to 16: 2 for 1 bit, 4 for 2 bits, 16 for 4
        // and 8 bits. That matches the index limit in pattern(). Colour 1 is (17, 242, 91).
        const int colours = std::min(16, 1 << recipe.bitDepth);
        for (int i = 0; i < colours; ++i)
            palette.push_back({uint8_t(i * 17), uint8_t(255 - i * 13), uint8_t((i * 91) % 256)});
    }
    const std::vector<png_text> texts = toPng(recipe.texts);
    const std::vector<png_text> endTexts = toPng(recipe.endTexts);
    std::vector<uint8_t> out;

    // The vectors above must not change from here on, since w keeps raw pointers into them.
    Writing w{};
    w.recipe = &recipe;
    w.pixels = pixels.data();
    w.rowBytes = rowBytes;
    w.out = &out;
    w.palette = palette.data();
    w.paletteSize = int(palette.size());
    w.texts = texts.data();
    w.textCount = int(texts.size());
    w.endTexts = endTexts.data();
    w.endTextCount = int(endTexts.size());
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.failure, errorExit, ignoreWarning);
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    // The tests run left to right, so png_jmpbuf is reached only when both structures exist.
    bool ok = w.png && w.info && guardedWrite(&w);
    if (!w.png || !w.info)
        std::snprintf(w.failure.message, sizeof w.failure.message, "no libpng structures");
    png_destroy_write_struct(&w.png, &w.info);
    // The message lies in w and not in libpng's memory, so it outlives the structures. Bytes
    // already collected in out are dropped.
    if (!ok) {
        *error = w.failure.message;
        return {};
    }
    return out;
}

// Reports failure through ok and error. With expand false, samples keep their stored values; with
// true, they come as 8 or 16-bit grey or RGB, with or without alpha.
Decoded readPng(const std::vector<uint8_t>& file, bool expand)
{
    Decoded decoded;
    Reading r{};
    r.source = {file.data(), file.size(), 0};
    r.expand = expand;
    r.decoded = &decoded;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.failure, errorExit, ignoreWarning);
    if (r.png) {
        // Profiles come back as stored, whatever libpng thinks of them.
        png_set_option(r.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
        r.info = png_create_info_struct(r.png);
        r.end = png_create_info_struct(r.png);
    }
    if (r.png && r.info && r.end) {
        decoded.ok = guardedRead(&r);
        if (!decoded.ok)
            decoded.error = r.failure.message;
    } else {
        decoded.error = "no libpng structures";
    }
    png_destroy_read_struct(&r.png, &r.info, &r.end);
    return decoded;
}

// Walks the file by the declared lengths and checks neither signature nor checksums, so damaged
// files can be listed too. It stops at the first chunk that does not fit and returns those before
// it.
std::vector<Chunk> chunks(const std::vector<uint8_t>& file)
{
    std::vector<Chunk> found;
    size_t at = 8;  // after the signature
    // 12 is the size of an empty chunk: length, type and checksum of 4 bytes each. The test also
    // keeps the subtraction below from wrapping.
    while (at + 12 <= file.size()) {
        const uint32_t length = bigEndian32(file.data() + at);
        if (length > file.size() - at - 12)
            break;
        found.push_back({at, std::string(reinterpret_cast<const char*>(file.data() + at + 4), 4),
                         length});
        // An IHDR at 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + size_t(length);
    }
    return found;
}

std::vector<std::string> chunkTypes(const std::vector<uint8_t>& file)
{
    std::vector<std::string> types;
    for (const Chunk& c : chunks(file))
        types.push_back(c.type);
    return types;
}

// Adds the length in front and the checksum behind. type is written as given, so it has to be four
// characters long for the chunk to be readable.
std::vector<uint8_t> makeChunk(const std::string& type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> chunk;
    appendBigEndian32(chunk, uint32_t(data.size()));
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, hence the 4 bytes skipped.
    const uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
    appendBigEndian32(chunk, uint32_t(crc));
    return chunk;
}

// Builds the content of an iCCP chunk, to be wrapped by makeChunk. The name is not checked, and an
// empty result means that the compression failed.
std::vector<uint8_t> iccpData(const std::string& name, const std::vector<uint8_t>& profile)
{
    std::vector<uint8_t> data(name.begin(), name.end());
    data.push_back(0);  // end of the name
    data.push_back(0);  // compression method
    // size goes in as the room available and comes back as the bytes used, so only that many are
    // appended below.
    uLongf size = compressBound(uLong(profile.size()));
    std::vector<uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, profile.data(), uLong(profile.size()), 9) != Z_OK)
        return {};
    data.insert(data.end(), compressed.begin(), compressed.begin() + long(size));
    return data;
}

// Puts the chunk in front of the first one of type before, or at the very end of the file when
// there is none.
std::vector<uint8_t> insertChunk(const std::vector<uint8_t>& file,
                                 const std::vector<uint8_t>& chunk, const std::string& before)
{
    size_t at = file.size();
    for (const Chunk& c : chunks(file)) {
        if (c.type == before) {
            at = c.offset;
            break;
        }
    }
    std::vector<uint8_t> out(file.begin(), file.begin() + long(at));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + long(at), file.end());
    return out;
}

// Changes only the size that the header declares; the image data stays as it was and need not
// match it. Without a usable IHDR the result is a plain copy.
std::vector<uint8_t> withDeclaredSize(const std::vector<uint8_t>& file, uint32_t width,
                                      uint32_t height)
{
    std::vector<uint8_t> out = file;
    for (const Chunk& c : chunks(file)) {
        if (c.type != "IHDR" || c.length < 8)
            continue;
        // The 8 bytes skipped are the chunk's length and type. Width and height are the first 8
        // bytes of the data, and the rest is kept.
        std::vector<uint8_t> data(file.begin() + long(c.offset + 8),
                                  file.begin() + long(c.offset + 8 + c.length));
        std::vector<uint8_t> size;
        appendBigEndian32(size, width);
        appendBigEndian32(size, height);
        std::copy(size.begin(), size.end(), data.begin());
        // Rebuilding the chunk renews its checksum, so a reader does not reject the header for
        // that. Its length is unchanged, so it fits exactly over the old one.
        const std::vector<uint8_t> chunk = makeChunk("IHDR", data);
        std::copy(chunk.begin(), chunk.end(), out.begin() + long(c.offset));
        break;
    }
    return out;
}

}  // namespace pngfiles
