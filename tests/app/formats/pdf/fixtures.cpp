/*
 * Builds small PDF documents in memory with qpdf and opens finished ones again to look at their
 * images. An image recipe's samples, given or made by gradient(), go through encode(), which
 * returns the stored bytes with the matching /Filter and /DecodeParms text; PdfBuilder turns these
 * into a stream, puts it in the resources of forms and pages, and write() serialises the result.
 * Every handle a builder gives out belongs to its one QPDF and is for use while that builder
 * lives. PdfDocument goes the other way, from bytes to a list of images, and reports unreadable
 * input as a test failure.
 */
#include "formats/pdf/fixtures.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace pdftest {

std::string deflated(const std::string& data)
{
    std::string out;
    Pl_String sink("flate", nullptr, out);
    Pl_Flate deflate("flate", &sink, Pl_Flate::a_deflate);
    deflate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // The compressor holds data back until finish(), so out is complete only after this call.
    deflate.finish();
    return out;
}

namespace {

// Every row behind a tag byte 2 ("Up"): each byte less the one above it.
std::string upPredicted(const std::string& data, size_t rowBytes)
{
    // data must be whole rows, as the inner loop reads rowBytes bytes for each row it starts.
    std::string out;
    for (size_t row = 0; row * rowBytes < data.size(); ++row) {
        out.push_back('\x02');
        for (size_t i = 0; i < rowBytes; ++i) {
            const size_t at = row * rowBytes + i;
            const uint8_t above = row == 0 ? 0 : uint8_t(data[at - rowBytes]);
            // The difference wraps modulo 256, and the decoder's addition wraps back: 0x3C under
            // 0xA5 is stored as 0x97, and 0xA5 + 0x97 gives 0x3C again.
            out.push_back(char(uint8_t(uint8_t(data[at]) - above)));
        }
    }
    return out;
}

std::string jpeg(const ImageRecipe& recipe, const std::string& samples)
{
    J_COLOR_SPACE space = JCS_RGB;
    if (recipe.components == 1)
        space = JCS_GRAYSCALE;
    else if (recipe.components == 4)
        space = JCS_CMYK;
    std::string out;
    Pl_String sink("jpeg", nullptr, out);
    Pl_DCT dct("jpeg", &sink, JDIMENSION(recipe.width), JDIMENSION(recipe.height),
               recipe.components, space);
    dct.write(reinterpret_cast<const unsigned char*>(samples.data()), samples.size());
    dct.finish();
    return out;
}

std::string text(const std::vector<uint8_t>& bytes)
{
    // The length is passed along, so zero bytes among the samples do not end the string.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::vector<uint8_t> bytesOf(const std::string& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

std::vector<uint8_t> gradient(int width, int height, int components, int bits)
{
    std::vector<uint8_t> out;
    if (bits == 1) {
        // Rows of 1-bit samples are padded to whole bytes, so a width of 10 takes 2. components
        // plays no part here.
        const int rowBytes = (width + 7) / 8;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < rowBytes; ++x)
                out.push_back(uint8_t(y % 2 ? 0xA5 : 0x3C));
        return out;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // v stays within 20 to 235. With width 8, x = 7 gives 20 + 200 = 220 in row 0, while
            // in row 2 the sum 226 wraps to 10 and gives 30. The std::max in the slope keeps a
            // width of 1 from dividing by zero.
            for (int c = 0; c < components; ++c) {
                // Each channel its own slope, kept away from the ends.
                const int v = 20 + (x * 200 / std::max(1, width - 1) + y * 13 + c * 37) % 216;
                if (bits == 16) {
                    // Multiplying by 257 repeats the byte in both halves (20 becomes 0x1414), and
                    // the small addition makes the low byte differ from the high one. The largest
                    // result, 235 * 257 + 199 = 60594, still fits 16 bits.
                    const int wide = v * 257 + (x * 7 + c) % 200;
                    out.push_back(uint8_t(wide >> 8));
                    out.push_back(uint8_t(wide & 0xFF));
                } else {
                    // Every depth other than 1 and 16 comes here and gets one byte a sample.
                    out.push_back(uint8_t(v));
                }
            }
        }
    }
    return out;
}

Encoded encode(const ImageRecipe& recipe, const std::vector<uint8_t>& samples)
{
    const std::string data = text(samples);
    Encoded e;
    switch (recipe.encoding) {
    case Encoding::Raw:
        // filter and decodeParms stay empty, which makes image() leave both keys out.
        e.data = data;
        break;
    case Encoding::Flate:
        e.data = deflated(data);
        e.filter = "/FlateDecode";
        break;
    case Encoding::FlatePredictor: {
        const int bitsPerPixel = recipe.components * recipe.bits;
        // The row length a reader derives from /Colors, /BitsPerComponent and /Columns must equal
        // this, or it would look for the tag bytes in the wrong places. 8 RGB pixels of 8 bits
        // give 24 bytes; 10 gray pixels of 1 bit round up to 2.
        const size_t rowBytes = size_t((recipe.width * bitsPerPixel + 7) / 8);
        e.data = deflated(upPredicted(data, rowBytes));
        e.filter = "/FlateDecode";
        e.decodeParms = "<< /Predictor 12 /Colors " + std::to_string(recipe.components) +
                        " /BitsPerComponent " + std::to_string(recipe.bits) + " /Columns " +
                        std::to_string(recipe.width) + " >>";
        break;
    }
    case Encoding::Ascii85Flate:
        e.data = ascii85(deflated(data));
        // Filters are listed in the order a reader undoes them, so the one applied last comes
        // first.
        e.filter = "[/ASCII85Decode /FlateDecode]";
        break;
    case Encoding::Dct:
        e.data = jpeg(recipe, data);
        e.filter = "/DCTDecode";
        break;
    }
    return e;
}

std::string ascii85(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const size_t n = std::min<size_t>(4, bytes.size() - i);
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (k < n ? uint8_t(bytes[i + k]) : 0);
        // The short form z stands for four zero bytes, so a shorter final group of zeros must be
        // spelt out in digits.
        if (word == 0 && n == 4) {
            out.push_back('z');
            continue;
        }
        char digits[5];
        // The remainders come out lowest digit first, hence the filling from the back. Five digits
        // are enough because 85^5 exceeds 2^32.
        for (int k = 4; k >= 0; --k) {
            digits[k] = char('!' + word % 85);
            word /= 85;
        }
        // A final group of n bytes keeps n + 1 digits, which tells the reader its length. The
        // single byte 0x4D is padded to 0x4D000000, whose first two digits, 24 and 63, are
        // written.
        out.append(digits, n + 1);
    }
    return out + "~>";
}

std::string hexString(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "<";
    for (char c : bytes) {
        // char may be signed; without the cast a byte from 0x80 up would give a negative index.
        out.push_back(digits[uint8_t(c) >> 4]);
        out.push_back(digits[uint8_t(c) & 15]);
    }
    return out + ">";
}

QByteArray oneImageDocument(const ImageRecipe& recipe)
{
    PdfBuilder b;
    b.addPage({{"/Im0", b.image(recipe)}});
    return b.write();
}

PdfBuilder::PdfBuilder()
{
    // Creates the catalog and the empty page tree that addPage() appends to, so it has to come
    // before any other use of pdf_.
    pdf_.emptyPDF();
}

QPDFObjectHandle PdfBuilder::object(const std::string& text)
{
    // Parsing with pdf_ as the context lets the text hold references to other objects of this
    // document.
    return pdf_.makeIndirectObject(QPDFObjectHandle::parse(&pdf_, text));
}

QPDFObjectHandle PdfBuilder::stream(const std::string& data, const std::string& dictionary)
{
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf_, data);
    QPDFObjectHandle entries = QPDFObjectHandle::parse(&pdf_, dictionary);
    // data is stored untouched, so it must already be encoded as any /Filter among these entries
    // says.
    for (const std::string& key : entries.getKeys())
        s.getDict().replaceKey(key, entries.getKey(key));
    return s;
}

QPDFObjectHandle PdfBuilder::image(const ImageRecipe& recipe)
{
    const std::vector<uint8_t> samples =
        recipe.samples.empty()
            ? gradient(recipe.width, recipe.height, recipe.components, recipe.bits)
            : recipe.samples;
    const Encoded e = encode(recipe, samples);
    std::string dictionary = "<< /Type /XObject /Subtype /Image /Width " +
                             std::to_string(recipe.width) + " /Height " +
                             std::to_string(recipe.height) + " /BitsPerComponent " +
                             std::to_string(recipe.bits);
    // An empty colour space leaves the key out, as an image mask needs.
    if (!recipe.colorSpace.empty())
        dictionary += " /ColorSpace " + recipe.colorSpace;
    if (!e.filter.empty())
        dictionary += " /Filter " + e.filter;
    if (!e.decodeParms.empty())
        dictionary += " /DecodeParms " + e.decodeParms;
    // extra is pasted in as it stands, so it has to be whole pairs of key and value.
    dictionary += " " + recipe.extra + " >>";
    return stream(e.data, dictionary);
}

QPDFObjectHandle PdfBuilder::form(
    const std::vector<std::pair<std::string, QPDFObjectHandle>>& xobjects)
{
    std::string content;
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    for (const auto& [name, xobject] : xobjects) {
        // The name carries its own slash, so the same text serves as operand here and as resource
        // key below.
        content += name + " Do\n";
        names.replaceKey(name, xobject);
    }
    QPDFObjectHandle f =
        stream(content, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", names);
    f.getDict().replaceKey("/Resources", resources);
    return f;
}

QPDFObjectHandle PdfBuilder::addPage(
    const std::vector<std::pair<std::string, QPDFObjectHandle>>& xobjects,
    const std::string& extraContent)
{
    std::string content;
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    for (const auto& [name, xobject] : xobjects) {
        // q and Q confine the scaling to one XObject; without them a second one would be drawn 100
        // times larger again. Each lands on the same 100 by 100 square at the origin.
        content += "q 100 0 0 100 0 0 cm " + name + " Do Q\n";
        // A name given twice is drawn twice, but the resources keep only the later object.
        names.replaceKey(name, xobject);
    }
    content += extraContent;
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", names);
    QPDFObjectHandle page = object("<< /Type /Page /MediaBox [0 0 200 200] >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", stream(content));
    // false appends the page at the end, so the page numbers images() takes follow the order of
    // the addPage() calls.
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(page), false);
    return page;
}

QByteArray PdfBuilder::write(const WriteOptions& options)
{
    std::string out;
    Pl_String sink("written", nullptr, out);
    QPDFWriter writer(pdf_);
    writer.setOutputPipeline(&sink);
    // With no decoding here and no compression below, streams keep the filters and bytes the
    // recipe gave them; otherwise qpdf could re-encode them.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setLinearization(options.linearize);
    // A fixed /ID replaces one that would differ from run to run.
    writer.setStaticID(true);
    if (options.encrypt || !options.userPassword.empty()) {
        // The flags grant every permission, and the last one has the metadata encrypted too.
        writer.setR6EncryptionParameters(options.userPassword.c_str(), "owner", true, true, true,
                                         true, true, true, qpdf_r3p_full, true);
    }
    writer.write();
    return QByteArray(out.data(), qsizetype(out.size()));
}

PdfDocument::PdfDocument(const QByteArray& bytes, const std::string& password)
    : bytes_(bytes), pdf_(std::make_unique<QPDF>())
{
    pdf_->setSuppressWarnings(true);
    try {
        // qpdf reads objects from this buffer as they are asked for and does not copy it, so
        // bytes_ is a member, declared before pdf_ to be destroyed after it.
        pdf_->processMemoryFile("written", bytes_.constData(), size_t(bytes_.size()),
                                password.c_str());
        ok_ = true;
    } catch (const std::exception& e) {
        // This marks the test failed but does not stop it; ok_ stays false, and pageCount() and
        // images() then answer with nothing.
        ADD_FAILURE() << "qpdf cannot read the document: " << e.what();
    }
}

int PdfDocument::pageCount()
{
    return ok_ ? int(QPDFPageDocumentHelper(*pdf_).getAllPages().size()) : 0;
}

std::vector<PdfDocument::Image> PdfDocument::images(int page)
{
    std::vector<Image> found;
    if (!ok_)
        return found;
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf_).getAllPages();
    if (page >= int(pages.size())) {
        ADD_FAILURE() << "no page " << page;
        return found;
    }
    // The page's resources walked here rather than by qpdf's own image walk,
    // which leaves image masks out.
    std::multimap<std::string, QPDFObjectHandle> byName;
    // A work list that grows while it is walked. Its limit of 100 ends the walk when forms refer
    // to each other in a circle.
    std::vector<QPDFObjectHandle> forms;
    auto collect = [&](QPDFObjectHandle resources) {
        // A form without /Resources arrives here as null, for which this lookup gives null again.
        QPDFObjectHandle xobjects = resources.getKeyIfDict("/XObject");
        if (!xobjects.isDictionary())
            return;
        for (const std::string& name : xobjects.getKeys()) {
            QPDFObjectHandle xobject = xobjects.getKey(name);
            if (!xobject.isStream())
                continue;
            if (xobject.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
                byName.emplace(name, xobject);
            else if (forms.size() < 100)
                forms.push_back(xobject);
        }
    };
    // getAttribute also finds resources inherited from a parent node of the page tree.
    collect(pages[size_t(page)].getAttribute("/Resources", false));
    // Walked by index because collect() may append to forms, which would invalidate iterators.
    for (size_t i = 0; i < forms.size(); ++i)
        collect(forms[i].getDict().getKey("/Resources"));
    // Equal names from different forms are all kept, in the order they were found.
    for (auto& [name, object] : byName) {
        Image image;
        image.name = name;
        image.object = object;
        image.id = object.getObjGen();
        QPDFObjectHandle dictionary = object.getDict();
        QPDFObjectHandle filter = dictionary.getKey("/Filter");
        if (filter.isArray() && filter.getArrayNItems() > 0)
            filter = filter.getArrayItem(0);
        image.filter = filter.isName() ? filter.getName() : std::string();
        QPDFObjectHandle space = dictionary.getKey("/ColorSpace");
        // An image without a colour space, such as a mask, gets the text null here and as its
        // family.
        image.colorSpace = space.isName() ? space.getName() : space.unparse();
        image.family = image.colorSpace;
        if (space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName())
            image.family = space.getArrayItem(0).getName();
        image.width = dictionary.getKey("/Width").getIntValueAsInt();
        image.height = dictionary.getKey("/Height").getIntValueAsInt();
        image.bits = dictionary.getKey("/BitsPerComponent").isInteger()
                         ? dictionary.getKey("/BitsPerComponent").getIntValueAsInt()
                         : 0;
        image.hasDecode = dictionary.hasKey("/Decode");
        image.hasMetadata = dictionary.hasKey("/Metadata");
        image.hasDecodeParms = dictionary.hasKey("/DecodeParms");
        std::shared_ptr<Buffer> raw = object.getRawStreamData();
        image.raw.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
        try {
            // This level undoes lossy filters too, so a JPEG yields pixels that may differ
            // slightly from those it was made from.
            std::shared_ptr<Buffer> data = object.getStreamData(qpdf_dl_all);
            image.samples.assign(reinterpret_cast<const char*>(data->getBuffer()),
                                 data->getSize());
        } catch (const std::exception&) {
            // Left empty: a filter qpdf cannot undo.
        }
        found.push_back(std::move(image));
    }
    return found;
}

}  // namespace pdftest
