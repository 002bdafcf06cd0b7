#pragma once

// PDF documents for the converter's tests, built and read back with qpdf
// itself: images of every colour space, depth and filter the tests need,
// pages and form XObjects that draw them, inline images, encryption and
// linearisation; and a written document opened again to look at its
// images and dictionaries. No PDF renderer is involved: samples are read
// with qpdf's own decoders.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pdftest {

// How an image's samples are stored.
enum class Encoding {
    Raw,
    Flate,
    FlatePredictor,  // Flate with the PNG "Up" predictor and its /DecodeParms
    Ascii85Flate,    // [/ASCII85Decode /FlateDecode]
    Dct,             // JPEG from qpdf's own compressor
};

struct ImageRecipe {
    int width = 8;
    int height = 6;
    int bits = 8;
    std::string colorSpace = "/DeviceRGB";  // PDF text: a name or an array
    int components = 3;                     // samples per pixel (1 for Indexed)
    std::vector<uint8_t> samples;           // as stored; empty: gradient()
    Encoding encoding = Encoding::Flate;
    std::string extra;                      // more dictionary entries, PDF text
};

// Smooth ramps in every channel: width x height x components samples of
// bits (8 or 16, big-endian; 1 gives whole bytes of alternating bits).
std::vector<uint8_t> gradient(int width, int height, int components, int bits = 8);

// The data of a stream encoded as recipe says (for Dct: 8 bits, 1, 3 or 4
// components) and the /Filter and /DecodeParms that say so, as PDF text.
struct Encoded {
    std::string data;
    std::string filter;  // empty: none
    std::string decodeParms;
};
Encoded encode(const ImageRecipe& recipe, const std::vector<uint8_t>& samples);

std::string deflated(const std::string& bytes);  // Flate, as /FlateDecode undoes
std::string ascii85(const std::string& bytes);
std::string hexString(const std::string& bytes);  // <0a1b...>

struct WriteOptions {
    bool linearize = false;
    // AES-256 (R6) encryption with this user password (and the owner
    // password "owner"); encrypt makes an empty one encrypt too.
    std::string userPassword;
    bool encrypt = false;
};

// A document in the making: objects, images and pages.
class PdfBuilder {
public:
    PdfBuilder();
    QPDF& pdf() { return pdf_; }

    // An indirect object from PDF text.
    QPDFObjectHandle object(const std::string& text);
    // An indirect stream of data with the dictionary entries of dictionary
    // (PDF text of a dictionary; /Length is set by qpdf).
    QPDFObjectHandle stream(const std::string& data, const std::string& dictionary = "<< >>");
    QPDFObjectHandle image(const ImageRecipe& recipe);
    // A form XObject whose content draws the named XObjects.
    QPDFObjectHandle form(const std::vector<std::pair<std::string, QPDFObjectHandle>>& xobjects);
    // A page that draws the named XObjects, then runs extraContent.
    QPDFObjectHandle addPage(const std::vector<std::pair<std::string, QPDFObjectHandle>>& xobjects,
                             const std::string& extraContent = std::string());

    QByteArray write(const WriteOptions& options = WriteOptions());

private:
    QPDF pdf_;
};

// A written document opened again.
class PdfDocument {
public:
    // Fails the calling test when qpdf cannot read the bytes.
    explicit PdfDocument(const QByteArray& bytes, const std::string& password = std::string());
    QPDF& pdf() { return *pdf_; }
    bool ok() const { return ok_; }

    struct Image {
        std::string name;  // resource name
        QPDFObjGen id;
        QPDFObjectHandle object;  // while the document lives
        std::string filter;  // the first filter's name, or empty
        std::string colorSpace;  // a name, or the array's unparsed text
        std::string family;      // a name, or the array's first name
        int width = 0;
        int height = 0;
        int bits = 0;
        bool hasDecode = false;
        bool hasMetadata = false;
        bool hasDecodeParms = false;
        std::string samples;  // every filter undone
        std::string raw;      // as stored
    };
    // The images page `page` draws (through its forms too), in name order.
    std::vector<Image> images(int page = 0);
    int pageCount();

private:
    QByteArray bytes_;
    std::unique_ptr<QPDF> pdf_;
    bool ok_ = false;
};

std::vector<uint8_t> bytesOf(const std::string& data);

// A document of one page that draws one image, /Im0.
QByteArray oneImageDocument(const ImageRecipe& recipe);

}  // namespace pdftest
