// The options dialog's frame and output page: what it shows and enables
// for each kind of output profile, the hints, the embedding choices, and
// what it writes to the settings store (only on "Ok", "Check for updates"
// and "About ...", never on Cancel, Escape or the close button).
#include "uisupport.h"

#include "color/entryfixtures.h"
#include "color/profiles.h"
#include "color/standardspace.h"
#include "settings/settings.h"
#include "ui/options/boxes.h"
#include "ui/options/optsdialog.h"
#include "ui/options/tifftab.h"
#include "ui/profileselector.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using uitest::FakeHost;

// The output profiles the tests choose from, in a folder of their own.
class OutputProfiles {
public:
    // Eleven files are built once per suite and shared by its tests, so a test that needs to
    // delete or change a profile must work on a copy, as the vanished-profile test does.
    OutputProfiles()
    {
        // The keyword asks for the built-in sRGB space instead of a file. SetUpTestSuite therefore
        // initialises the standard spaces before it creates this object.
        write("srgb.icc", entrytest::bytesOfBuilt(openProfile(QStringLiteral("*srgb"))));
        write("argb.icc", entrytest::bytesOfBuilt(createAdobeRgbLikeProfile()));
        write("plain.icc", entrytest::plainRgbProfile(QStringLiteral("Plain RGB")));
        // The size argument has to bring this file above 102400 bytes and no higher than 1048576,
        // the range BigProfileIsShownLightRedAndNamedInTheHints asserts before it checks the
        // label.
        write("large.icc", entrytest::plainRgbProfile(QStringLiteral("Large RGB"), 20000));
        write("gray.icc", entrytest::grayProfile(QStringLiteral("Gray")));
        write("cmyk.icc", entrytest::cmykProfile(QStringLiteral("Press")));
        write("lab.icc", entrytest::labProfile(QStringLiteral("Lab")));
        // The number is the link's rendering intent and the flag picks the table it carries.
        // EnablingRules expects intent 0 to leave radio button 1 enabled, intent 1 to leave button
        // 3, and the flagged link to leave button 3 although its number is 0.
        write("link_b0_i0.icc", entrytest::rgbLinkWithIntent(QStringLiteral("Link B0 0"), 0, false));
        write("link_b0_i1.icc", entrytest::rgbLinkWithIntent(QStringLiteral("Link B0 1"), 1, false));
        write("link_b1.icc", entrytest::rgbLinkWithIntent(QStringLiteral("Link B1"), 0, true));
        write("link_cmyk.icc", entrytest::rgbToCmykLink(QStringLiteral("Link CMYK")));
    }
    QString folder() const { return dir_.path(); }
    // The canonical form resolves symbolic links, so a temporary folder reached through a link
    // still compares equal to the selector's currentPath(). For a file that does not exist the
    // result is an empty string.
    QString path(const QString& name) const { return QFileInfo(dir_.filePath(name)).canonicalFilePath(); }

private:
    // The checks are EXPECT, so a file that fails is reported and the remaining ones are still
    // written. The QFile closes at the end of the scope, which flushes the bytes before a test
    // opens the profile.
    void write(const char* name, const QByteArray& bytes)
    {
        EXPECT_FALSE(bytes.isEmpty()) << name;
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
    }
    // Deletes the folder with its contents on destruction, so the object has to outlive each
    // dialog that reads from it.
    QTemporaryDir dir_;
};

// Expected wording for intent 0, compared character by character with the button's tooltip and
// with the last hint in the pane. A change to the dialog's text, even in punctuation or case, has
// to be repeated here.
const char* const kIntentTooltip0 =
    "<b>Automatic intent</b> will do gamut mapping on images that have suitable profiles embedded. if "
    "profiles are not suitable, it will use relative colorimetric intent plus black point compensation. "
    "This is the recommended setting for general use.";

// Base of the parameterised fixtures below as well. googletest treats each derived fixture as a
// suite of its own and runs the inherited suite set-up and tear-down for it, so the shared
// profiles are built and removed several times in one run.
class OptionsDialog : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A failure here returns before the profiles are built and leaves the pointer null;
        // deleting null in TearDownTestSuite does nothing.
        ASSERT_TRUE(initStandardSpaces());
        profiles = new OutputProfiles;
    }
    static void TearDownTestSuite()
    {
        // Reverse order of the set-up. The pointer is cleared because the next suite derived from
        // this fixture assigns it again.
        delete profiles;
        profiles = nullptr;
        shutdownStandardSpaces();
    }

    // Runs before each test, after its own FakeHost has been constructed. Tests that need other
    // stored values write them after this and before open(), because the dialog takes its starting
    // state from the store.
    void SetUp() override
    {
        resetToDefaults(settings(), profiles->folder());
        settings()->setValue(QStringLiteral("icc/output_prf"), QStringLiteral("srgb.icc"));
    }

    // The live settings object, which keeps the C++ type of a value written in this process. Tests
    // that want the values as they read back from the store use host.store().asStored() instead.
    QSettings* settings() { return host.settings(); }
    // The dialog is built but not shown; tests that look at visibility call show() or exec()
    // themselves. It keeps using the host, which as a fixture member outlives the test body's
    // local pointer.
    std::unique_ptr<OptsDialog> open() { return std::make_unique<OptsDialog>(&host); }

    template <class T>
    static T* named(OptsDialog& dialog, const char* name)
    {
        // The lookup uses the Qt object name and the type together, so a widget that was renamed
        // or changed its class fails here. EXPECT is used because the ASSERT macros do not compile
        // in a function that returns a value.
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QTabWidget* tabs(OptsDialog& d) { return named<QTabWidget>(d, "tabs"); }
    // The ids in this group are the intent numbers 0 to 7 that are stored under "intent", so tests
    // can address a button by the value it saves.
    static QButtonGroup* intents(OptsDialog& d) { return named<RadioBox>(d, "intentBox")->findChild<QButtonGroup*>(); }
    // Gives one character per page in tab order. For example "1101111011" has zeros at positions 2
    // and 7, meaning that Adjustment and PDF are disabled.
    static QString enabledTabs(OptsDialog& d)
    {
        QString on;
        for (int i = 0; i < tabs(d)->count(); ++i)
            on += tabs(d)->isTabEnabled(i) ? QLatin1Char('1') : QLatin1Char('0');
        return on;
    }
    static QString enabledIntents(OptsDialog& d)
    {
        QString on;
        // Goes by id and not by position in the layout, so moving the buttons about does not alter
        // the string. The ids 0 to 7 must all exist, since button() returns null for an unknown
        // one.
        for (int id = 0; id < 8; ++id)
            on += intents(d)->button(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return on;
    }
    // The embedding boxes as "checked/enabled" for only, dont, convert.
    static QString embedding(OptsDialog& d)
    {
        // Two characters per box. "-dxe-d" reads: onlyEmbed unchecked and disabled, dontEmbed
        // checked and enabled, convertToInput unchecked and disabled.
        QString state;
        for (const char* name : {"onlyEmbed", "dontEmbed", "convertToInput"}) {
            auto* box = named<QCheckBox>(d, name);
            state += box->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
            // Asks for the box's own state, leaving out its parent's. With isEnabled() every box
            // would read "d" while the group is disabled, and the test without an output profile
            // could not tell the boxes' state from the group's.
            state += box->isEnabledTo(box->parentWidget()) ? QLatin1Char('e') : QLatin1Char('d');
        }
        return state;
    }
    // The Default input page's RGB and Gray selectors, "e" enabled or "d".
    static QString defaultInputs(OptsDialog& d)
    {
        // Uses plain isEnabled(), so a selector counts as disabled whether it was switched off
        // itself or through a parent widget.
        QString state;
        for (const char* name : {"defaultRgb", "defaultGray"})
            state += named<QWidget>(d, name)->isEnabled() ? QLatin1Char('e') : QLatin1Char('d');
        return state;
    }
    // toHtml() writes the document out anew with Qt's own markup, not the string that was set.
    // Expected text must go through rendered() before the two can be compared.
    static QString paneHtml(OptsDialog& d) { return d.findChild<QTextBrowser*>()->toHtml(); }
    // The pane's document as a pane renders this HTML.
    static QString rendered(const QString& html)
    {
        // A second browser parses and rewrites the expected HTML in the same way, so both sides
        // carry the same generated header and styles and differ only where the content differs.
        QTextBrowser reference;
        reference.setHtml(html);
        return reference.toHtml();
    }
    static QString hints(const QStringList& items)
    {
        // The order of the items matters, as the whole document is compared. The dialog's own
        // hintsHtml() adds what surrounds the list, so these tests check the items and not that
        // frame.
        QString html;
        for (const QString& item : items)
            html += QStringLiteral("<li>") + item + QStringLiteral("</li>");
        return rendered(PalavexDialog::hintsHtml(html));
    }
    // Calls the slot by name through the meta-object, which also reaches slots that are not
    // public. The ASSERT fails if no such slot exists, but it returns from this helper only and
    // the calling test goes on.
    static void invoke(OptsDialog& d, const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(&d, slot)); }
    static QString tiffChoices(OptsDialog& d)
    {
        // The summary is recognised by its opening heading tag, as it has no object name to search
        // for. If no label matches, the result is empty and the comparisons on its ending or
        // beginning fail.
        for (QLabel* label : d.findChild<TIFFTab*>()->findChildren<QLabel*>())
            if (label->text().startsWith(QLatin1String("<h3>")))
                return label->text();
        return {};
    }

    // Owned by the suite functions above and shared by the tests of the running suite. It is null
    // outside of them.
    static OutputProfiles* profiles;
    // Fresh for each test, so the call counters start anew and no stored value carries over from
    // another test.
    FakeHost host;
};

OutputProfiles* OptionsDialog::profiles = nullptr;

TEST_F(OptionsDialog, StandardSrgbOutput)
{
    auto dialog = open();
    OptsDialog& d = *dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Varnelo color palavex - Options"));
    const QStringList titles{QStringLiteral("Output"), QStringLiteral("Default input"), QStringLiteral("Adjustment"),
                             QStringLiteral("TIFF"), QStringLiteral("JPEG"), QStringLiteral("PNG"),
                             QStringLiteral("OpenEXR"), QStringLiteral("PDF"), QStringLiteral("WebP"),
                             QStringLiteral("Preferences")};
    // ASSERT, because the loop below indexes the pages by the length of the expected list.
    ASSERT_EQ(tabs(d)->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(tabs(d)->tabText(i), titles[i]);

    EXPECT_EQ(named<ICCProfileSelector>(d, "outputProfile")->currentPath(), profiles->path(QStringLiteral("srgb.icc")));
    EXPECT_EQ(named<QLabel>(d, "profileInfo")->text(), QStringLiteral("Looks like the standard sRGB"));
    EXPECT_EQ(enabledTabs(d), QStringLiteral("1111111111"));
    EXPECT_EQ(enabledIntents(d), QStringLiteral("11111111"));
    EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
    EXPECT_TRUE(named<QWidget>(d, "embeddingGroup")->isEnabled());
    const qint64 size = QFileInfo(profiles->path(QStringLiteral("srgb.icc"))).size();
    // The label is expected in plain bytes, which holds for a profile this small; the big-profile
    // test covers the form in Kb with one decimal.
    ASSERT_LE(size, 1024);
    EXPECT_EQ(named<QLabel>(d, "profileSize")->text(), QStringLiteral("ICC profile size is %1 bytes").arg(size));
    EXPECT_EQ(named<QLabel>(d, "profileSize")->styleSheet(), QString());
    EXPECT_EQ(intents(d)->checkedId(), 0);
    EXPECT_EQ(intents(d)->button(0)->toolTip(), QLatin1String(kIntentTooltip0));
    // Three items in a fixed order: the output space, what happens to the profile, and the tooltip
    // of the checked intent.
    EXPECT_EQ(paneHtml(d),
              hints({QStringLiteral("The profile you have selected for output is operating in the <b>sRGB</b> "
                                    "standard space."),
                     QStringLiteral("You are embedding this profile."), QLatin1String(kIntentTooltip0)}));
    // The format pages show their choices, and the per-format policies apply.
    EXPECT_TRUE(tiffChoices(d).endsWith(
        QStringLiteral("<p>Your choices: Don't change the bits per pixel. Original compression is preserved.</p>")));
    // The format pages' unhandled boxes depend on the alwaysCopy preference. It is off here, so
    // the box can be used.
    EXPECT_TRUE(d.findChild<TIFFTab*>()->findChild<UnhandledBox*>()->isEnabled());
}

TEST_F(OptionsDialog, AdobeRgbLikeOutputIsNamedInTheHints)
{
    settings()->setValue(QStringLiteral("icc/output_prf"), QStringLiteral("argb.icc"));
    // The third hint follows the stored intent, so with 7 it is the saturation text and not the
    // one for intent 0.
    settings()->setValue(QStringLiteral("intent"), 7);
    auto dialog = open();
    EXPECT_EQ(named<QLabel>(*dialog, "profileInfo")->text(), QStringLiteral("Looks like the standard AdobeRGB1998"));
    EXPECT_EQ(paneHtml(*dialog),
              hints({QStringLiteral("The profile you have selected for output is operating in the "
                                    "<b>AdobeRGB1998</b> standard space."),
                     QStringLiteral("You are embedding this profile."),
                     QStringLiteral("<b>Saturation intent</b> exact meaning is up to the profile vendor.")}));
}

TEST_F(OptionsDialog, OtherSpacesAreNamedInTheHints)
{
    // Each pair holds a file and the end of the first hint; the common beginning is added below.
    // Neither profile resembles a standard space, so the info label has to stay empty. A new
    // dialog is opened per file because the stored name is read at construction.
    for (const auto& [file, first] :
         {std::pair{"plain.icc", "RGB color space."},
          std::pair{"gray.icc",
                    "gray color space. <b>WARNING: All color information will be lost.</b>"}}) {
        settings()->setValue(QStringLiteral("icc/output_prf"), QLatin1String(file));
        auto dialog = open();
        EXPECT_EQ(named<QLabel>(*dialog, "profileInfo")->text(), QString()) << file;
        EXPECT_EQ(paneHtml(*dialog),
                  hints({QStringLiteral("The profile you have selected for output is operating in the ") +
                             QLatin1String(first),
                         QStringLiteral("You are embedding this profile."), QLatin1String(kIntentTooltip0)}))
            << file;
    }
}

// One output profile and the state it must produce. The strings use the formats of enabledTabs()
// and enabledIntents().
struct EnablingCase {
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* file;
    const char* tabs;     // pages 0 to 9, 1 enabled
    const char* intents;  // ids 0 to 7, 1 enabled
    // Expected text beside the selector. It is empty for a profile that is neither a device link
    // nor close to a standard space.
    const char* info;
    // Chooses the expectations that all links share: embedding forced off, the "Cannot embed
    // devicelink" label and both default input selectors disabled.
    bool link;
};

// googletest finds this overload through the argument's namespace and prints the case name in
// failure messages. Without it the report would show the raw bytes of the struct.
void PrintTo(const EnablingCase& c, std::ostream* out)
{
    *out << c.name;
}

class EnablingRules : public OptionsDialog, public testing::WithParamInterface<EnablingCase> {};

TEST_P(EnablingRules, FollowTheOutputProfile)
{
    const EnablingCase& c = GetParam();
    auto dialog = open();
    OptsDialog& d = *dialog;
    // Enabling never changes the checked intent.
    intents(d)->button(4)->click();
    // Called directly with a path, so the page is brought up to date without a change in the
    // selector, which goes on showing srgb.icc.
    d.showProfileInfo(profiles->path(QLatin1String(c.file)));
    EXPECT_EQ(enabledTabs(d), QLatin1String(c.tabs));
    EXPECT_EQ(enabledIntents(d), QLatin1String(c.intents));
    // A link takes no input profile: no default input applies.
    EXPECT_EQ(defaultInputs(d), c.link ? QStringLiteral("dd") : QStringLiteral("ee"));
    // Button 4 is disabled in all four link cases, so there this proves that a checked intent
    // stays checked even when it can no longer be clicked.
    EXPECT_EQ(intents(d)->checkedId(), 4);
    EXPECT_EQ(named<QLabel>(d, "profileInfo")->text(), QLatin1String(c.info));
    if (c.link) {
        // For a link, dontEmbed is checked by the dialog itself and none of the three boxes can be
        // changed.
        EXPECT_EQ(embedding(d), QStringLiteral("-dxd-d"));
        EXPECT_EQ(named<QLabel>(d, "profileSize")->text(), QStringLiteral("Cannot embed devicelink"));
    } else {
        EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
        EXPECT_TRUE(named<QLabel>(d, "profileSize")->text().startsWith(QLatin1String("ICC profile size is ")));
    }
    // An ordinary profile afterwards enables everything again and clears
    // the forced choices.
    d.showProfileInfo(profiles->path(QStringLiteral("srgb.icc")));
    // The same dialog is used again on purpose: a state left over from the case's profile would
    // show here, which a newly opened dialog would hide.
    EXPECT_EQ(enabledTabs(d), QStringLiteral("1111111111"));
    EXPECT_EQ(enabledIntents(d), QStringLiteral("11111111"));
    EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
    EXPECT_EQ(defaultInputs(d), QStringLiteral("ee"));
    EXPECT_EQ(intents(d)->checkedId(), 4);
}

// Read the tab strings against the page order in StandardSrgbOutput. For CMYK, "1111100101"
// disables 5, 6 and 8, which are PNG, OpenEXR and WebP. Lab, "1111000001", leaves TIFF as the only
// format page. The links lose page 2, Adjustment, in addition to what their output space rules
// out: RGB links lose PDF, and the CMYK link keeps just TIFF and JPEG among the formats. Each link
// leaves exactly one intent enabled.
INSTANTIATE_TEST_SUITE_P(
    Profiles, EnablingRules,
    testing::Values(
        EnablingCase{"rgb", "plain.icc", "1111111111", "11111111", "", false},
        EnablingCase{"gray", "gray.icc", "1111111111", "11111111", "", false},
        EnablingCase{"cmyk", "cmyk.icc", "1111100101", "11111111", "", false},
        EnablingCase{"lab", "lab.icc", "1111000001", "11111111", "", false},
        EnablingCase{"link_rgb_a2b0_intent0", "link_b0_i0.icc", "1101111011", "01000000",
                     "This is a device link profile", true},
        EnablingCase{"link_rgb_a2b0_intent1", "link_b0_i1.icc", "1101111011", "00010000",
                     "This is a device link profile", true},
        EnablingCase{"link_rgb_a2b1_only", "link_b1.icc", "1101111011", "00010000",
                     "This is a device link profile", true},
        EnablingCase{"link_rgb_to_cmyk", "link_cmyk.icc", "1101100001", "01000000",
                     "This is a device link profile", true}),
    [](const testing::TestParamInfo<EnablingCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsDialog, DeviceLinkHintsHaveNoEmbeddingItem)
{
    settings()->setValue(QStringLiteral("icc/output_prf"), QStringLiteral("link_b0_i1.icc"));
    // Intent 3 is the one this link leaves enabled, so the checked button and the enabled one are
    // the same.
    settings()->setValue(QStringLiteral("intent"), 3);
    auto dialog = open();
    EXPECT_EQ(enabledIntents(*dialog), QStringLiteral("00010000"));
    // Two items where an ordinary profile has three. The second is compared with the button's live
    // tooltip; the check below then ties that tooltip to a known wording, so the test does not
    // merely compare the dialog with itself.
    EXPECT_EQ(paneHtml(*dialog),
              hints({QStringLiteral("The profile you have selected is a device link."),
                     intents(*dialog)->button(3)->toolTip()}));
    EXPECT_TRUE(intents(*dialog)->button(3)->toolTip().startsWith(
        QLatin1String("<b>Relative colorimetric intent</b> reproduces colorimetrically.")));
}

TEST_F(OptionsDialog, LabKeywordNeedsNoProfile)
{
    auto dialog = open();
    OptsDialog& d = *dialog;
    // A keyword in place of a path. The tabs and intents come out as for lab.icc, while the
    // embedding boxes are forced as for a device link because there is no profile to embed.
    d.showProfileInfo(QStringLiteral("*lab"));
    EXPECT_EQ(named<QLabel>(d, "profileSize")->text(), QStringLiteral("No ICC profile needed"));
    EXPECT_EQ(embedding(d), QStringLiteral("-dxd-d"));
    EXPECT_EQ(enabledTabs(d), QStringLiteral("1111000001"));
    EXPECT_EQ(enabledIntents(d), QStringLiteral("11111111"));
}

TEST_F(OptionsDialog, BigProfileIsShownLightRedAndNamedInTheHints)
{
    settings()->setValue(QStringLiteral("icc/output_prf"), QStringLiteral("large.icc"));
    auto dialog = open();
    OptsDialog& d = *dialog;
    // Taken from the file, so the expected label follows the fixture if its size changes.
    const qint64 size = QFileInfo(profiles->path(QStringLiteral("large.icc"))).size();
    // The expectations below hold within these limits: above 100 Kb the label is coloured and the
    // hint calls the profile quite big, and up to 1024 Kb the size is given in Kb. A file of
    // 153600 bytes, for instance, would read "150.0 Kb".
    ASSERT_GT(size, 102400);
    ASSERT_LE(size, 1048576);
    EXPECT_EQ(named<QLabel>(d, "profileSize")->text(),
              QStringLiteral("ICC profile size is %1 Kb").arg(size / 1024.0, 0, 'f', 1));
    EXPECT_EQ(named<QLabel>(d, "profileSize")->styleSheet(), QStringLiteral("QLabel { color : #ff7f7f; }"));
    EXPECT_EQ(paneHtml(d),
              hints({QStringLiteral("The profile you have selected for output is operating in the RGB color space."),
                     QStringLiteral("You are embedding this profile, which incidentally, is quite big."),
                     QLatin1String(kIntentTooltip0)}));
    // A small profile must take the colour away again, not just change the text.
    d.showProfileInfo(profiles->path(QStringLiteral("srgb.icc")));
    EXPECT_EQ(named<QLabel>(d, "profileSize")->styleSheet(), QString());
}

TEST_F(OptionsDialog, EmbeddingChoicesExcludeEachOther)
{
    auto dialog = open();
    OptsDialog& d = *dialog;
    auto* only = named<QCheckBox>(d, "onlyEmbed");
    auto* dont = named<QCheckBox>(d, "dontEmbed");

    // click() goes through the same signals as a user's click, so the dialog's handlers run.
    // Expected is "xe-d-e": dontEmbed is locked out, while convertToInput stays available.
    only->click();
    EXPECT_EQ(embedding(d), QStringLiteral("xe-d-e"));
    EXPECT_EQ(enabledIntents(d), QStringLiteral("00000000"));
    // Nothing is converted, so no input profile is assumed.
    EXPECT_EQ(defaultInputs(d), QStringLiteral("dd"));
    // A second click takes the choice back and must restore everything the first one disabled: the
    // other box, the eight intents and the default inputs.
    only->click();
    EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
    EXPECT_EQ(enabledIntents(d), QStringLiteral("11111111"));
    EXPECT_EQ(defaultInputs(d), QStringLiteral("ee"));

    // dontEmbed is the stricter choice and disables both other boxes. The images are still
    // converted, so the intent hint remains and only the middle item changes its wording.
    dont->click();
    EXPECT_EQ(embedding(d), QStringLiteral("-dxe-d"));
    EXPECT_EQ(paneHtml(d),
              hints({QStringLiteral("The profile you have selected for output is operating in the <b>sRGB</b> "
                                    "standard space."),
                     QStringLiteral("You are <b>avoiding</b> this profile."), QLatin1String(kIntentTooltip0)}));
    // onlyEmbed is disabled now, so the next profile starts from no choice.
    d.showProfileInfo(profiles->path(QStringLiteral("plain.icc")));
    EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
}

TEST_F(OptionsDialog, NoOutputProfileDisablesEmbeddingAndAsksForOne)
{
    // An empty name selects nothing. dont_embed is stored as well, to show that a saved choice
    // does not survive once a usable profile is picked further down.
    settings()->setValue(QStringLiteral("icc/output_prf"), QString());
    settings()->setValue(QStringLiteral("dont_embed"), true);
    auto dialog = open();
    OptsDialog& d = *dialog;
    ASSERT_TRUE(named<ICCProfileSelector>(d, "outputProfile")->currentPath().isEmpty());
    // The group is disabled as a whole, and the boxes are disabled on their own account too, which
    // embedding() reports separately.
    EXPECT_FALSE(named<QWidget>(d, "embeddingGroup")->isEnabled());
    EXPECT_EQ(named<QLabel>(d, "profileSize")->text(), QString());
    EXPECT_EQ(named<QLabel>(d, "profileInfo")->text(), QString());
    EXPECT_EQ(embedding(d), QStringLiteral("-dxd-d"));
    EXPECT_EQ(paneHtml(d), rendered(QStringLiteral("<p>You need to set the output profile first.</p>")));

    // A profile that can be embedded afterwards enables the group; the
    // boxes were disabled, so it starts from no choice.
    d.showProfileInfo(profiles->path(QStringLiteral("plain.icc")));
    EXPECT_TRUE(named<QWidget>(d, "embeddingGroup")->isEnabled());
    EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
}

TEST_F(OptionsDialog, VanishedOutputProfileLeavesThePageAndSaysSo)
{
    // A folder of its own, so that deleting the file leaves the suite's shared profiles alone. It
    // is declared before the dialog and so outlives it.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(profiles->path(QStringLiteral("plain.icc")), folder.filePath(QStringLiteral("gone.icc"))));
    settings()->setValue(QStringLiteral("icc/output_dir"), folder.path());
    settings()->setValue(QStringLiteral("icc/output_prf"), QStringLiteral("gone.icc"));
    auto dialog = open();
    OptsDialog& d = *dialog;
    // Remembered while the file still exists; after its removal the page has to keep showing
    // exactly these texts.
    const QString size = named<QLabel>(d, "profileSize")->text();
    const QString choices = tiffChoices(d);
    ASSERT_TRUE(size.startsWith(QLatin1String("ICC profile size is ")));
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("gone.icc"))));

    // Clicking an intent makes the dialog describe the output again, and this is the moment at
    // which it finds the file gone.
    intents(d)->button(5)->click();
    EXPECT_EQ(paneHtml(d), rendered(QStringLiteral("<p>The selected output profile cannot be read.</p>")));
    EXPECT_EQ(tiffChoices(d), choices);
    // The selector still holds the old path. Passing it in again must leave the size label and the
    // embedding boxes as they were.
    d.showProfileInfo(named<ICCProfileSelector>(d, "outputProfile")->currentPath());
    EXPECT_EQ(named<QLabel>(d, "profileSize")->text(), size);
    EXPECT_EQ(embedding(d), QStringLiteral("-e-e-e"));
}

// Everything in the store, as text.
QMap<QString, QString> snapshot(QSettings* settings)
{
    // sync() brings the object in line with the store, so changes made through another QSettings
    // object are included. Each value is kept both as text and as a joined list, because a list of
    // several entries converts to an empty string: a list of a and b gives "|a,b".
    settings->sync();
    QMap<QString, QString> all;
    for (const QString& key : settings->allKeys())
        all.insert(key, settings->value(key).toString() + QLatin1Char('|') +
                            settings->value(key).toStringList().join(QLatin1Char(',')));
    return all;
}

class ClosingWithoutOk : public OptionsDialog, public testing::WithParamInterface<const char*> {};

TEST_P(ClosingWithoutOk, WritesNothing)
{
    // Taken before the dialog is created, so a write made while opening it would be noticed as
    // well.
    const QMap<QString, QString> before = snapshot(settings());
    auto dialog = open();
    OptsDialog& d = *dialog;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Three changes on different parts of the dialog, each of which "Ok" would save. Without them
    // an unwanted save could write back equal values and go unseen.
    intents(d)->button(6)->click();
    named<QCheckBox>(d, "onlyEmbed")->click();
    tabs(d)->setCurrentIndex(5);
    // Turned into a std::string so that the comparisons below look at the text and not at
    // pointers.
    const std::string way = GetParam();
    if (way == "cancel")
        d.findChild<CancelButton*>()->click();
    else if (way == "escape")
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(snapshot(settings()), before);
    // The window geometry is written on every saving way out, so its absence shows that the save
    // was not run at all.
    EXPECT_FALSE(settings()->contains(QStringLiteral("opts/window")));
    EXPECT_EQ(host.calls.topMostStates, 0);
}

// Any value other than "cancel" and "escape" ends up in the last branch, close(), so a new way
// needs a branch of its own.
INSTANTIATE_TEST_SUITE_P(Ways, ClosingWithoutOk, testing::Values("cancel", "escape", "close_button"));

TEST_F(OptionsDialog, OkSavesEveryKeyInItsType)
{
    // A bool written over the int (and the language as text) must not read
    // as a change.
    settings()->setValue(QStringLiteral("gui/decorated"), 1);
    settings()->setValue(QStringLiteral("language"), QStringLiteral("0"));
    auto dialog = open();
    OptsDialog& d = *dialog;
    intents(d)->button(5)->click();
    named<QCheckBox>(d, "dontEmbed")->click();
    tabs(d)->setCurrentIndex(OptsDialog::PdfPage);
    // Queued before exec(), which blocks; the timer fires inside the dialog's loop and the click
    // then ends it. Clicking first would leave exec() waiting for input.
    QTimer::singleShot(0, &d, [&d] { d.findChild<OkButton*>()->click(); });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(host.calls.restarts, 0);
    // The host is told once when the dialog is accepted. A rejected dialog leaves this counter at
    // 0.
    EXPECT_EQ(host.calls.topMostStates, 1);

    std::unique_ptr<QSettings> stored = host.store().asStored();
    // Compared as text, whatever type was written. The intent, dont_embed and the selected tab, 7
    // for the PDF page, come from the clicks above; the other rows are values the test did not
    // touch and must still be saved.
    const QList<QPair<const char*, const char*>> expected{
        {"intent", "5"},          {"dont_embed", "true"},     {"only_embed", "false"},
        {"convert_to_input", "false"}, {"icc/output_prf", "srgb.icc"}, {"gui/selectedtab", "7"},
        {"tiff/outbps", "-2"},    {"tiff/compression", "-2"}, {"jpeg/recompress", "false"},
        {"jpeg/quality", "12"},   {"png/interlace", "-2"},    {"exr/outbps", "-2"},
        {"pdf/compression", "-2"}, {"pdf/password", ""},      {"pdf/purge", "false"},
        {"webp/recompress", "true"}, {"webp/quality", "12"},  {"webp/unhandled", "0"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored->value(QLatin1String(key)).toString(), QLatin1String(value)) << key;
    EXPECT_EQ(stored->value(QStringLiteral("icc/output_dir")).toString(), profiles->folder());
    // The geometry depends on the screen and window system, so it is only checked to be present.
    EXPECT_FALSE(stored->value(QStringLiteral("opts/window")).toByteArray().isEmpty());
    EXPECT_FALSE(stored->value(QStringLiteral("opts/splitter")).toByteArray().isEmpty());
    // The types as written, for this process's readers.
    EXPECT_EQ(settings()->value(QStringLiteral("intent")).typeId(), QMetaType::Int);
    EXPECT_EQ(settings()->value(QStringLiteral("dont_embed")).typeId(), QMetaType::Bool);

    // Read back, the dialog shows what was saved.
    auto again = open();
    EXPECT_EQ(intents(*again)->checkedId(), 5);
    EXPECT_EQ(tabs(*again)->currentIndex(), OptsDialog::PdfPage);
    EXPECT_EQ(embedding(*again), QStringLiteral("-dxe-d"));
}

// A slot that saves and then closes the dialog with its own code. The slot name doubles as the
// test name.
struct ResultCase {
    const char* slot;
    int result;
};

class ExecResult : public OptionsDialog, public testing::WithParamInterface<ResultCase> {};

TEST_P(ExecResult, SavesThenEndsWithTheCallersCode)
{
    auto dialog = open();
    OptsDialog& d = *dialog;
    intents(d)->button(2)->click();
    const char* slot = GetParam().slot;
    QTimer::singleShot(0, &d, [&d, slot] { QMetaObject::invokeMethod(&d, slot); });
    // The codes 5 and 6 differ from Rejected, 0, and Accepted, 1, so the caller can tell what to
    // do next. The intent picked above must be in the store by then.
    EXPECT_EQ(d.exec(), GetParam().result);
    EXPECT_EQ(host.store().asStored()->value(QStringLiteral("intent")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(settings()->contains(QStringLiteral("opts/window")));
}

INSTANTIATE_TEST_SUITE_P(Slots, ExecResult,
                         testing::Values(ResultCase{"checkForUpdates", 5}, ResultCase{"about", 6}),
                         [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.slot); });

TEST_F(OptionsDialog, UserManualKeepsTheDialogOpen)
{
    auto dialog = open();
    dialog->show();
    invoke(*dialog, "userManual");
    EXPECT_EQ(host.calls.userManuals, 1);
    EXPECT_TRUE(dialog->isVisible());
    // The geometry key stands for the whole save: opening the manual writes nothing.
    EXPECT_FALSE(settings()->contains(QStringLiteral("opts/window")));
}

TEST_F(OptionsDialog, StoredTabAndLanguageAreUsed)
{
    // Stored as text while the language below is an int, as both forms have to be understood.
    // Language 6 maps to "DE" and "de", as in the table at the end.
    settings()->setValue(QStringLiteral("gui/selectedtab"), QStringLiteral("6"));
    settings()->setValue(QStringLiteral("language"), 6);
    auto dialog = open();
    EXPECT_EQ(tabs(*dialog)->currentIndex(), 6);
    auto* selector = named<ICCProfileSelector>(*dialog, "outputProfile");
    EXPECT_EQ(selector->languageCode(), QStringLiteral("DE"));
    EXPECT_EQ(selector->countryCode(), QStringLiteral("de"));
}

// The preferences that take effect at the next start: "Ok" saves them and
// asks for a restart; declined, the dialog stays open with the values saved,
// and "Ok" again closes it without asking, as nothing changes any more.
struct RestartCase {
    const char* name;
    // Works on the open dialog's widgets as a user would, not on the store, so the dialog itself
    // has to notice the change.
    std::function<void(OptsDialog&)> change;
    // The settings key that must hold the text in saved after the first "Ok", even though the
    // restart was declined.
    const char* key;
    const char* saved;
};

void PrintTo(const RestartCase& c, std::ostream* out)
{
    *out << c.name;
}

class RestartAsked : public OptionsDialog, public testing::WithParamInterface<RestartCase> {};

TEST_P(RestartAsked, DeclinedLeavesTheDialogOpenWithTheValueSaved)
{
    const RestartCase& c = GetParam();
    auto dialog = open();
    OptsDialog& d = *dialog;
    // Shown without exec(), so control returns to the test after each click and the visibility can
    // be checked in between.
    d.show();
    c.change(d);
    d.findChild<OkButton*>()->click();
    // The request reaches the host, which declines because acceptRestart has not been set.
    EXPECT_EQ(host.calls.restarts, 1);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(host.calls.topMostStates, 0);
    EXPECT_EQ(host.store().asStored()->value(QLatin1String(c.key)).toString(), QLatin1String(c.saved));

    // The dialog now compares with the values the first click saved, so it finds no difference:
    // the restart counter stays at 1 and the dialog closes as accepted.
    d.findChild<OkButton*>()->click();
    EXPECT_EQ(host.calls.restarts, 1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(host.calls.topMostStates, 1);
}

// Moves down from the entry currently selected, so the number of presses equals the resulting
// index only when the combo box starts at 0.
void pickLanguage(OptsDialog& d, int downs)
{
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("languageCombo"));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Three presses from index 0 give language 3. The theme case clicks the check box once and expects
// the decorated setting to turn false.
INSTANTIATE_TEST_SUITE_P(
    Preferences, RestartAsked,
    testing::Values(RestartCase{"language", [](OptsDialog& d) { pickLanguage(d, 3); }, "language", "3"},
                    RestartCase{"theme",
                                [](OptsDialog& d) { d.findChild<QCheckBox*>(QStringLiteral("darkTheme"))->click(); },
                                "gui/decorated", "false"}),
    [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// The next dialog's selectors describe profiles in the language chosen.
TEST_F(OptionsDialog, ChosenLanguageReachesTheSelectorsOfTheNextDialog)
{
    // Language index, then the language and country codes expected from the selectors. Indices 3
    // and 8 share the language "PT", so the country code is what tells them apart.
    const QList<std::tuple<int, const char*, const char*>> picks{{3, "PT", "br"}, {8, "PT", "pt"}, {11, "EN", "gb"}};
    for (const auto& [index, language, country] : picks) {
        // Needed in each round, as pickLanguage() counts from the current entry. Without it the
        // second round would start at 3, and its 8 presses would aim at 11 instead of 8.
        settings()->setValue(QStringLiteral("language"), 0);
        auto dialog = open();
        pickLanguage(*dialog, index);
        // The dialog is not running a loop here. The restart is declined, yet the language is
        // saved, and that is all the next dialog needs.
        dialog->findChild<OkButton*>()->click();
        EXPECT_EQ(settingInt(host.store().asStored().get(), QStringLiteral("language")), index);
        auto next = open();
        for (const char* name : {"outputProfile", "defaultRgb", "defaultGray", "abstractSlot1", "abstractSlot4"}) {
            auto* selector = named<ICCProfileSelector>(*next, name);
            EXPECT_EQ(selector->languageCode(), QLatin1String(language)) << name << " " << index;
            EXPECT_EQ(selector->countryCode(), QLatin1String(country)) << name << " " << index;
        }
    }
}

TEST_F(OptionsDialog, AlwaysCopyingUnhandledFilesDisablesTheSixUnhandledBoxes)
{
    auto dialog = open();
    OptsDialog& d = *dialog;
    const QList<UnhandledBox*> boxes = d.findChildren<UnhandledBox*>();
    ASSERT_EQ(boxes.size(), 6);
    // Reads the boxes afresh on every call, in the order findChildren() returned them. One
    // character per box shows which ones differ if a check fails.
    auto unhandledStates = [&boxes] {
        QString on;
        for (UnhandledBox* box : boxes)
            on += box->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return on;
    };
    EXPECT_EQ(unhandledStates(), QStringLiteral("111111"));
    auto* alwaysCopy = named<QCheckBox>(d, "alwaysCopy");
    alwaysCopy->click();
    EXPECT_EQ(unhandledStates(), QStringLiteral("000000"));
    alwaysCopy->click();
    EXPECT_EQ(unhandledStates(), QStringLiteral("111111"));

    // Stored checked, the boxes start disabled.
    settings()->setValue(QStringLiteral("unhandled"), true);
    auto again = open();
    // These are the new dialog's boxes; the list collected above belongs to the first one.
    for (UnhandledBox* box : again->findChildren<UnhandledBox*>())
        EXPECT_FALSE(box->isEnabled());
}

// The application asks about the reset, not the dialog: declined, the
// dialog stays open and has written nothing.
TEST_F(OptionsDialog, ResetIsAskedOfTheApplication)
{
    const QMap<QString, QString> before = snapshot(settings());
    auto dialog = open();
    OptsDialog& d = *dialog;
    bool stillOpen = false;
    // The steps have to run while exec() is blocking. Capturing the locals by reference works
    // because exec() returns before they go out of scope.
    QTimer::singleShot(0, &d, [&d, &stillOpen] {
        d.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
        // Recorded inside the loop: once exec() has returned the dialog is hidden in any case, and
        // the question could no longer be answered.
        stillOpen = d.isVisible();
        // Needed to end exec(). Cancel writes nothing itself, so the comparison at the end speaks
        // for the reset button.
        d.findChild<CancelButton*>()->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_EQ(host.calls.resetRequests, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(snapshot(settings()), before);
}

// Accepted, the reset ends every event loop with 666 while the dialog is
// open: its exec() returns, and nothing was saved.
TEST_F(OptionsDialog, AcceptedResetEndsTheLoopsWithoutSaving)
{
    const QMap<QString, QString> before = snapshot(settings());
    // Makes the host agree, so the reset goes through where the previous test had it declined.
    host.calls.acceptRestart = true;
    auto dialog = open();
    OptsDialog& d = *dialog;
    bool dialogEnded = false;
    // Two loops are nested here. This timer fires in the program's loop and starts the dialog's
    // own; the inner timer then fires in that one and clicks the button. The exit ends the
    // dialog's loop first, dialogEnded is set, and then the outer exec() returns 666.
    QTimer::singleShot(0, &d, [&d, &dialogEnded] {
        QTimer::singleShot(0, &d, [&d] { d.findChild<QPushButton*>(QStringLiteral("resetButton"))->click(); });
        d.exec();
        dialogEnded = true;
    });
    // The program's own loop, which the restart ends; it returns the code.
    EXPECT_EQ(QCoreApplication::exec(), 666);
    EXPECT_TRUE(dialogEnded);
    EXPECT_EQ(host.calls.resetRequests, 1);
    EXPECT_EQ(snapshot(settings()), before);
}

// A fresh workspace loaded and saved with "Ok" reads back the same through
// the typed readers, whatever type each value was written in.
TEST_F(OptionsDialog, FreshWorkspaceSurvivesOk)
{
    // SetUp has chosen an output profile on top of the defaults; this test wants the defaults
    // alone.
    resetToDefaults(settings(), profiles->folder());
    // Reads each key as the program's typed readers see it and joins the results into one string,
    // so a bool that comes back as text does not count as a difference while a changed meaning
    // does.
    auto typed = [](QSettings* store) {
        QMap<QString, QString> values;
        QStringList keys = factoryDefaultKeys();
        // Added by hand so that these two are compared whether or not the default list names them.
        // A key that occurs twice does no harm, as the map keeps one entry per key.
        keys << QStringLiteral("language") << QStringLiteral("jpeg/recompress");
        for (const QString& key : keys) {
            if (key.startsWith(QLatin1String("opts/")))
                continue;  // the dialog's own geometry, written by "Ok"
            QString value = QString::number(settingInt(store, key)) + QLatin1Char('|') +
                            QString::number(settingBool(store, key));
            // A text that is no number or bool is compared as text; a
            // missing key reads as false, 0 or nothing, as the readers do.
            const QString text = settingString(store, key);
            // Set to true only if the whole text is an integer. "12" is covered by the two
            // readings above, while "srgb.icc" is not and gets its text appended as a third part.
            bool number = false;
            text.toLongLong(&number);
            if (!text.isEmpty() && !number && text != QLatin1String("true") && text != QLatin1String("false"))
                value += QLatin1Char('|') + settingStringList(store, key).join(QLatin1Char(','));
            values.insert(key, value);
        }
        return values;
    };
    // Both readings go through a newly read store, so the text form is compared on either side.
    const QMap<QString, QString> before = typed(host.store().asStored().get());
    auto dialog = open();
    QTimer::singleShot(0, dialog.get(), [&dialog] { dialog->findChild<OkButton*>()->click(); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(host.calls.restarts, 0);
    const QMap<QString, QString> after = typed(host.store().asStored().get());
    // Checked first, since looking up a missing key in the loop would quietly give an empty
    // string.
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString& key : before.keys())
        EXPECT_EQ(after[key].toStdString(), before[key].toStdString()) << key.toStdString();
}

TEST_F(OptionsDialog, CmykDefaultKeepsItsStoredValue)
{
    // Neither the folder nor the file can be found on disk, so no list of profiles could offer
    // them. "Ok" must still leave both values as they are and not replace them with an empty
    // choice.
    settings()->setValue(QStringLiteral("icc/cmyk_dir"), QStringLiteral("/nowhere/cmyk"));
    settings()->setValue(QStringLiteral("icc/cmyk_prf"), QStringLiteral("press-not-listed.icc"));
    auto dialog = open();
    QTimer::singleShot(0, dialog.get(), [&dialog] { dialog->findChild<OkButton*>()->click(); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    std::unique_ptr<QSettings> stored = host.store().asStored();
    EXPECT_EQ(stored->value(QStringLiteral("icc/cmyk_dir")).toString(), QStringLiteral("/nowhere/cmyk"));
    EXPECT_EQ(stored->value(QStringLiteral("icc/cmyk_prf")).toString(), QStringLiteral("press-not-listed.icc"));
}

// Uses no fixture: the mapping belongs to the selector alone and needs neither a host nor a
// dialog.
TEST(ProfileSelectorLanguage, MapsTheLanguageIndexToCodes)
{
    // Indices 12 and -1 lie outside the range 0 to 11 and must fall back to the codes of index 0.
    const QList<std::tuple<int, const char*, const char*>> table{
        {0, "EN", "us"}, {1, "ZH", "cn"}, {2, "JA", "jp"}, {3, "PT", "br"}, {4, "CA", "es"},
        {5, "FR", "fr"}, {6, "DE", "de"}, {7, "IT", "it"}, {8, "PT", "pt"}, {9, "RU", "ru"},
        {10, "ES", "es"}, {11, "EN", "gb"}, {12, "EN", "us"}, {-1, "EN", "us"}};
    ICCProfileSelector selector;
    for (const auto& [index, language, country] : table) {
        // Starts each row from a known other language. Otherwise an ignored index would keep the
        // previous row's codes: -1 follows 12, which gives the same "EN" and "us", and would pass
        // without having any effect.
        selector.setLanguage(3);
        selector.setLanguage(index);
        EXPECT_EQ(selector.languageCode(), QLatin1String(language)) << index;
        EXPECT_EQ(selector.countryCode(), QLatin1String(country)) << index;
    }
}

}  // namespace
