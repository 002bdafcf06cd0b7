// The format pages of the options dialog and the boxes they are built
// from: the texts and values of their controls, the choices line, loading
// and saving each page's keys with the types the converters read, and the
// quality box's three controls that must always agree.
#include "uisupport.h"

#include "settings/scramble.h"
#include "settings/settings.h"
#include "ui/options/boxes.h"
#include "ui/options/exrtab.h"
#include "ui/options/jpegtab.h"
#include "ui/options/pdftab.h"
#include "ui/options/pngtab.h"
#include "ui/options/tifftab.h"
#include "ui/options/webptab.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Stands in for the dialog: the pages send their hint requests here.
class HintReceiver : public QWidget {
    Q_OBJECT

public:
    // Tests set this back to 0 or compare it before and after a click, so requests made while a
    // page is built or loaded do not count.
    int hints = 0;

public slots:
    // The pages are handed a plain QWidget pointer, so this has to remain a slot called hint
    // without parameters for them to reach it.
    void hint() { ++hints; }
};

namespace {

using apptest::TempSettings;

const QString kKeep = QStringLiteral("Don't change the bits per pixel.");

// The page's help label: the one whose text starts with the heading.
QLabel* helpLabel(QWidget* page)
{
    // Returns the first match, or null when no label starts with the heading.
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text().startsWith(QLatin1String("<h3>")))
            return label;
    return nullptr;
}

QString choicesLine(const QString& summary)
{
    // The closing tag is part of the line, so an endsWith() check on it also proves that nothing
    // follows the summary.
    return QStringLiteral("<p>") + QStringLiteral("Your choices") + QStringLiteral(": ") + summary +
           QStringLiteral("</p>");
}

// Matches the whole text exactly. Pass the narrowest parent that will do, since the first match
// below it is returned.
QRadioButton* buttonNamed(QWidget* parent, const QString& text)
{
    for (QRadioButton* button : parent->findChildren<QRadioButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

struct PageCase {
    const char* name;
    // Returns a new page that the caller owns. The tests keep it in a local unique_ptr, so it is
    // gone before the fixture's dialog is destroyed.
    std::function<AbstractTab*(QWidget*)> make;
    QString summaryAtDefaults;
    // Each key with a value unlike its factory default, in the page's order.
    QList<QPair<QString, QVariant>> changed;
    // The choices line expected once the values above are loaded. It need not mention every key:
    // the PDF password and the unhandled setting, for instance, do not appear in it.
    QString summaryChanged;
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

class FormatPage : public testing::TestWithParam<PageCase> {
protected:
    // Runs before each parameterised test on a new fixture, so a value written by one test does
    // not reach the next.
    void SetUp() override { resetToDefaults(store.get(), QStringLiteral("/profiles")); }
    TempSettings store;
    HintReceiver dialog;
};

TEST_P(FormatPage, ShowsTheFactoryDefaultsInItsChoicesLine)
{
    std::unique_ptr<AbstractTab> page(GetParam().make(&dialog));
    page->loadSettings(store.get());
    // Comes after loadSettings(), so the line describes the controls as they were just loaded.
    page->updateSummary(store.get());
    QLabel* label = helpLabel(page.get());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().endsWith(choicesLine(GetParam().summaryAtDefaults)))
        << label->text().toStdString();
    // One choices line, after the help text's paragraph.
    EXPECT_EQ(label->text().count(QStringLiteral("Your choices")), 1);
}

TEST_P(FormatPage, LoadsAndSavesItsKeysWithTheirTypes)
{
    const PageCase& c = GetParam();
    // Written with their real types before asStored() is taken. For TIFF the int 32 goes in, the
    // page loads it as the text "32", and saving has to produce the int 32 again.
    for (const auto& [key, value] : c.changed)
        store.get()->setValue(key, value);
    // Read as another process reads them: every scalar is a string.
    std::unique_ptr<QSettings> stored = store.asStored();
    std::unique_ptr<AbstractTab> page(c.make(&dialog));
    page->loadSettings(stored.get());
    page->updateSummary(stored.get());
    EXPECT_TRUE(helpLabel(page.get())->text().endsWith(choicesLine(c.summaryChanged)))
        << helpLabel(page.get())->text().toStdString();

    // Starts without the changed values, so whatever the comparison finds there was written by
    // saveSettings().
    TempSettings fresh;
    page->saveSettings(fresh.get());
    uitest::expectHoldsExactly(fresh.get(), c.changed);
}

TEST_P(FormatPage, UnhandledBoxFollowsTheDialogAndAsksNoHints)
{
    std::unique_ptr<AbstractTab> page(GetParam().make(&dialog));
    page->loadSettings(store.get());
    // Loading may have asked for hints already; from here on only the clicks below are counted.
    dialog.hints = 0;
    UnhandledBox* box = page->findChild<UnhandledBox*>();
    ASSERT_NE(box, nullptr);
    page->setUnhandledEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    page->setUnhandledEnabled(true);
    EXPECT_TRUE(box->isEnabled());

    QRadioButton* copy = buttonNamed(box, QStringLiteral("Copy original."));
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(dialog.hints, 0);
    // The value is the one stored under the page's unhandled key, as in the TIFF case, where 2 is
    // saved for "tiff/unhandled".
    EXPECT_EQ(box->value(), 2);

    // Every other button and check box of the page asks the dialog.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        // The buttons of the unhandled box are left out because the check above expects no hints
        // from them.
        if (box->isAncestorOf(button))
            continue;
        const int before = dialog.hints;
        button->click();
        // Asks for at least one more hint, not exactly one. A radio button that is already chosen
        // must send one too, since click() emits clicked() even when the choice stays the same. A
        // checkable group box is not a QAbstractButton, so this loop misses it;
        // CheckingTheGroupAsksForHints covers that case.
        EXPECT_GT(dialog.hints, before) << button->text().toStdString();
    }
}

// These factories return the page as its base type. The base is a QWidget with a virtual
// destructor, so deleting through that pointer destroys the whole page.
AbstractTab* tiff(QWidget* d) { return new TIFFTab(d); }
AbstractTab* jpeg(QWidget* d) { return new JPEGTab(d); }
AbstractTab* png(QWidget* d) { return new PNGTab(d); }
AbstractTab* exr(QWidget* d) { return new OpenEXRTab(d); }
AbstractTab* pdf(QWidget* d) { return new PDFTab(d); }
AbstractTab* webp(QWidget* d) { return new WebPTab(d); }

// To add a page, give every key a value that differs from its default, or a page that ignored the
// key could still pass. JPEG and WebP go opposite ways: JPEG starts out guessing the quality and
// changes to 7/12, while WebP starts at 12/12 and changes to guessing, so its new quality 13 is
// saved but not shown in the line.
INSTANTIATE_TEST_SUITE_P(
    Pages, FormatPage,
    testing::Values(
        PageCase{"tiff", tiff, kKeep + QStringLiteral(" ") + QStringLiteral("Original compression is preserved."),
                 {{QStringLiteral("tiff/outbps"), 32},
                  {QStringLiteral("tiff/compression"), 50001},
                  {QStringLiteral("tiff/unhandled"), 2}},
                 QStringLiteral("<b>Promote to floating point</b> WARNING, this is is largely unsupported by "
                                "apps. Won't, unless you know what are you doing. Force to WebP, which is "
                                "pretty rare but compresses a lot.")},
        PageCase{"jpeg", jpeg, QStringLiteral("You are guessing the image quality and compressing accordingly."),
                 {{QStringLiteral("jpeg/recompress"), true},
                  {QStringLiteral("jpeg/quality"), 7},
                  {QStringLiteral("jpeg/unhandled"), 1}},
                 QStringLiteral("You are reencoding images with quality 7/12.")},
        PageCase{"png", png, kKeep + QStringLiteral(" ") + QStringLiteral("Original interlace is preserved."),
                 {{QStringLiteral("png/unhandled"), 1},
                  {QStringLiteral("png/outbps"), 16},
                  {QStringLiteral("png/interlace"), 0}},
                 QStringLiteral("<b>Force output to 16 bits per pixel</b>, which is more accurate and less "
                                "compatible. Force to store non-interlaced images.")},
        PageCase{"exr", exr, kKeep + QStringLiteral(" ") + QStringLiteral("Original compression is preserved."),
                 {{QStringLiteral("exr/unhandled"), 2},
                  {QStringLiteral("exr/outbps"), 16},
                  {QStringLiteral("exr/compression"), 9}},
                 QStringLiteral("Use 16 bits floating point. Force to DWAB compression. (lossy).")},
        PageCase{"pdf", pdf, kKeep + QStringLiteral(" Comp: ") + QStringLiteral("preserve compression"),
                 {{QStringLiteral("pdf/unhandled"), 1},
                  {QStringLiteral("pdf/compression"), 0},
                  {QStringLiteral("pdf/password"), scrambledPasswordText(QStringLiteral("secret"))},
                  {QStringLiteral("pdf/outbps"), 8},
                  {QStringLiteral("pdf/linearize"), true},
                  {QStringLiteral("pdf/purge"), true}},
                 QStringLiteral("<b>Force output to 8 bits per pixel</b>, which is more compatible and less "
                                "accurate. Comp: FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.")},
        PageCase{"webp", webp, QStringLiteral("You are reencoding images with quality 12/12."),
                 {{QStringLiteral("webp/recompress"), false},
                  {QStringLiteral("webp/quality"), 13},
                  {QStringLiteral("webp/unhandled"), 2}},
                 QStringLiteral("You are guessing the image quality and compressing accordingly.")}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// A plain TEST does not run the fixture's SetUp(), so this one builds its own store and dialog.
TEST(FormatPage, PasswordIsReadAndStoredScrambled)
{
    TempSettings store;
    resetToDefaults(store.get(), QString());
    HintReceiver dialog;
    // The accented letter makes the round trip cover text beyond ASCII.
    store.get()->setValue(QStringLiteral("pdf/password"), scrambledPasswordText(QStringLiteral("s\u00e9cret")));
    PDFTab page(&dialog);
    page.loadSettings(store.get());
    TempSettings fresh;
    page.saveSettings(fresh.get());
    const QString saved = fresh.get()->value(QStringLiteral("pdf/password")).toString();
    // The two checks belong together: the first shows that the password is not stored as typed,
    // the second that unscrambling the stored text gives it back.
    EXPECT_NE(saved, QStringLiteral("s\u00e9cret"));
    EXPECT_EQ(passwordFromScrambledText(saved), QStringLiteral("s\u00e9cret"));
}

// The pages' texts that translations are keyed on, typos and double blanks
// included.
TEST(FormatPage, KeepsItsTextsVerbatim)
{
    HintReceiver dialog;
    TIFFTab tiffPage(&dialog);
    PDFTab pdfPage(&dialog);
    WebPTab webpPage(&dialog);
    OpenEXRTab exrPage(&dialog);
    auto texts = [](QWidget* page) {
        // The page's own tooltip is added by hand because findChildren() returns only what lies
        // below the page.
        QStringList all{page->toolTip()};
        for (QWidget* w : page->findChildren<QWidget*>()) {
            all << w->toolTip();
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                all << button->text();
            if (auto* box = qobject_cast<QGroupBox*>(w))
                all << box->title();
            // Combo items are not widgets, so they have to be read one by one from the box.
            if (auto* combo = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    all << combo->itemText(i);
        }
        return all;
    };
    const QStringList tiffTexts = texts(&tiffPage);
    // contains() on a string list compares whole entries, so a single changed character or blank
    // in a text makes the check fail.
    EXPECT_TRUE(tiffTexts.contains(QStringLiteral(
        "<b>TIFF Compression</b> is the codec (algorithm) used by the TIFF file format to reduce file size. "
        "This program supports several loseless compressions on TIFF.")));
    EXPECT_TRUE(tiffTexts.contains(QStringLiteral(
        "<b>format variants</b> not supported by this program are few, but possible. So, what to do when an "
        "unknown variant is found? This setting refers only to this specific format, but can be globally "
        "overriden for hot-folder operation.")));
    EXPECT_TRUE(tiffTexts.contains(QStringLiteral("On unhandled TIFF variant")));
    EXPECT_TRUE(tiffTexts.contains(QStringLiteral(
        "<b>Stop and notify</b> will put everything on hold (paused) when an unhandled variant were found in "
        "the translation list.")));
    EXPECT_TRUE(tiffTexts.contains(QStringLiteral(
        "<b>Pixel depth</b> is the number of bits per component. On more bits you get more accuracy, but "
        "also bigger file sizes.")));
    const QStringList pdfTexts = texts(&pdfPage);
    EXPECT_TRUE(pdfTexts.contains(QStringLiteral("FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode.")));
    EXPECT_TRUE(pdfTexts.contains(QStringLiteral("Recompress loseless")));
    EXPECT_TRUE(pdfTexts.contains(QStringLiteral("password for encrypted PDF.")));
    EXPECT_TRUE(pdfTexts.contains(QStringLiteral("Simplify PDF for the web.")));
    EXPECT_TRUE(pdfTexts.contains(QStringLiteral("Get rid of unused resources.")));
    const QStringList webpTexts = texts(&webpPage);
    EXPECT_TRUE(webpTexts.contains(QStringLiteral("Loseless")));
    EXPECT_TRUE(webpTexts.contains(QStringLiteral("WebP Compression")));
    EXPECT_TRUE(texts(&exrPage).contains(QStringLiteral("Force to B44A compression. (lossy).")));

    // The help boxes' pictures are the rendered drawings.
    for (const char* name : {"tiff", "jpeg", "png", "exr", "pdf", "webp"})
        EXPECT_FALSE(QPixmap(QStringLiteral(":/formats/%1.png").arg(QLatin1String(name))).isNull()) << name;
}

struct DepthCase {
    const char* name;
    // A bit mask: 1 offers 8 bits, 2 offers 16 bits, 4 offers 16 bit floating point and 8 offers
    // 32 bit floating point. TIFF's 1 | 2 | 8 therefore gives three depths after the keep button.
    int choices;
    // Text and value of each expected button, in the order in which the box creates them.
    QList<QPair<QString, int>> buttons;
};

void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.name;
}

class DepthChoices : public testing::TestWithParam<DepthCase> {};

TEST_P(DepthChoices, OfferOneButtonPerChosenDepth)
{
    HintReceiver dialog;
    PixelDepthBox box(&dialog, GetParam().choices);
    QList<QPair<QString, int>> found;
    for (QRadioButton* button : box.findChildren<QRadioButton*>()) {
        // Each button is clicked before value() is read, so a pair joins a button's text to the
        // number that the box reports for it.
        button->click();
        found.append({button->text(), box.value()});
    }
    EXPECT_EQ(found, GetParam().buttons);
    // Exactly one hint per click: building the box sends none, and neither does the button that
    // loses its mark when another is chosen.
    EXPECT_EQ(dialog.hints, int(found.size()));
}

// Expected in each of the suite's cases, whatever the mask, and always first.
const QPair<QString, int> kKeepButton{QStringLiteral("Keep original depth"), -2};
const QPair<QString, int> k8{QStringLiteral("Reduce to 8 bits"), 8};
const QPair<QString, int> k16{QStringLiteral("Promote to 16 bits"), 16};
// Reports 16 just as k16 does, so only the text tells the two apart; none of the cases offers
// both.
const QPair<QString, int> kHalf{QStringLiteral("Save as 16 bit floating point (half)"), 16};
const QPair<QString, int> k32{QStringLiteral("Promote to 32 bit floating point"), 32};

INSTANTIATE_TEST_SUITE_P(
    Pages, DepthChoices,
    testing::Values(DepthCase{"tiff", 1 | 2 | 8, {kKeepButton, k8, k16, k32}},
                    DepthCase{"png_pdf", 1 | 2, {kKeepButton, k8, k16}},
                    DepthCase{"openexr", 4 | 8, {kKeepButton, kHalf, k32}}),
    [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

// The quality box's controls, found by type.
struct QualityControls {
    // Each lookup takes the first child of its type, so the box must hold one slider, one edit and
    // one combo box. The pointers are not owned and are valid only while the box lives.
    explicit QualityControls(JPEGCompressionBox& box)
        : slider(box.findChild<QSlider*>()), edit(box.findChild<QLineEdit*>()), preset(box.findChild<QComboBox*>())
    {
    }
    QSlider* slider;
    QLineEdit* edit;
    QComboBox* preset;
};

struct BucketCase {
    // From 0 to 12 on the scale; 13 is used only with the WebP box, where it means lossless.
    int quality;
    bool webp;
    const char* preset;
};

void PrintTo(const BucketCase& c, std::ostream* out)
{
    *out << (c.webp ? "webp_" : "jpeg_") << c.quality;
}

class QualityBucket : public testing::TestWithParam<BucketCase> {};

TEST_P(QualityBucket, EditAndSliderShowTheQualityAndThePresetItsBucket)
{
    const BucketCase& c = GetParam();
    JPEGCompressionBox box(nullptr, c.webp);
    QualityControls controls(box);
    // From each preset in turn, so that the preset's own re-entry is met.
    for (int start = 0; start < controls.preset->count(); ++start) {
        // Choosing a preset sets a quality of its own, so setQuality() must not let the preset it
        // selects overwrite the number. Quality 7 selects Medium, whose own value is 5, and the
        // edit still has to show 7 afterwards.
        controls.preset->setCurrentIndex(start);
        // Created after the preset is chosen, so it counts only the signals that setQuality()
        // causes.
        QSignalSpy changed(&box, &JPEGCompressionBox::valueChanged);
        box.setQuality(c.quality);
        EXPECT_EQ(controls.edit->text(), QString::number(c.quality)) << start;
        EXPECT_EQ(controls.slider->value(), c.quality) << start;
        EXPECT_EQ(controls.preset->currentText(), QLatin1String(c.preset)) << start;
        // The signal has to come even if nothing changes: with WebP at 13, the last pass starts on
        // the lossless preset with 13 already set. The exact number of signals is left open.
        EXPECT_GE(changed.count(), 1);
    }
}

// The rows sit on both sides of each boundary: Low ends at 4, Medium runs from 5 to 7, High is 8
// and 9, Maximum runs from 10 to 12, and 13 is on its own.
INSTANTIATE_TEST_SUITE_P(
    Buckets, QualityBucket,
    testing::Values(BucketCase{0, false, "Low"}, BucketCase{1, false, "Low"}, BucketCase{4, false, "Low"},
                    BucketCase{5, false, "Medium"}, BucketCase{7, false, "Medium"},
                    BucketCase{8, false, "High"}, BucketCase{9, false, "High"},
                    BucketCase{10, false, "Maximum"}, BucketCase{12, false, "Maximum"},
                    BucketCase{12, true, "Maximum"}, BucketCase{13, true, "Loseless"}),
    [](const testing::TestParamInfo<BucketCase>& info) {
        // Quality 12 occurs for both formats, so the prefix is needed to keep the test names
        // unique.
        return std::string(info.param.webp ? "webp_" : "jpeg_") + std::to_string(info.param.quality);
    });

TEST(QualityBox, ChoosingAPresetSetsItsValue)
{
    JPEGCompressionBox box(nullptr, true);
    QualityControls controls(box);
    // Starts in the Maximum bucket, which is index 3. That index is tried last, after 4, because
    // selecting the current index again emits no signal and would test nothing.
    box.setQuality(12);
    for (const auto& [index, value] : {std::pair{1, 5}, std::pair{0, 3}, std::pair{2, 8}, std::pair{4, 13},
                                       std::pair{3, 10}}) {
        controls.preset->setCurrentIndex(index);
        EXPECT_EQ(controls.edit->text(), QString::number(value));
        EXPECT_EQ(controls.slider->value(), value);
    }
}

TEST(QualityBox, SliderAtZeroIsStoredAsZero)
{
    TempSettings store;
    JPEGCompressionBox box(nullptr, false);
    QualityControls controls(box);
    box.setChecked(true);
    // Starts away from zero so that moving the slider to 0 is a real change; a slider emits
    // nothing when it is set to the value it already has.
    box.setQuality(9);
    controls.slider->setValue(0);
    EXPECT_EQ(controls.edit->text(), QStringLiteral("0"));
    box.saveSettings(store.get(), QStringLiteral("jpeg/recompress"), QStringLiteral("jpeg/quality"));
    // Read back as another process sees it: the zero must arrive as the text "0", not as an empty
    // or missing value.
    EXPECT_EQ(store.asStored()->value(QStringLiteral("jpeg/quality")).toString(), QStringLiteral("0"));
    EXPECT_EQ(store.asStored()->value(QStringLiteral("jpeg/recompress")).toString(), QStringLiteral("true"));
    EXPECT_EQ(box.summary(), QStringLiteral("You are reencoding images with quality 0/12."));
}

TEST(QualityBox, EmptiedEditIsQualityZeroAndThirteenCannotBeTyped)
{
    TempSettings store;
    JPEGCompressionBox box(nullptr, true);
    QualityControls controls(box);
    box.setQuality(1);
    controls.edit->setFocus();
    // Moves the cursor to the end without selecting, so the next key edits the text instead of
    // replacing it.
    controls.edit->end(false);
    QTest::keyClick(controls.edit, Qt::Key_Backspace);
    // Backspace removes the only digit, and the box itself puts "0" into the emptied edit.
    EXPECT_EQ(controls.edit->text(), QStringLiteral("0"));
    EXPECT_EQ(controls.slider->value(), 0);

    box.setQuality(1);
    controls.edit->end(false);
    QTest::keyClick(controls.edit, Qt::Key_3);
    // Typing 3 after "1" would make 13, so the key is refused and both controls stay at 1. The 1
    // typed next makes 11, which is accepted.
    EXPECT_EQ(controls.edit->text(), QStringLiteral("1"));
    EXPECT_EQ(controls.slider->value(), 1);
    QTest::keyClick(controls.edit, Qt::Key_1);
    EXPECT_EQ(controls.edit->text(), QStringLiteral("11"));
    EXPECT_EQ(controls.slider->value(), 11);
    EXPECT_EQ(controls.preset->currentText(), QStringLiteral("Maximum"));

    // 13 comes by the slider; it is saved from the edit.
    controls.slider->setValue(13);
    EXPECT_EQ(controls.preset->currentText(), QStringLiteral("Loseless"));
    box.saveSettings(store.get(), QStringLiteral("webp/recompress"), QStringLiteral("webp/quality"));
    EXPECT_EQ(store.get()->value(QStringLiteral("webp/quality")), QVariant(13));
}

TEST(QualityBox, SummaryNamesLosslessAndTheScale)
{
    JPEGCompressionBox box(nullptr, true);
    // While the group is unchecked the summary ignores the quality, so the 13 set below shows up
    // only once the box is checked.
    box.setChecked(false);
    box.setQuality(13);
    EXPECT_EQ(box.summary(), QStringLiteral("You are guessing the image quality and compressing accordingly."));
    box.setChecked(true);
    // 13 lies above the scale of 12, so it is given by name instead of as 13/12; 6 is shown as
    // 6/12 even in the WebP box.
    EXPECT_EQ(box.summary(), QStringLiteral("You are reencoding images with quality Loseless."));
    box.setQuality(6);
    EXPECT_EQ(box.summary(), QStringLiteral("You are reencoding images with quality 6/12."));
    EXPECT_EQ(box.title(), QStringLiteral("Recompress"));
    EXPECT_EQ(box.toolTip(), QStringLiteral("WebP Compression"));
    EXPECT_EQ(JPEGCompressionBox(nullptr, false).toolTip(), QStringLiteral("JPEG Compression"));
}

TEST(QualityBox, CheckingTheGroupAsksForHints)
{
    HintReceiver dialog;
    JPEGTab page(&dialog);
    auto* box = page.findChild<JPEGCompressionBox*>();
    ASSERT_NE(box, nullptr);
    box->setChecked(false);
    dialog.hints = 0;
    // A click on the group's check box, as the user makes it.
    QSignalSpy changed(box, &JPEGCompressionBox::valueChanged);
    // Sends only the signal, and the group itself stays unchecked. What is tested is the chain
    // from clicked() through one valueChanged() to one hint in the dialog.
    emit box->clicked(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dialog.hints, 1);
}

}  // namespace

#include "formattabs_test.moc"
