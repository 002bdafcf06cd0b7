// Spot colours and the output intent: Separation colour spaces of the
// program's named colours rewritten with tint functions of the output
// space, checked by running the functions with a small evaluator of the
// PostScript calculator operators they use; and the one output intent.
#include "formats/pdf/conversion.h"

#include "color/standardspace.h"
#include "formats/pdf/exception.h"
#include "formats/pdf/spot.h"
#include "color/profiles.h"
#include "convert/queue.h"
#include "settings/profiles.h"

#include "engine.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <QFuture>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace apptest;
using namespace cms;
using namespace pdf;
using namespace pdftest;

namespace {

// Runs a calculator program of numbers, dup, exch, mul and sub inside one
// pair of braces on the stack [tint]; the stack it leaves. Fails the test
// (and gives nothing) on anything else.
std::vector<double> evaluate(const std::string& program, double tint)
{
    std::istringstream words(program);
    std::string word;
    std::vector<double> stack{tint};
    if (!(words >> word) || word != "{") {
        ADD_FAILURE() << "no opening brace: " << program;
        return {};
    }
    auto pop = [&](double& v) {
        if (stack.empty())
            return false;
        v = stack.back();
        stack.pop_back();
        return true;
    };
    bool closed = false;
    while (words >> word) {
        double a = 0, b = 0;
        if (word == "}") {
            closed = true;
            break;
        }
        if (word == "dup" && pop(a)) {
            stack.insert(stack.end(), {a, a});
        } else if (word == "exch" && pop(b) && pop(a)) {
            stack.insert(stack.end(), {b, a});
        } else if (word == "mul" && pop(b) && pop(a)) {
            stack.push_back(a * b);
        } else if (word == "sub" && pop(b) && pop(a)) {
            stack.push_back(a - b);
        } else {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            if (*end != '\0') {
                ADD_FAILURE() << "cannot run '" << word << "' in: " << program;
                return {};
            }
            stack.push_back(v);
        }
    }
    if (!closed || (words >> word)) {
        ADD_FAILURE() << "not one pair of braces: " << program;
        return {};
    }
    return stack;
}

// The program's named colours as the converter keys them.
struct NamedColor {
    std::string key;
    LabColor lab;
    std::string prefix;
    std::string suffix;
};
std::vector<NamedColor> namedColors()
{
    std::vector<NamedColor> colors;
    ProfilePtr named(openProfile(QStringLiteral("*named")));
    const auto* list =
        named ? static_cast<const NamedColorList*>(LoadTag(named.get(), TagSig::NamedColor2))
              : nullptr;
    EXPECT_NE(list, nullptr);
    for (uint32_t i = 0; i < CountNamedColors(list); ++i) {
        char name[NamedColorNameSize], prefix[NamedColorAffixSize], suffix[NamedColorAffixSize];
        uint16_t pcs[3];
        if (!GetNamedColor(list, i, name, prefix, suffix, pcs, nullptr))
            continue;
        NamedColor c;
        c.key = std::string("/") + (prefix[0] ? std::string(prefix) + " " : "") + name +
                (suffix[0] ? " " + std::string(suffix) : "");
        c.prefix = prefix;
        c.suffix = suffix;
        EncodedV2ToLab(&c.lab, pcs);
        colors.push_back(c);
    }
    return colors;
}

// A named colour converted as the converter converts it: Lab to the output
// profile, absolute colorimetric, unoptimised, in doubles; CMYK made 0..1.
std::vector<double> namedColorIn(const QString& output, const LabColor& lab)
{
    ProfilePtr lab4(BuildLabV4Profile(nullptr));
    SharedProfile out = openOutputProfileCached(output);
    const uint32_t outFormat = PixelFormatForProfile(out.get(), 8, 1);
    TransformPtr transform(NewTwoProfileTransform(lab4.get(), kLabDouble, out.get(), outFormat,
                                                  RenderingIntent::AbsoluteColorimetric,
                                                  TransformFlag::NoOptimization));
    EXPECT_NE(transform, nullptr);
    const double in[3] = {lab.L, lab.a, lab.b};
    double values[15] = {};
    if (transform)
        ApplyTransform(transform.get(), in, values, 1);
    const bool cmyk = GetProfileColorSpace(out.get()) == SpaceSig::Cmyk;
    std::vector<double> result;
    for (uint32_t i = 0; i < FormatChannels(outFormat); ++i)
        result.push_back(std::clamp(cmyk ? values[i] / 100 : values[i], 0.0, 1.0));
    return result;
}

// [/Separation name alternate tint], the tint a direct Type 2 function.
QPDFObjectHandle separation(const std::string& name, const std::string& alternate = "/DeviceCMYK")
{
    QPDFObjectHandle array = QPDFObjectHandle::parse(
        "[/Separation /X " + alternate +
        " << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0.5 0] /N 1 >>]");
    array.setArrayItem(1, QPDFObjectHandle::newName(name));
    return array;
}

// Adds colour spaces to a page's resources.
void addColorSpaces(QPDFObjectHandle page,
                    const std::vector<std::pair<std::string, QPDFObjectHandle>>& spaces)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    for (const auto& [key, space] : spaces)
        dictionary.replaceKey(key, space);
    resources.replaceKey("/ColorSpace", dictionary);
}

QPDFObjectHandle colorSpaceOf(QPDF& document, const std::string& key, int page = 0)
{
    QPDFObjectHandle pages = document.getRoot().getKey("/Pages").getKey("/Kids");
    return pages.getArrayItem(page).getKey("/Resources").getKey("/ColorSpace").getKey(key);
}

class PdfSpotColors : public PdfConversionTest {
protected:
    // Checks that array was rewritten for output (its device space and a
    // Type 4 function that gives no ink at tint 0 and the named colour at 1).
    void expectRewritten(QPDFObjectHandle array, const std::string& name, const QString& output,
                         const LabColor& lab)
    {
        ASSERT_TRUE(array.isArray());
        ASSERT_EQ(array.getArrayNItems(), 4);
        EXPECT_TRUE(array.getArrayItem(0).isNameAndEquals("/Separation"));
        EXPECT_TRUE(array.getArrayItem(1).isNameAndEquals(name));
        const std::vector<double> color = namedColorIn(output, lab);
        const size_t channels = color.size();
        const char* device = channels == 4 ? "/DeviceCMYK" : channels == 3 ? "/DeviceRGB"
                                                                           : "/DeviceGray";
        EXPECT_TRUE(array.getArrayItem(2).isNameAndEquals(device)) << array.unparse();
        QPDFObjectHandle function = array.getArrayItem(3);
        ASSERT_TRUE(function.isStream());
        QPDFObjectHandle dictionary = function.getDict();
        EXPECT_EQ(dictionary.getKey("/FunctionType").getIntValue(), 4);
        EXPECT_EQ(dictionary.getKey("/Domain").unparse(), "[ 0 1 ]");
        std::string range = "[";
        for (size_t i = 0; i < channels; ++i)
            range += " 0 1";
        EXPECT_EQ(dictionary.getKey("/Range").unparse(), range + " ]");

        std::shared_ptr<Buffer> data = function.getStreamData(qpdf_dl_all);
        const std::string program(reinterpret_cast<const char*>(data->getBuffer()),
                                  data->getSize());
        const std::vector<double> none = evaluate(program, 0);
        const std::vector<double> full = evaluate(program, 1);
        ASSERT_EQ(none.size(), channels) << program;
        ASSERT_EQ(full.size(), channels) << program;
        for (size_t i = 0; i < channels; ++i) {
            // No ink: white paper, which is 0 for CMYK and 1 for RGB and gray.
            EXPECT_EQ(none[i], channels == 4 ? 0.0 : 1.0) << program;
            // Six decimals are printed.
            EXPECT_NEAR(full[i], color[i], 1e-6) << program;
        }
    }
};

// The printed programs: six decimals whatever the locale, RGB and gray as
// 1 - t x (1 - c), CMYK as t x c, factors held to 0..1.
TEST(PdfTintProgram, PrintsItsFactors)
{
    const double rgb[] = {1, 0.5, 0.25};
    EXPECT_EQ(tintProgram(SpaceSig::Rgb, rgb),
              "{  dup 0.000000 mul 1 exch sub\n"
              "exch dup 0.500000 mul 1 exch sub exch 0.750000 mul 1 exch sub\n}");
    const double gray[] = {0.3};
    EXPECT_EQ(tintProgram(SpaceSig::Gray, gray), "{  0.700000 mul 1 exch sub\n}");
    const double cmyk[] = {10, 125, NAN, -0.0};
    EXPECT_EQ(tintProgram(SpaceSig::Cmyk, cmyk),
              "{  dup 0.100000 mul\nexch dup 1.000000 mul exch dup 0.000000 mul exch 0.000000 "
              "mul\n}");
    const double outOfGamut[] = {1.2, -0.1, 0.5};
    const std::vector<double> at = evaluate(tintProgram(SpaceSig::Rgb, outOfGamut), 1);
    EXPECT_EQ(at, (std::vector<double>{1.0, 0.0, 0.5}));
    EXPECT_THROW(tintProgram(SpaceSig::Lab, rgb), Exception);
}

// The named colours are keyed "/" prefix " " name " " suffix, the blanks
// only where an affix is there; a later colour of one key wins.
TEST(PdfNamedColors, KeysOfPrefixNameAndSuffix)
{
    ensureColorEngine();
    struct Entry {
        const char* prefix;
        const char* suffix;
        const char* name;
        uint16_t l;
    };
    const Entry entries[] = {
        {"PANTONE", "C", "100", 1000}, {"PANTONE", "", "200", 2000}, {"", "C", "300", 3000},
        {"", "", "400", 4000},         {"", "", "400", 5000},
    };
    SharedProfile output = openOutputProfileCached(QStringLiteral("*srgb"));
    NamedColorMapper mapper(output.get());
    std::map<std::string, double> found;
    for (const Entry& e : entries) {
        ProfilePtr profile(NewProfileHandle(nullptr));
        SetProfileDeviceClass(profile.get(), ProfileClass::NamedColor);
        NamedColorList* list = NewNamedColorList(nullptr, 2, 0, e.prefix, e.suffix);
        const uint16_t pcs[3] = {e.l, 0x8000, 0x8000};
        ASSERT_TRUE(AddNamedColor(list, e.name, pcs, nullptr));
        ASSERT_TRUE(AddNamedColor(list, e.name, pcs, nullptr));
        ASSERT_TRUE(StoreTag(profile.get(), TagSig::NamedColor2, list));
        DestroyNamedColorList(list);
        loadNamedColors(mapper, profile.get());
        ASSERT_EQ(mapper.names.size(), 1u);
        found[mapper.names.begin()->first] = mapper.names.begin()->second.L;
    }
    EXPECT_EQ(found.size(), 4u);
    EXPECT_NEAR(found["/PANTONE 100 C"], 1000 / 652.8, 1e-9);
    EXPECT_NEAR(found["/PANTONE 200"], 2000 / 652.8, 1e-9);
    EXPECT_NEAR(found["/300 C"], 3000 / 652.8, 1e-9);
    EXPECT_NEAR(found["/400"], 5000 / 652.8, 1e-9);

    // A profile without a list, or none, leaves no names.
    ProfilePtr empty(openProfile(QStringLiteral("*srgb")));
    loadNamedColors(mapper, empty.get());
    EXPECT_TRUE(mapper.names.empty());
    loadNamedColors(mapper, nullptr);
    EXPECT_TRUE(mapper.names.empty());
}

// Separation arrays are found where they are stored directly, not only as
// objects of their own; /All and /Black alone are no spot colours, nor is
// an array of another shape.
TEST(PdfSpotColorSearch, FindsDirectAndIndirectArrays)
{
    const std::string named = "/VARNELO 100 C";
    struct Case {
        const char* name;
        std::function<void(PdfBuilder&, QPDFObjectHandle page)> add;
        bool found;
    };
    const Case cases[] = {
        {"none", [](PdfBuilder&, QPDFObjectHandle) {}, false},
        {"all and black",
         [](PdfBuilder&, QPDFObjectHandle page) {
             addColorSpaces(page, {{"/A", separation("/All")}, {"/B", separation("/Black")}});
         },
         false},
        {"three elements",
         [&](PdfBuilder&, QPDFObjectHandle page) {
             QPDFObjectHandle array = separation(named);
             array.eraseItem(3);
             addColorSpaces(page, {{"/A", array}});
         },
         false},
        {"direct in a page",
         [&](PdfBuilder&, QPDFObjectHandle page) {
             addColorSpaces(page, {{"/A", separation(named)}});
         },
         true},
        {"indirect",
         [&](PdfBuilder& b, QPDFObjectHandle page) {
             addColorSpaces(page, {{"/A", b.pdf().makeIndirectObject(separation(named))}});
         },
         true},
        {"inside an Indexed space",
         [&](PdfBuilder&, QPDFObjectHandle page) {
             QPDFObjectHandle indexed = QPDFObjectHandle::parse("[/Indexed /X 1 <0000>]");
             indexed.setArrayItem(1, separation(named));
             addColorSpaces(page, {{"/A", indexed}});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder b;
        QPDFObjectHandle page = b.addPage({});
        c.add(b, page);
        EXPECT_EQ(hasSpotColors(b.pdf()), c.found);
    }
}

// A known spot colour is rewritten wherever it is stored: directly in a
// page's or a form's colour spaces, as an object of its own, as an image's
// colour space, once per array when it is there twice; for each output
// space its device space and a function that gives no ink at tint 0 and the
// converted named colour at tint 1.
TEST_F(PdfSpotColors, AKnownSpotColourIsRewrittenWhereverItIsStored)
{
    const std::vector<NamedColor> colors = namedColors();
    ASSERT_GE(colors.size(), 3u);
    EXPECT_FALSE(colors[0].prefix.empty());
    EXPECT_FALSE(colors[0].suffix.empty());
    const NamedColor& first = colors[0];
    const NamedColor& second = colors[colors.size() / 2];

    for (const char* output : {"*swop", "*srgb", "*gray22"}) {
        SCOPED_TRACE(output);
        set("icc/output_prf", QString::fromLatin1(output));
        PdfBuilder b;
        ImageRecipe recipe;
        recipe.components = 1;
        QPDFObjectHandle image = b.image(recipe);
        image.getDict().replaceKey("/ColorSpace", separation(second.key));
        QPDFObjectHandle form = b.form({});
        form.getDict().getKey("/Resources").replaceKey(
            "/ColorSpace", QPDFObjectHandle::parse("<< >>"));
        form.getDict().getKey("/Resources").getKey("/ColorSpace").replaceKey(
            "/F0", separation(first.key));
        QPDFObjectHandle page = b.addPage({{"/Im0", image}, {"/Fm0", form}});
        addColorSpaces(page, {{"/CS0", separation(first.key)},
                              {"/CS1", b.pdf().makeIndirectObject(separation(first.key))},
                              {"/CS2", separation(second.key, "/DeviceRGB")}});
        ASSERT_DONE(convert(b.write()));

        PdfDocument out(outputBytes());
        const QString name = QString::fromLatin1(output);
        expectRewritten(colorSpaceOf(out.pdf(), "/CS0"), first.key, name, first.lab);
        expectRewritten(colorSpaceOf(out.pdf(), "/CS1"), first.key, name, first.lab);
        expectRewritten(colorSpaceOf(out.pdf(), "/CS2"), second.key, name, second.lab);
        auto images = out.images();
        ASSERT_EQ(images.size(), 1u);
        // A Separation image keeps its samples and its space, rewritten.
        expectRewritten(images[0].object.getDict().getKey("/ColorSpace"), second.key, name,
                        second.lab);
        QPDFObjectHandle pageForm = out.pdf()
                                        .getRoot()
                                        .getKey("/Pages")
                                        .getKey("/Kids")
                                        .getArrayItem(0)
                                        .getKey("/Resources")
                                        .getKey("/XObject")
                                        .getKey("/Fm0");
        expectRewritten(pageForm.getDict().getKey("/Resources").getKey("/ColorSpace").getKey("/F0"),
                        first.key, name, first.lab);
    }
}

// An inline image of a spot colour becomes an image XObject first, and its
// colour space is rewritten like the others.
TEST_F(PdfSpotColors, InlineImagesOfASpotColourAreRewrittenToo)
{
    const NamedColor color = namedColors()[5];
    std::string spelt;
    for (char ch : color.key)
        spelt += ch == ' ' ? std::string("#20") : std::string(1, ch);
    set("icc/output_prf", QStringLiteral("*srgb"));
    PdfBuilder b;
    b.addPage({}, "q 10 0 0 10 0 0 cm BI /W 2 /H 1 /BPC 8 /CS [/Separation " + spelt +
                      " /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                      "/C1 [0 1 0 0] /N 1 >>] /F /AHx ID 00ff> EI Q\n");
    ASSERT_DONE(convert(b.write()));
    PdfDocument out(outputBytes());
    auto images = out.images();
    ASSERT_EQ(images.size(), 1u);
    expectRewritten(images[0].object.getDict().getKey("/ColorSpace"), color.key,
                    QStringLiteral("*srgb"), color.lab);
}

// Separations the list lacks, /All, /Black and /None, and arrays of another
// shape are written as they were.
TEST_F(PdfSpotColors, OtherSeparationsStayAsTheyWere)
{
    const std::vector<NamedColor> colors = namedColors();
    ASSERT_FALSE(colors.empty());
    const std::string known = colors[0].key;
    std::string lower = known;
    for (char& ch : lower)
        ch = char(std::tolower(uint8_t(ch)));

    std::vector<std::pair<std::string, QPDFObjectHandle>> spaces = {
        {"/Unknown", separation("/NOT A LISTED COLOUR")},
        {"/Case", separation(lower)},
        {"/All", separation("/All")},
        {"/Black", separation("/Black")},
        {"/None", separation("/None")},
    };
    QPDFObjectHandle three = separation(known);
    three.eraseItem(3);
    spaces.push_back({"/Three", three});
    QPDFObjectHandle five = separation(known);
    five.appendItem(QPDFObjectHandle::newInteger(5));
    spaces.push_back({"/Five", five});
    QPDFObjectHandle number = separation(known);
    number.setArrayItem(1, QPDFObjectHandle::newInteger(100));
    spaces.push_back({"/Number", number});
    QPDFObjectHandle noFunction = separation(known);
    noFunction.setArrayItem(3, QPDFObjectHandle::newName("/Identity"));
    spaces.push_back({"/NoFunction", noFunction});

    set("icc/output_prf", QStringLiteral("*swop"));
    PdfBuilder b;
    QPDFObjectHandle page = b.addPage({});
    addColorSpaces(page, spaces);
    ASSERT_DONE(convert(b.write()));
    PdfDocument out(outputBytes());
    for (auto& [key, space] : spaces) {
        SCOPED_TRACE(key);
        EXPECT_EQ(colorSpaceOf(out.pdf(), key).unparse(), space.unparse());
    }
}

// An output space that spot colours cannot be given in fails the job, and
// only when a known spot colour is there.
TEST_F(PdfSpotColors, LabOutputFailsOnAKnownSpotColour)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    set("dont_embed", true);
    PdfBuilder b;
    QPDFObjectHandle page = b.addPage({});
    addColorSpaces(page, {{"/CS0", separation(namedColors()[0].key)}});
    auto job = convert(b.write());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(),
              QStringLiteral("Unsupported format variant 'Spot color cannot be specified in "
                             "current device space'"));
    EXPECT_FALSE(outputExists());

    PdfBuilder unknown;
    page = unknown.addPage({});
    addColorSpaces(page, {{"/CS0", separation("/Unknown")}});
    EXPECT_DONE(convert(unknown.write(), QStringLiteral("unknown")));
}

// A document whose only Separations are /All and /Black builds no mapper:
// with an output that no spot-colour transform can be made to (a list of
// named colours), it converts, while a known spot colour fails the job.
TEST_F(PdfSpotColors, OnlyAllAndBlackBuildNoMapper)
{
    set("icc/output_prf", QStringLiteral("*named"));
    set("dont_embed", true);
    PdfBuilder b;
    QPDFObjectHandle page = b.addPage({});
    addColorSpaces(page, {{"/A", separation("/All")}, {"/B", separation("/Black")}});
    const QByteArray source = b.write();
    ASSERT_DONE(convert(source));
    PdfDocument out(outputBytes());
    EXPECT_EQ(colorSpaceOf(out.pdf(), "/A").unparse(), separation("/All").unparse());

    PdfBuilder known;
    page = known.addPage({});
    addColorSpaces(page, {{"/A", separation("/All")}, {"/K", separation(namedColors()[0].key)}});
    auto job = convert(known.write(), QStringLiteral("known"));
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't create color transform"));
}

// The output profile is the document's one output intent, whatever the
// source had: a PDF/X intent whose profile stream has the channel count and
// alternate space of the output, described by the profile's description.
TEST_F(PdfSpotColors, TheOutputProfileIsTheOneOutputIntent)
{
    const struct {
        const char* output;
        int channels;
        const char* alternate;
    } outputs[] = {
        {"*swop", 4, "/DeviceCMYK"}, {"*srgb", 3, "/DeviceRGB"}, {"*gray22", 1, "/DeviceGray"}};
    for (const auto& o : outputs) {
        for (int before = 0; before <= 2; ++before) {
            SCOPED_TRACE(testing::Message() << o.output << ", intents before: " << before);
            set("icc/output_prf", QString::fromLatin1(o.output));
            PdfBuilder b;
            b.addPage({});
            if (before > 0) {
                QPDFObjectHandle intents = QPDFObjectHandle::newArray();
                for (int i = 0; i < before; ++i)
                    intents.appendItem(QPDFObjectHandle::parse(
                        "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Old) >>"));
                b.pdf().getRoot().replaceKey("/OutputIntents", intents);
            }
            ASSERT_DONE(convert(b.write()));
            PdfDocument out(outputBytes());
            QPDFObjectHandle intents = out.pdf().getRoot().getKey("/OutputIntents");
            ASSERT_TRUE(intents.isArray());
            ASSERT_EQ(intents.getArrayNItems(), 1);
            QPDFObjectHandle intent = intents.getArrayItem(0);
            EXPECT_TRUE(intent.getKey("/Type").isNameAndEquals("/OutputIntent"));
            EXPECT_TRUE(intent.getKey("/S").isNameAndEquals("/GTS_PDFX"));
            EXPECT_EQ(intent.getKey("/RegistryName").getUTF8Value(), "http://www.color.org");

            QPDFObjectHandle stream = intent.getKey("/DestOutputProfile");
            ASSERT_TRUE(stream.isStream());
            EXPECT_EQ(stream.getDict().getKey("/N").getIntValue(), o.channels);
            EXPECT_TRUE(stream.getDict().getKey("/Alternate").isNameAndEquals(o.alternate));
            std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
            int kind = 0;
            QString description;
            ASSERT_TRUE(profileKindAndDescriptionFromBytes(data->getBuffer(),
                                                           qint64(data->getSize()), kind,
                                                           description));
            EXPECT_FALSE(description.isEmpty());
            EXPECT_EQ(QString::fromStdString(intent.getKey("/Info").getUTF8Value()), description);
            EXPECT_EQ(QString::fromStdString(
                          intent.getKey("/OutputConditionIdentifier").getUTF8Value()),
                      description);
        }
    }
}

// Lab output has no profile to embed: the job fails, unless embedding is
// off.
TEST_F(PdfSpotColors, LabOutputHasNoIntentToEmbed)
{
    set("icc/output_prf", QStringLiteral("*lab"));
    PdfBuilder b;
    b.addPage({});
    auto job = convert(b.write());
    EXPECT_EQ(job->status(), JobStatus::Failed);
    EXPECT_EQ(job->message(), QStringLiteral("Couldn't embed ICC profile 'Coundn't embed profile'"));
    EXPECT_FALSE(outputExists());
}

// Documents converted at once on the pool, as a dropped folder is: each
// job has its own documents and files, the spot-colour transforms are made
// in the global context beside the image transforms of the others, and
// every output is the same as the first.
TEST_F(PdfSpotColors, DocumentsConvertAtOnceOnThePool)
{
    set("icc/output_prf", QStringLiteral("*swop"));
    const std::string known = namedColors()[7].key;
    PdfBuilder b;
    ImageRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    QPDFObjectHandle page = b.addPage({{"/Im0", b.image(recipe)}});
    addColorSpaces(page, {{"/CS0", separation(known)}});
    const QByteArray source = b.write();

    constexpr int kJobs = 8;
    std::vector<std::shared_ptr<TransformJobState>> jobs;
    std::vector<QFuture<void>> tasks;
    for (int i = 0; i < kJobs; ++i) {
        const QString name = QStringLiteral("doc%1").arg(i);
        writeFile(sourcePath(name), source);
        jobs.push_back(model.addJob(sourcePath(name), outputPath(name), false));
        tasks.push_back(queueJob(QThreadPool::globalInstance(), jobs.back(), settings.get()));
    }
    for (QFuture<void>& task : tasks)
        task.waitForFinished();

    std::string samples, program;
    for (int i = 0; i < kJobs; ++i) {
        SCOPED_TRACE(i);
        ASSERT_DONE(jobs[size_t(i)]);
        PdfDocument out(outputBytes(QStringLiteral("doc%1").arg(i)));
        const auto images = out.images();
        ASSERT_EQ(images.size(), 1u);
        std::shared_ptr<Buffer> data =
            colorSpaceOf(out.pdf(), "/CS0").getArrayItem(3).getStreamData(qpdf_dl_all);
        const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        if (i == 0) {
            samples = images[0].samples;
            program = text;
            EXPECT_EQ(images[0].colorSpace, "/DeviceCMYK");
        }
        EXPECT_EQ(images[0].samples, samples);
        EXPECT_EQ(text, program);
    }
}

}  // namespace
