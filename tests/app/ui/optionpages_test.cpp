// The options dialog's pages that are not tied to a format: Default input
// (the RGB and Gray selectors), Adjustment (four abstract-profile slots) and
// Preferences (privacy, accuracy, language, window options, buttons). What
// they show, the language their selectors describe profiles in, the keys
// they load and save with their types, and stored values no dialog wrote.
#include "uisupport.h"

#include "color/entryfixtures.h"
#include "settings/settings.h"
#include "ui/options/abstractprofilestab.h"
#include "ui/options/defaultinputtab.h"
#include "ui/options/optsdialog.h"
#include "ui/options/prefstab.h"
#include "ui/profileselector.h"
#include "ui/widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pagetest {

// Stands in for the dialog: the pages send their hint requests and three
// of the preferences page's buttons here.
class DialogStandIn : public QWidget {
    Q_OBJECT

public:
    // The counters are public and start at 0, so a test reads them straight after a click and sees
    // how often a request arrived, not just that one did.
    int hints = 0;
    int updates = 0;
    int manuals = 0;
    int abouts = 0;

public slots:
    void hint() { ++hints; }
    void checkForUpdates() { ++updates; }
    void userManual() { ++manuals; }
    void about() { ++abouts; }
};

}  // namespace pagetest

namespace {

using apptest::TempSettings;
using pagetest::DialogStandIn;

// One description per language and country; German first, so that a match
// of English is not the engine's fall-back to the first entry.
std::vector<std::pair<const char*, QString>> descriptions(const QString& kind)
{
    // The tail after the kind is what LanguageCase::suffix is compared with: kind "RGB" gives "RGB
    // Brasil" for pt-BR. A tail changed here must change in the suite's values too.
    return {{"de-DE", kind + QStringLiteral(" deutsch")},
            {"en-US", kind + QStringLiteral(" US")},
            {"en-GB", kind + QStringLiteral(" UK")},
            {"pt-BR", kind + QStringLiteral(" Brasil")},
            {"pt-PT", kind + QStringLiteral(" Portugal")}};
}

// The profiles the pages' selectors list, in a folder of their own.
class PageProfiles {
public:
    // Writes one profile per kind that a selector may or may not list. The file names and
    // descriptions are repeated in the tests' expected lists, so a file added here can lengthen
    // those lists.
    PageProfiles()
    {
        using namespace entrytest;
        // The name given to rgbProfile is plain "RGB"; redescribed then supplies the five
        // descriptions, so a selector showing "RGB UK" must have picked one of them by language.
        write("rgb_langs.icc", redescribed(rgbProfile(4.4, QStringLiteral("RGB")), descriptions(QStringLiteral("RGB"))));
        write("gray_langs.icc", redescribed(grayProfile(QStringLiteral("Gray")), descriptions(QStringLiteral("Gray"))));
        write("lab_langs.icc", redescribed(abstractProfile(4.4, QStringLiteral("Lab"), referenceName()),
                                           descriptions(QStringLiteral("Lab"))));
        // The CMYK profile and the link are here to be left out: the tests compare whole lists,
        // and neither name appears in what the RGB, Gray and abstract selectors are expected to
        // offer.
        write("press.icc", cmykProfile(QStringLiteral("Press")));
        write("link.icc", rgbLink(4.4, QStringLiteral("Link")));
        // Odd numbers are built with 2.1 and even ones with 4.4, so look1 and look3 differ in that
        // from look2 and look4. The list test expects all four, whichever number they were built
        // with.
        for (int i = 1; i <= 4; ++i)
            write(qPrintable(QStringLiteral("look%1.icc").arg(i)),
                  abstractProfile(i % 2 ? 2.1 : 4.4, QStringLiteral("Look %1").arg(i), referenceName()));
    }
    QString folder() const { return dir_.path(); }

private:
    // Runs from the constructor, so a failure here is reported against whichever test first asks
    // for the profiles. The EXPECT checks let the remaining files be written all the same.
    void write(const char* name, const QByteArray& bytes)
    {
        // Catches a builder that returned nothing and names the file; otherwise the trouble would
        // show up only later, as an entry absent from a selector's list.
        EXPECT_FALSE(bytes.isEmpty()) << name;
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
    }
    // Created before the constructor's body runs, which write() relies on, and it removes the
    // folder when destroyed.
    QTemporaryDir dir_;
};

// The folder is built once, at the first call, and shared by the tests of this process, so a test
// must not change or delete its files.
PageProfiles& pageProfiles()
{
    // Held by pointer and not destroyed, so the folder and the path stored in the settings stay
    // valid for as long as tests run.
    static PageProfiles* profiles = new PageProfiles;
    return *profiles;
}

// Reads the text the user sees rather than the stored path. The selector must have a combo box
// among its descendants, since the result of the search is used without a check.
QString shownText(ICCProfileSelector* selector)
{
    return selector->findChild<QComboBox*>()->currentText();
}

// The listed entries' keywords and file names, in the list's order.
QStringList listedNames(ICCProfileSelector* selector)
{
    // A built-in entry's path is its keyword, such as "*srgb", and is kept whole. A file is cut
    // down to its name because the temporary folder differs from run to run.
    QStringList names;
    for (const ProfileEntry& entry : selector->listedEntries())
        names << (entry.builtIn ? entry.path : QFileInfo(entry.path).fileName());
    return names;
}

class OptionPages : public testing::Test {
protected:
    // The defaults go in before the test body, so whatever a test sets afterwards overrides them.
    // The folder passed here is the one the selectors list and later save under the "dir" keys.
    void SetUp() override { resetToDefaults(store.get(), pageProfiles().folder()); }
    QSettings* settings() { return store.get(); }
    // The single built-in entry of an adjustment slot. It stands first in the slot's list and is
    // shown as "Unused slot".
    static QStringList bypass() { return {QStringLiteral("*bypass")}; }

    TempSettings store;
    DialogStandIn dialog;
};

// ---- Default input ----

TEST_F(OptionPages, DefaultInputOffersRgbAndGrayProfilesOnly)
{
    const QStringList keywords = OptsDialog::builtinKeywords();
    DefaultInputTab page(&dialog, keywords, 0, false);
    EXPECT_EQ(page.group->title(), QStringLiteral("What to assume on untagged images"));
    EXPECT_EQ(page.group->toolTip(), QStringLiteral("<b>Default profiles</b>: Those are the default profiles for "
                                                    "RGB, Gray and CMYK. Named colors for lists as well."));
    EXPECT_EQ(page.rgb->prompt(), QStringLiteral("Default RGB space:"));
    EXPECT_EQ(page.gray->prompt(), QStringLiteral("Default Gray space:"));
    page.loadSettings(settings());
    // The keyword list is split by position: indexes 0 to 11 are the RGB built-ins and those from
    // 12 on are the Gray ones. Adding an RGB keyword means moving both limits. Whole lists are
    // compared, so the order, built-ins before files, is checked as well.
    EXPECT_EQ(listedNames(page.rgb), keywords.mid(0, 12) + QStringList{QStringLiteral("rgb_langs.icc")});
    EXPECT_EQ(listedNames(page.gray), keywords.mid(12) + QStringList{QStringLiteral("gray_langs.icc")});
    // The factory defaults.
    EXPECT_EQ(page.rgb->currentPath(), QStringLiteral("*srgb"));
    EXPECT_EQ(page.gray->currentPath(), QStringLiteral("*gray22"));
}

TEST_F(OptionPages, DefaultInputSavesItsTwoPairsOnly)
{
    // One pair names a file and the other a keyword, so both kinds of value make the trip from the
    // store through the page to the saved keys.
    settings()->setValue(QStringLiteral("icc/rgb_prf"), QStringLiteral("rgb_langs.icc"));
    settings()->setValue(QStringLiteral("icc/gray_prf"), QStringLiteral("*gray18"));
    DefaultInputTab page(&dialog, OptsDialog::builtinKeywords(), 0, false);
    // The settings object returned by asStored() lives only until the end of this statement, so
    // the page has to take over all it needs while loading.
    page.loadSettings(store.asStored().get());
    // Saving goes to an empty store, so its key list shows exactly what the page writes and
    // nothing left over from the defaults.
    TempSettings fresh;
    page.saveSettings(fresh.get());
    QStringList keys = fresh.get()->allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("icc/gray_dir"), QStringLiteral("icc/gray_prf"),
                                 QStringLiteral("icc/rgb_dir"), QStringLiteral("icc/rgb_prf")}));
    EXPECT_EQ(fresh.get()->value(QStringLiteral("icc/rgb_prf")).toString(), QStringLiteral("rgb_langs.icc"));
    EXPECT_EQ(fresh.get()->value(QStringLiteral("icc/gray_prf")).toString(), QStringLiteral("*gray18"));
    // The test sets no folder itself; the value comes from the defaults written in SetUp and must
    // pass through the page unchanged.
    EXPECT_EQ(fresh.get()->value(QStringLiteral("icc/rgb_dir")).toString(), pageProfiles().folder());
}

// ---- Adjustment ----

const QString kAdjustmentHelp = QStringLiteral(
    "<h3><b>Adjustment chain</b> of abstract profiles.</h3><p>Abstract profiles allow you to perform custom "
    "image effects, such as applying a particular look to a series of images.</p>");

TEST_F(OptionPages, AdjustmentFreshWorkspaceShowsFourUnusedSlotsAndTheHelpAlone)
{
    AbstractProfilesTab page(&dialog, bypass(), 0, false);
    EXPECT_EQ(page.helpBox->title(), QStringLiteral("About adjustment"));
    EXPECT_EQ(page.group->title(), QStringLiteral("Optional chain of abstract profiles"));
    EXPECT_EQ(page.group->toolTip(), QStringLiteral("<b>Adjustment</b>: You can set up to 4 different abstract "
                                                    "profiles for special adjustments like viewing conditions. "
                                                    "Order matters."));
    // Text only: the help box holds its one label and no picture.
    ASSERT_EQ(page.helpBox->findChildren<QLabel*>().size(), 1);
    // The same label is read again after each refresh below, so the help box must change the text
    // of its label and not replace the label.
    QLabel* help = page.helpBox->findChild<QLabel*>();
    EXPECT_EQ(help->toolTip(), QStringLiteral("adjustment chain of abstract profiles."));

    page.loadSettings(settings());
    page.updateSummary(settings());
    // An unused slot still holds a path, the "*bypass" keyword; only the text shown for it
    // differs. The prompt is empty because the slots carry no caption of their own.
    for (ICCProfileSelector* slot : page.chain) {
        EXPECT_EQ(slot->currentPath(), QStringLiteral("*bypass"));
        EXPECT_EQ(shownText(slot), QStringLiteral("Unused slot"));
        EXPECT_EQ(slot->prompt(), QString());
    }
    // With all four slots unused the text must equal the help exactly, so a line listing choices,
    // even an empty one, would fail here.
    EXPECT_EQ(help->text(), kAdjustmentHelp);
    // Refreshing again adds nothing.
    page.updateSummary(settings());
    EXPECT_EQ(help->text(), kAdjustmentHelp);
}

TEST_F(OptionPages, AdjustmentListsAbstractProfilesAndSavesTheFourSlotsInOrder)
{
    // The slots are filled in reverse: slot 1 gets look4.icc and slot 4 gets look1.icc. A page
    // that mixed up the slots or filled them in list order would be noticed.
    for (int i = 1; i <= 4; ++i)
        settings()->setValue(QStringLiteral("icc/abstract_prf%1").arg(i), QStringLiteral("look%1.icc").arg(5 - i));
    AbstractProfilesTab page(&dialog, bypass(), 0, false);
    page.loadSettings(store.asStored().get());
    QStringList listed = listedNames(page.chain[0]);
    // Takes "*bypass" off the front, which also proves that it comes first. The files left are
    // sorted because their order in the list is not what this test is about.
    EXPECT_EQ(listed.takeFirst(), QStringLiteral("*bypass"));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("lab_langs.icc"), QStringLiteral("look1.icc"),
                                   QStringLiteral("look2.icc"), QStringLiteral("look3.icc"),
                                   QStringLiteral("look4.icc")}));
    // The chain counts from 0 while the keys count from 1: chain[0] belongs to abstract_prf1 and
    // shows "Look 4", chain[3] belongs to abstract_prf4 and shows "Look 1".
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shownText(page.chain[size_t(i)]), QStringLiteral("Look %1").arg(4 - i)) << i;

    TempSettings fresh;
    page.saveSettings(fresh.get());
    // Four slots with a profile key and a folder key each make 8; any further key written by the
    // page would raise the number.
    EXPECT_EQ(fresh.get()->allKeys().size(), 8);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(fresh.get()->value(QStringLiteral("icc/abstract_prf%1").arg(i)).toString(),
                  QStringLiteral("look%1.icc").arg(5 - i));
        EXPECT_EQ(fresh.get()->value(QStringLiteral("icc/abstract_dir%1").arg(i)).toString(),
                  pageProfiles().folder());
    }
}

// ---- The language of the selectors ----

struct LanguageCase {
    // A position in the language list of the preferences page, for example 3 for Brazilian or 11
    // for English/UK. Values outside that list are tested too.
    int index;
    const char* suffix;  // of the description shown
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LanguageCase. Without it a failure would print the raw bytes of the struct, pointer included.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.index;
}

// Joins the fixture with the parameter interface, so parameterised tests have the same store,
// defaults and dialog as the plain ones and read their case through GetParam().
class SelectorLanguage : public OptionPages, public testing::WithParamInterface<LanguageCase> {};

// Set at construction, seen at the scan that loading performs.
TEST_P(SelectorLanguage, DescribesProfilesInTheStoredLanguage)
{
    const LanguageCase& c = GetParam();
    settings()->setValue(QStringLiteral("icc/rgb_prf"), QStringLiteral("rgb_langs.icc"));
    settings()->setValue(QStringLiteral("icc/gray_prf"), QStringLiteral("gray_langs.icc"));
    for (int i = 1; i <= 4; ++i)
        settings()->setValue(QStringLiteral("icc/abstract_prf%1").arg(i), QStringLiteral("lab_langs.icc"));
    // The index reaches the pages only as this argument; the "language" key is not set in the
    // store, so what the selectors show depends on what the constructor was given.
    DefaultInputTab input(&dialog, OptsDialog::builtinKeywords(), c.index, false);
    AbstractProfilesTab adjustment(&dialog, bypass(), c.index, false);
    input.loadSettings(settings());
    adjustment.loadSettings(settings());
    // For index 3 the suffix becomes " Brasil", so the selectors must show "RGB Brasil", "Gray
    // Brasil" and, in each of the four slots, "Lab Brasil".
    const QString suffix = QLatin1String(" ") + QLatin1String(c.suffix);
    EXPECT_EQ(shownText(input.rgb), QStringLiteral("RGB") + suffix);
    EXPECT_EQ(shownText(input.gray), QStringLiteral("Gray") + suffix);
    for (ICCProfileSelector* slot : adjustment.chain)
        EXPECT_EQ(shownText(slot), QStringLiteral("Lab") + suffix);
}

// Indexes 3 and 8 are both Portuguese and 0 and 11 both English, so a match on the language alone,
// without the country, would fail. 12, 99 and -1 lie outside the language list and must give US
// English.
INSTANTIATE_TEST_SUITE_P(Indices, SelectorLanguage,
                         testing::Values(LanguageCase{0, "US"}, LanguageCase{3, "Brasil"},
                                         LanguageCase{8, "Portugal"}, LanguageCase{6, "deutsch"},
                                         LanguageCase{11, "UK"}, LanguageCase{12, "US"}, LanguageCase{99, "US"},
                                         LanguageCase{-1, "US"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the sign is spelt out: -1 becomes "minus1".
                             return info.param.index < 0 ? std::string("minus") + std::to_string(-info.param.index)
                                                         : std::to_string(info.param.index);
                         });

// ---- Preferences ----

QString checkedText(RadioBox* box)
{
    // With no button checked the group returns null and the result is empty. The favor_speed_7
    // case counts on this to see that an unknown id selects nothing.
    QAbstractButton* checked = box->findChild<QButtonGroup*>()->checkedButton();
    return checked ? checked->text() : QString();
}

TEST_F(OptionPages, PreferencesShowTheFactoryDefaults)
{
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    page.loadSettings(store.asStored().get());
    EXPECT_EQ(checkedText(page.privacy), QStringLiteral("Copy metadata."));
    EXPECT_EQ(checkedText(page.accuracy), QStringLiteral("Favor accuracy."));
    EXPECT_TRUE(page.darkTheme->isChecked());
    EXPECT_FALSE(page.clipNegatives->isChecked());
    EXPECT_FALSE(page.alwaysCopy->isChecked());
    EXPECT_FALSE(page.stayOnTop->isChecked());
    EXPECT_FALSE(page.startOnTray->isChecked());
    // "language" has no factory default: it reads as 0.
    ASSERT_FALSE(settings()->contains(QStringLiteral("language")));
    // Reading a missing key as 0 selects the first entry of the list, which is why English/US has
    // to stay at index 0.
    EXPECT_EQ(page.languageCombo->currentText(), QStringLiteral("English/US"));
    EXPECT_TRUE(page.perFormatUnhandled());
}

TEST_F(OptionPages, PreferencesControlsInTheirOrderWithTheirTexts)
{
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    EXPECT_EQ(page.privacy->title(), QStringLiteral("Privacy"));
    EXPECT_EQ(page.privacy->toolTip(), QStringLiteral("<b>Privacy option</b> allows to strip metadata from your "
                                                      "images. Use with caution, keep the originals!"));
    EXPECT_EQ(page.accuracy->title(), QStringLiteral("Accuracy"));
    EXPECT_EQ(page.accuracy->toolTip(), QStringLiteral("<b>Favor processing speed</b> versus accuracy. Use fast "
                                                       "processing unless any quality issue."));

    // The id is also the number stored for the choice: button 1 of the privacy box goes with
    // remove_info 1, button 2 of the accuracy box with favor_speed 2.
    struct Button {
        int id;
        const char* text;
        const char* tooltip;
    };
    // The accuracy buttons run 2, 1, 0 from top to bottom, so an id must not be taken for a row:
    // the top one, "Extra fast.", has id 2.
    const std::vector<std::pair<RadioBox*, std::vector<Button>>> boxes{
        {page.privacy,
         {{0, "Copy metadata.", "Copy the metadata to destination."},
          {1, "Strip metadata.", "Strip every single metadata from files."}}},
        {page.accuracy,
         {{2, "Extra fast.", "<b>Aggresively optimized</b> color transforms, set for best throughput."},
          {1, "Favor fast processing.", "<b>Optimized</b> color transforms, set for better throughput."},
          {0, "Favor accuracy.", "<b>Accurate</b> color transforms, set for better accuracy."}}}};
    for (const auto& [box, buttons] : boxes) {
        auto* group = box->findChild<QButtonGroup*>();
        const QList<QRadioButton*> shown = box->findChildren<QRadioButton*>();
        // The sizes must agree before the loop below indexes the shown buttons, hence ASSERT. The
        // next check, on the group, would also fail if the clip box had been added to it.
        ASSERT_EQ(shown.size(), qsizetype(buttons.size())) << box->title().toStdString();
        ASSERT_EQ(group->buttons().size(), qsizetype(buttons.size()));
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Children come in the order the buttons were added, which is the
            // layout's.
            EXPECT_EQ(group->id(shown[qsizetype(i)]), buttons[i].id);
            EXPECT_EQ(shown[qsizetype(i)]->text(), QLatin1String(buttons[i].text));
            EXPECT_EQ(shown[qsizetype(i)]->toolTip(), QLatin1String(buttons[i].tooltip));
        }
    }
    // The clip box sits in the accuracy box, under its buttons, outside the
    // button group.
    EXPECT_TRUE(page.accuracy->isAncestorOf(page.clipNegatives));
    EXPECT_EQ(page.clipNegatives->text(), QStringLiteral("Clip negative numbers to zero on floating point transforms."));
    EXPECT_EQ(page.clipNegatives->toolTip(), QStringLiteral("Prevent negative numbers."));

    EXPECT_EQ(page.languageGroup->title(), QStringLiteral("Language"));
    EXPECT_EQ(page.languageLabel->text(), QStringLiteral("Translation"));
    EXPECT_EQ(page.languageLabel->buddy(), page.languageCombo);
    // The order is part of the stored format, since the setting holds the position: 5 is French
    // and 11 is English/UK. An entry inserted in the middle would give existing settings another
    // language; new ones belong at the end.
    const QList<QPair<const char*, const char*>> languages{
        {"English/US", "us"}, {"Chinese", "china"},   {"Japanese", "japan"},   {"Brazilian", "brazil"},
        {"Catalan", "estelada"}, {"French", "france"}, {"German", "germany"},  {"Italian", "italy"},
        {"Portuguese", "portugal"}, {"Russian", "russia"}, {"Spanish", "spain"}, {"English/UK", "uk"}};
    ASSERT_EQ(page.languageCombo->count(), languages.size());
    for (int i = 0; i < languages.size(); ++i) {
        EXPECT_EQ(page.languageCombo->itemText(i), QLatin1String(languages[i].first));
        const QString flag = QStringLiteral(":/translations/%1.png").arg(QLatin1String(languages[i].second));
        // Rendered at build time into the program's resources.
        EXPECT_EQ(QPixmap(flag).size(), QSize(30, 20)) << flag.toStdString();
        EXPECT_FALSE(page.languageCombo->itemIcon(i).isNull()) << i;
    }

    EXPECT_EQ(page.optionsGroup->title(), QStringLiteral("Options"));
    const QList<QPair<HintedCheckBox*, QPair<const char*, const char*>>> options{
        {page.alwaysCopy,
         {"Always copy unhandled files",
          "<b>Always copy unhandled files</b>: With this setting you can force all unknown file types to be copied "
          "into destination folder. Check it for using color palavex in conjunction of hot folders."}},
        {page.darkTheme, {"Use always dark theme.", "Use dark theme despite OS setting."}},
        {page.stayOnTop, {"Make the processing window stay always on top.", "<b>Stay on top</b> always visible."}},
        {page.startOnTray,
         {"Start in background mode on tray.", "<b>Start on tray</b> works in background for hot-folders."}}};
    for (const auto& [box, texts] : options) {
        EXPECT_TRUE(page.optionsGroup->isAncestorOf(box));
        EXPECT_EQ(box->text(), QLatin1String(texts.first));
        EXPECT_EQ(box->toolTip(), QLatin1String(texts.second));
    }

    // Top to bottom: the two boxes, the two groups, the row of buttons.
    QLayout* column = page.layout();
    // Four boxes and one row of buttons. The number is asserted first because the items are then
    // fetched by index.
    ASSERT_EQ(column->count(), 5);
    const QList<QWidget*> boxesInOrder{page.privacy, page.accuracy, page.languageGroup, page.optionsGroup};
    for (int i = 0; i < boxesInOrder.size(); ++i)
        EXPECT_EQ(column->itemAt(i)->widget(), boxesInOrder[i]) << i;
    // A layout item returns null from layout() when it holds a widget, so the check that follows
    // proves the fifth item is a nested row and not one more box.
    QLayout* row = column->itemAt(4)->layout();
    ASSERT_NE(row, nullptr);
    const QList<QPushButton*> buttons{page.resetButton, page.updatesButton, page.manualButton, page.aboutButton};
    const QStringList texts{QStringLiteral("Reset to defaults"), QStringLiteral("Check for updates"),
                            QStringLiteral("Manual"), QStringLiteral("About ...")};
    // Stretches and spacers count as layout items too, so equality means the row holds the four
    // buttons and nothing else.
    ASSERT_EQ(row->count(), buttons.size());
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(row->itemAt(i)->widget(), buttons[i]) << i;
        EXPECT_EQ(buttons[i]->text(), texts[i]);
    }
}

TEST_F(OptionPages, PreferencesSaveTheirKeysWithTheirTypes)
{
    // Ints and bools are kept apart on purpose, because the types are compared after saving. The
    // first three values differ from the factory choices 0, 0 and 0, so a page that saved its
    // defaults would fail.
    const QList<QPair<QString, QVariant>> changed{
        {QStringLiteral("remove_info"), 1},          {QStringLiteral("favor_speed"), 2},
        {QStringLiteral("language"), 5},             {QStringLiteral("unhandled"), true},
        {QStringLiteral("gui/decorated"), false},    {QStringLiteral("gui/topmost"), true},
        {QStringLiteral("gui/startminimized"), true}, {QStringLiteral("clip_negatives"), true}};
    for (const auto& [key, value] : changed)
        settings()->setValue(key, value);
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    // As another process reads the file: every scalar is a text.
    page.loadSettings(store.asStored().get());
    EXPECT_EQ(checkedText(page.privacy), QStringLiteral("Strip metadata."));
    EXPECT_EQ(checkedText(page.accuracy), QStringLiteral("Extra fast."));
    EXPECT_EQ(page.languageCombo->currentText(), QStringLiteral("French"));
    // The stored "unhandled" is true, which ticks the always-copy box, and the page reports the
    // opposite.
    EXPECT_FALSE(page.perFormatUnhandled());

    TempSettings fresh;
    page.saveSettings(fresh.get());
    QStringList expectedKeys;
    for (const auto& [key, value] : changed) {
        expectedKeys << key;
        const QVariant saved = fresh.get()->value(key);
        // The values were loaded as texts and must be saved as int or bool again. The type needs
        // its own check because QVariant compares numeric types by value, so 1 and true would
        // count as equal.
        EXPECT_EQ(saved.typeId(), value.typeId()) << key.toStdString();
        EXPECT_EQ(saved, value) << key.toStdString();
    }
    QStringList savedKeys = fresh.get()->allKeys();
    savedKeys.sort();
    expectedKeys.sort();
    // Both lists are sorted and compared whole, so a key left out and a key too many are both
    // caught.
    EXPECT_EQ(savedKeys, expectedKeys);
}

struct HostileCase {
    const char* name;
    const char* key;
    const char* stored;  // as the file holds it
    // The three texts are joined with "|". Nothing between two bars, as in "Copy
    // metadata.||English/US", means that no accuracy button is checked.
    const char* checked;  // the privacy and accuracy choices shown, then the language
    int savedFavorSpeed;
    int savedRemoveInfo;
    int savedLanguage;
};

// Prints the case's name, where the default would be the bytes of the struct with its pointers.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileStoredValue : public OptionPages, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileStoredValue, LoadsAndSavesSoundly)
{
    const HostileCase& c = GetParam();
    settings()->setValue(QLatin1String(c.key), QLatin1String(c.stored));
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    // Kept in a variable, unlike in the other tests, because the page saves back into the same
    // settings and the result is read from there.
    std::unique_ptr<QSettings> stored = store.asStored();
    page.loadSettings(stored.get());
    EXPECT_EQ(checkedText(page.privacy) + QLatin1Char('|') + checkedText(page.accuracy) + QLatin1Char('|') +
                  page.languageCombo->currentText(),
              QLatin1String(c.checked));

    page.saveSettings(stored.get());
    const QList<QPair<const char*, int>> saved{
        {"favor_speed", c.savedFavorSpeed}, {"remove_info", c.savedRemoveInfo}, {"language", c.savedLanguage}};
    for (const auto& [key, value] : saved) {
        // Whatever text the key held, saving must leave an int, so the bad value does not stay
        // behind in its stored form.
        EXPECT_EQ(stored->value(QLatin1String(key)).typeId(), QMetaType::Int) << key;
        EXPECT_EQ(settingInt(stored.get(), QLatin1String(key)), value) << key;
    }
    EXPECT_NE(settingInt(stored.get(), QStringLiteral("language")), -1);
}

// A stored value is read as a number and not as a name: "Catalan" is an entry of the list at index
// 4, yet it reads as 0. The text "true" for remove_info reads as 1 and checks "Strip metadata.".
INSTANTIATE_TEST_SUITE_P(
    Values, HostileStoredValue,
    testing::Values(
        // 12 is English in the application's table of translations, a
        // hand-edited 99 is nothing: both are shown as English/US and kept.
        HostileCase{"language_12", "language", "12", "Copy metadata.|Favor accuracy.|English/US", 0, 0, 12},
        HostileCase{"language_99", "language", "99", "Copy metadata.|Favor accuracy.|English/US", 0, 0, 99},
        // A negative index is never written back.
        HostileCase{"language_minus1", "language", "-1", "Copy metadata.|Favor accuracy.|English/US", 0, 0, 0},
        HostileCase{"language_text", "language", "Catalan", "Copy metadata.|Favor accuracy.|English/US", 0, 0, 0},
        // No button has id 7: none is checked, and the box saves -1, which
        // the transform policy reads as the accurate setting, as it read 7.
        HostileCase{"favor_speed_7", "favor_speed", "7", "Copy metadata.||English/US", -1, 0, 0},
        HostileCase{"remove_info_true", "remove_info", "true", "Strip metadata.|Favor accuracy.|English/US", 0, 1,
                    0}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(OptionPages, PickingALanguageReplacesAnUnknownStoredValue)
{
    settings()->setValue(QStringLiteral("language"), 99);
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    page.loadSettings(settings());
    page.languageCombo->setFocus();
    // The unknown 99 is shown as index 0, so Down leads to index 1, Chinese, and Up back to 0. The
    // detour is needed because the combo already stands on English/US and choosing it directly
    // would change nothing.
    QTest::keyClick(page.languageCombo, Qt::Key_Down);
    EXPECT_EQ(page.languageCombo->currentText(), QStringLiteral("Chinese"));
    QTest::keyClick(page.languageCombo, Qt::Key_Up);
    // English/US picked by the user, though the combo showed it at first.
    page.saveSettings(settings());
    // Compare the language_99 case, where the combo is not touched and 99 is kept. Once the user
    // has picked an entry, its index replaces the stored number, even when that index is 0.
    EXPECT_EQ(settings()->value(QStringLiteral("language")), QVariant(0));

    page.loadSettings(settings());
    // End jumps to the last of the twelve entries, index 11, which is English/UK.
    QTest::keyClick(page.languageCombo, Qt::Key_End);
    page.saveSettings(settings());
    EXPECT_EQ(settings()->value(QStringLiteral("language")), QVariant(11));
}

TEST_F(OptionPages, PreferencesControlsAskTheDialogAndTheResetGoesToTheApplication)
{
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    page.loadSettings(settings());
    int expected = 0;
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        // The search also returns the page's push buttons. They are skipped here, since clicking
        // one would start its action, and are tested separately below.
        if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button))
            continue;
        button->click();
        // Each click must bring exactly one hint. Some buttons clicked here are already checked
        // from loading, so a hint tied to a change of state would be absent for them.
        EXPECT_EQ(dialog.hints, ++expected) << button->text().toStdString();
    }
    // Two privacy buttons, three accuracy buttons and five check boxes: the clip box and the four
    // options. A control added to the page changes this sum.
    EXPECT_EQ(expected, 2 + 3 + 5);

    page.updatesButton->click();
    page.manualButton->click();
    // The manual is asked for twice so that the expected counts 1, 2 and 1 differ, and a button
    // wired to the wrong slot shows up.
    page.manualButton->click();
    page.aboutButton->click();
    EXPECT_EQ(dialog.updates, 1);
    EXPECT_EQ(dialog.manuals, 2);
    EXPECT_EQ(dialog.abouts, 1);
    EXPECT_EQ(host.calls.resetRequests, 0);

    page.resetButton->click();
    EXPECT_EQ(host.calls.resetRequests, 1);
    // 1 + 2 + 1 from the clicks above, so the reset button has sent nothing to the dialog. The
    // hint count is unchanged as well: push buttons ask for no hint.
    EXPECT_EQ(dialog.updates + dialog.manuals + dialog.abouts, 4);
    EXPECT_EQ(dialog.hints, expected);
    // The page only passes the request on; pressing the button does not by itself make the host
    // restart.
    EXPECT_EQ(host.calls.restarts, 0);
}

TEST_F(OptionPages, PerFormatUnhandledIsTheNegationOfAlwaysCopy)
{
    uitest::FakeHost host;
    PrefsTab page(&dialog, &host);
    page.loadSettings(settings());
    EXPECT_TRUE(page.perFormatUnhandled());
    // No load or save happens between the clicks, so the answer must follow the box as it stands
    // at that moment, not the stored setting.
    page.alwaysCopy->click();
    EXPECT_FALSE(page.perFormatUnhandled());
    page.alwaysCopy->click();
    EXPECT_TRUE(page.perFormatUnhandled());
}

// Needs no store or dialog, so it does without the fixture.
TEST(HelpBoxText, ShowTextDropsTheChoicesLine)
{
    HelpBox box(QStringLiteral("About"));
    box.setText(QStringLiteral("<p>Help.</p>"), QStringLiteral("tip"));
    // The choices go in a paragraph of their own after the help, with "Your choices: " put in
    // front by the box.
    box.setChoices(QStringLiteral("Some choice."));
    QLabel* label = box.findChild<QLabel*>();
    EXPECT_EQ(label->text(), QStringLiteral("<p>Help.</p><p>Your choices: Some choice.</p>"));
    // Goes back to the text given to setText, which the box must therefore keep apart from the
    // choices; the tooltip set along with it stays.
    box.showText();
    EXPECT_EQ(label->text(), QStringLiteral("<p>Help.</p>"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("tip"));
}

}  // namespace

#include "optionpages_test.moc"
