// The seeds of the "pdf" fuzz target (tests/fuzz/corpus/pdf/), made by the
// PDF converter's fixture generators: one small document per road the
// converter takes (image colour spaces, depths, filters, decode arrays and
// masks, inline and shared images, spot colours stored directly and as
// objects, output intents, encryption, linearisation) and the damaged ones
// its tests use. libFuzzer sees coverage only in the project's code, so the
// seeds are what carries the search into qpdf's parser and decoders.
//
// The test checks that every seed is small and committed, and that the
// folder holds nothing else. Run with PALAVEX_WRITE_FUZZ_SEEDS=1 it writes
// them into the source tree first:
//   PALAVEX_WRITE_FUZZ_SEEDS=1 build/tests/app/app_tests --gtest_filter='PdfFuzzSeeds.*'
#include "formats/pdf/fixtures.h"
#include "support.h"

#include "color/profiles.h"

#include "engine.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace pdftest;

// Larger seeds slow every execution down and pass the target's -max_len.
constexpr qsizetype kLargestSeed = 6144;

// A key of the "*named" list, spelt as the converter keys it.
std::string namedColorant(int index)
{
    std::string key;
    cms::ProfileHandle* named = openProfile(QStringLiteral("*named"));
    const auto* list = named ? static_cast<const cms::NamedColorList*>(
                                   cms::LoadTag(named, cms::TagSig::NamedColor2))
                             : nullptr;
    char name[cms::NamedColorNameSize], prefix[cms::NamedColorAffixSize],
        suffix[cms::NamedColorAffixSize];
    if (cms::GetNamedColor(list, uint32_t(index), name, prefix, suffix, nullptr, nullptr))
        key = std::string("/") + (prefix[0] ? std::string(prefix) + " " : "") + name +
              (suffix[0] ? " " + std::string(suffix) : "");
    cms::CloseProfileHandle(named);
    EXPECT_FALSE(key.empty());
    return key;
}

QPDFObjectHandle separation(const std::string& name)
{
    QPDFObjectHandle array = QPDFObjectHandle::parse(
        "[/Separation /X /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
        "/C1 [0 1 0.5 0] /N 1 >>]");
    array.setArrayItem(1, QPDFObjectHandle::newName(name));
    return array;
}

ImageRecipe tiny()
{
    ImageRecipe recipe;
    recipe.width = 6;
    recipe.height = 4;
    return recipe;
}

std::vector<std::pair<std::string, QByteArray>> pdfSeeds()
{
    std::vector<std::pair<std::string, QByteArray>> seeds;
    auto add = [&seeds](const char* name, const QByteArray& bytes) {
        seeds.emplace_back(name, bytes);
    };
    auto image = [&](const char* name, auto change) {
        ImageRecipe recipe = tiny();
        change(recipe);
        add(name, oneImageDocument(recipe));
    };

    image("rgb-flate.pdf", [](ImageRecipe&) {});
    image("rgb-raw.pdf", [](ImageRecipe& r) { r.encoding = Encoding::Raw; });
    image("rgb-predictor.pdf", [](ImageRecipe& r) { r.encoding = Encoding::FlatePredictor; });
    image("rgb-ascii85-flate.pdf", [](ImageRecipe& r) { r.encoding = Encoding::Ascii85Flate; });
    image("rgb-jpeg.pdf", [](ImageRecipe& r) {
        r.width = r.height = 8;
        r.encoding = Encoding::Dct;
    });
    image("cmyk-jpeg-inverted.pdf", [](ImageRecipe& r) {
        r.width = r.height = 8;
        r.components = 4;
        r.colorSpace = "/DeviceCMYK";
        r.encoding = Encoding::Dct;
        r.extra = "/Decode [1 0 1 0 1 0 1 0]";
    });
    image("gray16.pdf", [](ImageRecipe& r) {
        r.components = 1;
        r.bits = 16;
        r.colorSpace = "/DeviceGray";
    });
    image("rgb16.pdf", [](ImageRecipe& r) { r.bits = 16; });
    image("indexed.pdf", [](ImageRecipe& r) {
        r.components = 1;
        r.colorSpace = "[/Indexed /DeviceRGB 3 <ff0000 00ff00 0000ff 808080>]";
        r.samples = std::vector<uint8_t>{0, 1, 2, 3, 4, 200, 1, 2, 0, 1, 2, 3,
                                         3, 2, 1, 0, 1, 2, 3, 0, 1, 2, 3, 9};
    });
    image("lab-range.pdf", [](ImageRecipe& r) {
        r.colorSpace = "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-60 60 -30 90] >>]";
    });
    image("lab-engine.pdf", [](ImageRecipe& r) {
        r.bits = 16;
        r.colorSpace = "[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-128 127 -128 127] >>]";
    });
    image("colour-key-mask.pdf", [](ImageRecipe& r) { r.extra = "/Mask [0 40 0 40 0 40]"; });
    image("one-bit.pdf", [](ImageRecipe& r) {
        r.bits = 1;
        r.components = 1;
        r.colorSpace = "/DeviceGray";
        r.encoding = Encoding::FlatePredictor;
    });
    image("image-mask.pdf", [](ImageRecipe& r) {
        r.bits = 1;
        r.components = 1;
        r.colorSpace.clear();
        r.extra = "/ImageMask true";
    });
    image("separation-image.pdf", [](ImageRecipe& r) {
        r.components = 1;
        r.colorSpace = separation(namedColorant(3)).unparse();
    });
    image("short-data.pdf", [](ImageRecipe& r) {
        r.samples = gradient(r.width, r.height, 3);
        r.samples.resize(r.samples.size() / 2);
    });

    {
        PdfBuilder b;
        cms::ProfileHandle* gray = createGrayProfile(2.2);
        uint32_t size = 0;
        std::string bytes;
        if (cms::SerializeProfileToMemory(gray, nullptr, &size)) {
            bytes.resize(size);
            cms::SerializeProfileToMemory(gray, bytes.data(), &size);
        }
        cms::CloseProfileHandle(gray);
        ImageRecipe recipe = tiny();
        recipe.components = 1;
        recipe.colorSpace = "[/ICCBased " +
                            b.stream(deflated(bytes), "<< /N 1 /Filter /FlateDecode >>").unparse() +
                            "]";
        b.addPage({{"/Im0", b.image(recipe)}});
        add("icc-gray.pdf", b.write());
    }
    {
        // One image on two pages, two images under one name in two forms.
        PdfBuilder b;
        QPDFObjectHandle shared = b.image(tiny());
        ImageRecipe gray = tiny();
        gray.components = 1;
        gray.colorSpace = "/DeviceGray";
        b.addPage({{"/Im0", shared}, {"/Fm0", b.form({{"/Im1", shared}})},
                   {"/Fm1", b.form({{"/Im1", b.image(gray)}})}});
        b.addPage({{"/Im0", shared}});
        add("shared-images.pdf", b.write());
    }
    {
        PdfBuilder b;
        b.addPage({}, "q 10 0 0 10 0 0 cm BI /W 2 /H 2 /BPC 8 /CS /RGB /F /AHx ID "
                      "ff000000ff000000ffffffff> EI Q\n");
        add("inline-image.pdf", b.write());
    }
    {
        // Spot colours: known ones stored directly and as objects, /All,
        // /Black, an unknown one and damaged arrays; two output intents and
        // the document information.
        PdfBuilder b;
        QPDFObjectHandle page = b.addPage({{"/Im0", b.image(tiny())}});
        QPDFObjectHandle spaces = QPDFObjectHandle::newDictionary();
        spaces.replaceKey("/CS0", separation(namedColorant(0)));
        spaces.replaceKey("/CS1", b.pdf().makeIndirectObject(separation(namedColorant(1))));
        spaces.replaceKey("/CS2", separation("/All"));
        spaces.replaceKey("/CS3", separation("/Unlisted"));
        QPDFObjectHandle three = separation(namedColorant(2));
        three.eraseItem(3);
        spaces.replaceKey("/CS4", three);
        page.getKey("/Resources").replaceKey("/ColorSpace", spaces);
        b.pdf().getRoot().replaceKey(
            "/OutputIntents",
            QPDFObjectHandle::parse("[<< /Type /OutputIntent /S /GTS_PDFX "
                                    "/OutputConditionIdentifier (One) >> << /Type /OutputIntent "
                                    "/S /GTS_PDFA1 /OutputConditionIdentifier (Two) >>]"));
        b.pdf().getTrailer().replaceKey("/Info", b.object("<< /Title (Spots) >>"));
        add("spot-colours.pdf", b.write());
    }
    {
        PdfBuilder b;
        b.addPage({{"/Im0", b.image(tiny())}});
        WriteOptions linear;
        linear.linearize = true;
        add("linearised.pdf", b.write(linear));
    }
    {
        // Encrypted with an empty user password: it opens without one.
        PdfBuilder b;
        b.addPage({{"/Im0", b.image(tiny())}});
        WriteOptions options;
        options.encrypt = true;
        add("encrypted-open.pdf", b.write(options));
    }

    // Damage: a cut cross-reference table, a lying /Length, a huge width.
    const QByteArray whole = oneImageDocument([] {
        ImageRecipe r = tiny();
        r.encoding = Encoding::Raw;
        return r;
    }());
    add("cut-xref.pdf", whole.left(whole.lastIndexOf("\nxref") + 12));
    QByteArray lying = whole;
    lying.replace("/Length 72", "/Length 9");
    add("lying-length.pdf", lying);
    {
        PdfBuilder b;
        QPDFObjectHandle wide = b.image(tiny());
        wide.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(int64_t(1) << 31));
        b.addPage({{"/Im0", wide}});
        add("huge-width.pdf", b.write());
    }

    // Hostile documents: an image behind a chain of three filters, sizes
    // whose product passes 32 bits, Flate data cut short, profiles damaged,
    // of the wrong space or declaring a huge size, a cross-reference section
    // that names itself as the previous one, and an object stream that
    // extends itself.
    const std::string raw(reinterpret_cast<const char*>(gradient(6, 4, 3).data()), 6 * 4 * 3);
    auto imageStream = [](PdfBuilder& b, const std::string& data, const std::string& entries) {
        return b.stream(data, "<< /Type /XObject /Subtype /Image /Width 6 /Height 4 "
                              "/BitsPerComponent 8 " + entries + " >>");
    };
    {
        PdfBuilder b;
        const std::string hex = hexString(ascii85(deflated(raw)));
        b.addPage({{"/Im0", imageStream(b, hex.substr(1),
                                        "/ColorSpace /DeviceRGB /Filter [/ASCIIHexDecode "
                                        "/ASCII85Decode /FlateDecode]")}});
        add("hostile-filter-chain.pdf", b.write());
    }
    {
        PdfBuilder b;
        QPDFObjectHandle image = b.image(tiny());
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(65536));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(65537));
        b.addPage({{"/Im0", image}});
        add("hostile-size-product-over-32-bits.pdf", b.write());
    }
    {
        PdfBuilder b;
        const std::string flate = deflated(raw);
        b.addPage({{"/Im0", imageStream(b, flate.substr(0, flate.size() / 2),
                                        "/ColorSpace /DeviceRGB /Filter /FlateDecode")}});
        add("hostile-flate-cut.pdf", b.write());
    }
    {
        auto serialised = [](cms::ProfileHandle* profile) {
            std::string bytes;
            uint32_t size = 0;
            if (profile && cms::SerializeProfileToMemory(profile, nullptr, &size)) {
                bytes.resize(size);
                cms::SerializeProfileToMemory(profile, bytes.data(), &size);
            }
            cms::CloseProfileHandle(profile);
            EXPECT_FALSE(bytes.empty());
            return bytes;
        };
        const std::string srgb = serialised(cms::BuildSrgbProfile());
        std::string huge = srgb.substr(0, 132);
        huge.replace(0, 4, "\x7F\xFF\xFF\xFF");
        const std::pair<const char*, std::string> profiles[] = {
            {"hostile-icc-cut-in-half.pdf", srgb.substr(0, srgb.size() / 2)},
            {"hostile-icc-declares-2-gib.pdf", huge},
            {"hostile-icc-gray-as-rgb.pdf", serialised(createGrayProfile(2.2))},
        };
        for (const auto& [name, icc] : profiles) {
            PdfBuilder b;
            const std::string space =
                "[/ICCBased " +
                b.stream(deflated(icc), "<< /N 3 /Filter /FlateDecode >>").unparse() + "]";
            b.addPage({{"/Im0", imageStream(b, raw, "/ColorSpace " + space)}});
            add(name, b.write());
        }
    }
    {
        // An update whose /Prev is its own cross-reference section.
        const std::string text = whole.toStdString();
        const size_t root = text.rfind("/Root ");
        const size_t rootEnd = text.find(" R", root);
        const std::string start = std::to_string(text.size());
        add("hostile-xref-prev-loop.pdf",
            whole + QByteArray::fromStdString(
                        "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 9 " +
                        text.substr(root, rootEnd + 2 - root) + " /Prev " + start +
                        " >>\nstartxref\n" + start + "\n%%EOF\n"));
    }
    {
        PdfBuilder b;
        b.addPage({{"/Im0", b.image(tiny())}});
        QPDFWriter writer(b.pdf());
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setStaticID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        std::string text(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        const size_t stream = text.find("/Type /ObjStm");
        const size_t header = text.rfind(" 0 obj", stream);
        const size_t number = text.rfind('\n', header) + 1;
        EXPECT_NE(stream, std::string::npos);
        if (stream != std::string::npos)
            text.insert(stream + 13,
                        " /Extends " + text.substr(number, header - number) + " 0 R");
        add("hostile-object-stream-extends-itself.pdf", QByteArray::fromStdString(text));
    }
    return seeds;
}

TEST(PdfFuzzSeeds, AreSmallCommittedAndAlone)
{
    apptest::checkFuzzSeeds(QStringLiteral(PALAVEX_FUZZ_DIR "/corpus/pdf"), pdfSeeds(),
                            kLargestSeed);
}

}  // namespace
