/*
 * Builds the options dialog and keeps its controls consistent with the chosen output profile. The
 * constructor creates the controls and pages, connects them and then loads the stored values. From
 * then on a change of output profile, or a click on one of the two exclusive embedding boxes, runs
 * showProfileInfo(), which enables or disables pages, intents and boxes, and then hint(), which
 * describes the resulting state. Both take what they know of a profile from factsOf(), which keeps
 * the results for built-in names. Edits stay in the controls until saveSettings() runs, which
 * happens on the paths that accept the dialog, restart the program or close with a special result
 * code.
 */
#include "ui/options/optsdialog.h"

#include "convert/fileinfo.h"
#include "settings/settings.h"
#include "ui/apphost.h"
#include "ui/options/abstractprofilestab.h"
#include "ui/options/defaultinputtab.h"
#include "ui/options/exrtab.h"
#include "ui/options/jpegtab.h"
#include "ui/options/pdftab.h"
#include "ui/options/pngtab.h"
#include "ui/options/prefstab.h"
#include "ui/options/tifftab.h"
#include "ui/options/webptab.h"
#include "ui/profileselector.h"
#include "ui/widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

using cms::ColorSpaceCode;

namespace {

// Embedded profiles above this many bytes are called big.
constexpr qint64 kBigProfile = 102400;

// A profile has to pass this test for the PNG, OpenEXR and WebP pages to be enabled. For a device
// link both ends must pass.
bool isRgbOrGray(ColorSpaceCode space)
{
    return space == cms::SpaceSig::Rgb || space == cms::SpaceSig::Gray;
}

// The wider test, for JPEG, which can also hold CMYK. Lab fails both tests, so a Lab output leaves
// TIFF as the one format page that stays enabled.
bool isRgbGrayOrCmyk(ColorSpaceCode space)
{
    return isRgbOrGray(space) || space == cms::SpaceSig::Cmyk;
}

// The wording of one intent: button is the label, while lead (shown in bold) and rest together
// form the hint. The strings are only marked for translation here. The constructor passes them
// through tr() when it builds the buttons, so the table can be constant and still follow the
// language in use.
struct IntentText {
    const char* button;
    const char* lead;
    const char* rest;
};

// Indexed by the intent ids, the values of "intent".
const IntentText kIntents[] = {
    {QT_TRANSLATE_NOOP("OptsDialog", "Automatic"), QT_TRANSLATE_NOOP("OptsDialog", "Automatic intent"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "will do gamut mapping on images that have suitable profiles embedded. if "
                       "profiles are not suitable, it will use relative colorimetric intent plus black "
                       "point compensation. This is the recommended setting for general use.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "Perceptual"), QT_TRANSLATE_NOOP("OptsDialog", "Perceptual intent"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "will always use the perceptual intent as defined by the ICC. This setting "
                       "maximizes output gamut, but may move some colors.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "Smart perceptual"),
     QT_TRANSLATE_NOOP("OptsDialog", "Smart perceptual intent"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "will do gamut mapping on files that have suitable embedded profiles. "
                       "Otherwise, it will use the normal perceptual intent. This setting maximizes "
                       "output gamut, but it may move some colors.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "Relative colorimetric"),
     QT_TRANSLATE_NOOP("OptsDialog", "Relative colorimetric intent"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "reproduces colorimetrically. This setting maximizes color consistency, "
                       "reproducing exactly every single color. But this means that it won't use all "
                       "available gamut nor all available dynamic range. Double check this is what you "
                       "really want, chances are you prefer rel.col + BPC instead.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "Relative colorimetric plus black point compensation"),
     QT_TRANSLATE_NOOP("OptsDialog", "Relative colorimetric intent plus BPC"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "always uses the relative colorimetric intent in the embedded and output "
                       "profiles, applying Adobe's black point compensation algorithm. this setting "
                       "keeps some color consistency and maximizes dynamic range, but may not use all "
                       "available gamut.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "ICC Absolute colorimetric"),
     QT_TRANSLATE_NOOP("OptsDialog", "ICC Absolute colorimetric"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "uses the new V4 absolute colorimetric intent, which assumes the observer is "
                       "fully adapted to the destination viewing conditions. For example a target "
                       "media of yellow paper seen under a blue light would appear yellow, as the "
                       "observer is assumed to be adapted to the blue light.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "Legacy unadapted absolute colorimetric"),
     QT_TRANSLATE_NOOP("OptsDialog", "Legacy unadapted absolute colorimetric"),
     QT_TRANSLATE_NOOP("OptsDialog",
                       "uses the old V2 absolute colorimetric intent, which assumes the observer is "
                       "not adapted to the destination viewing conditions. For example a target media "
                       "of yellow paper seen under a blue light would appear green, as the observer is "
                       "assumed to be unadapted.")},
    {QT_TRANSLATE_NOOP("OptsDialog", "Saturation"), QT_TRANSLATE_NOOP("OptsDialog", "Saturation intent"),
     QT_TRANSLATE_NOOP("OptsDialog", "exact meaning is up to the profile vendor.")},
};

}  // namespace

// Each name begins with an asterisk, which is how factsOf() tells a built-in space from a file
// path. A name added without it would be read as a file and would bypass the cache.
QStringList OptsDialog::builtinKeywords()
{
    return {QStringLiteral("*srgb"),     QStringLiteral("*argb"),     QStringLiteral("*colormatchrgb"),
            QStringLiteral("*applergb"), QStringLiteral("*srgblin"),  QStringLiteral("*argblin"),
            QStringLiteral("*prophoto"), QStringLiteral("*prophotolin"), QStringLiteral("*bt2020"),
            QStringLiteral("*ecirgb"),   QStringLiteral("*oprgb"),    QStringLiteral("*dcip3"),
            QStringLiteral("*gray10"),   QStringLiteral("*gray18"),   QStringLiteral("*gray22"),
            QStringLiteral("*gray30")};
}

// The splitter, help pane, settings and app members used below are not declared in this class;
// they come from the base dialog. The order in the body matters in two places: pages must be added
// in the order of the Page enum, and loading comes last, once the controls exist and are
// connected.
OptsDialog::OptsDialog(AppHost* app, QWidget* parent)
    : PalavexDialog(app, false, parent, Qt::WindowCloseButtonHint)
{
    const QStringList keywords = builtinKeywords();

    // The expanding spacer takes up the spare width of the row and so pushes both buttons to the
    // right edge. The layout owns it once it has been added.
    spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ok = new OkButton(OkButton::tr("Ok"), this);
    ok->setDefault(true);
    ok->setFlat(false);
    ok->setMinimumWidth(100);
    cancel = new CancelButton(CancelButton::tr("Cancel"), this);
    cancel->setFlat(false);
    cancel->setMinimumWidth(100);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addItem(spacer);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);

    tabs = new QTabWidget(this);
    tabs->setTabShape(QTabWidget::Rounded);
    tabs->setUsesScrollButtons(false);
    splitter->addWidget(tabs);

    outputPage = new QWidget(this);
    intentBox = new RadioBox(tr("Rendering intent"),
                             QStringLiteral("<b>") + tr("The rendering intent") + QStringLiteral("</b>") +
                                 QStringLiteral(" ") +
                                 tr("is the strategy for dealing with colors that cannot be directly "
                                    "converted because they don't fall in the gamut of destination "
                                    "color space."),
                             outputPage);
    // The position in kIntents is also the button id, and enableIntents() relies on fixed ids such
    // as 3 and 7. Inserting an entry in the middle would shift the ids behind it and change the
    // meaning of a stored "intent".
    for (int id = 0; id < int(std::size(kIntents)); ++id)
        intentBox->addRadioButton(tr(kIntents[id].button), id,
                                  QStringLiteral("<b>") + tr(kIntents[id].lead) + QStringLiteral("</b>") +
                                      QStringLiteral(" ") + tr(kIntents[id].rest),
                                  this, 0, id);

    destinationGroup = new QGroupBox(tr("Destination color space"), outputPage);
    destinationGroup->setToolTip(
        QStringLiteral("<b>") + tr("Destination profile") + QStringLiteral("</b>") + QStringLiteral(": ") +
        tr("this is the colorspace you are converting your images. As long  as you have an ICC profile "
           "for it, you can convert images to whatever colorspace, according the limitations the format "
           "may have. Note for example that PNG cannot deal with Lab or CMYK."));
    const bool darkTheme = app->useDarkTheme();
    // The last constructor arguments place the selector in the destination group. The keywords are
    // the same list that the default input page receives below, so both offer the same built-in
    // spaces.
    outputProfile = new ICCProfileSelector(int(ProfileSelectorKind::OutputProfiles),
                                           ColorSpaceBit::Gray | ColorSpaceBit::Rgb,
                                           tr("Destination space") + QStringLiteral(":"), keywords,
                                           darkTheme, destinationGroup);
    const int language = settingInt(settings, QStringLiteral("language"));
    outputProfile->setLanguage(language);
    profileInfo = new QLabel(destinationGroup);
    profileInfo->setToolTip(tr("The profile you have selected may have a special meaning for this program!"));
    auto* destinationLayout = new QVBoxLayout(destinationGroup);
    destinationLayout->addWidget(outputProfile);
    destinationLayout->addWidget(profileInfo);

    embeddingGroup = new QGroupBox(tr("Embedding"), outputPage);
    profileSize = new QLabel(embeddingGroup);
    // The three boxes are created with the dialog as parent, not the group that will show them.
    // The layouts below move them into the group.
    onlyEmbed = new HintedCheckBox(
        tr("Embed output profile only. Don't convert."),
        tr("Check this to blindly embed the output profile with no conversion, only colorspace is checked."),
        this);
    dontEmbed = new HintedCheckBox(tr("Don't tag output images with this profile at all  (CAUTION!)"),
                                   tr("Check this to avoid embedding the profile, but think twice before "
                                      "doing it!"),
                                   this);
    convertToInput =
        new HintedCheckBox(tr("Trim the embedded profile into input class, discarding output tables"),
                           tr("Check this to reduce embedded profile size."), this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(profileSize);
    auto* checkColumn = new QVBoxLayout;
    checkColumn->addWidget(onlyEmbed);
    checkColumn->addWidget(dontEmbed);
    checkColumn->addWidget(convertToInput);
    // Joining the nested layouts to this one makes embeddingGroup the parent widget of the label
    // and the boxes. That lets the group disable them together, and showProfileInfo() depends on
    // it when it asks for a box's state relative to the group.
    auto* embeddingLayout = new QVBoxLayout(embeddingGroup);
    embeddingLayout->addLayout(sizeRow);
    embeddingLayout->addLayout(checkColumn);

    auto* outputRow = new QHBoxLayout(outputPage);
    outputRow->addWidget(intentBox);
    outputRow->addWidget(destinationGroup);
    outputRow->addWidget(embeddingGroup);
    tabs->addTab(outputPage, tr("Output"));

    // The pages get the dialog itself as first argument. Adding them to the tab widget later
    // changes their parent widget, but not the pointer they were constructed with.
    defaultInputTab = new DefaultInputTab(this, keywords, language, darkTheme);
    abstractProfilesTab =
        new AbstractProfilesTab(this, QStringList{QStringLiteral("*bypass")}, language, darkTheme);
    tiffTab = new TIFFTab(this);
    jpegTab = new JPEGTab(this);
    pngTab = new PNGTab(this);
    openExrTab = new OpenEXRTab(this);
    pdfTab = new PDFTab(this);
    webpTab = new WebPTab(this);
    prefsTab = new PrefsTab(this, app);
    // These calls, after the output page at index 0, must follow the Page enum: adjustment lands
    // on 2, JPEG on 4, preferences on 9. A page inserted in between without changing the enum
    // would make showProfileInfo() disable the wrong tabs, and a stored "gui/selectedtab" would
    // open a different page.
    tabs->addTab(defaultInputTab, tr("Default input"));
    tabs->addTab(abstractProfilesTab, tr("Adjustment"));
    tabs->addTab(tiffTab, QStringLiteral("TIFF"));
    tabs->addTab(jpegTab, QStringLiteral("JPEG"));
    tabs->addTab(pngTab, QStringLiteral("PNG"));
    tabs->addTab(openExrTab, QStringLiteral("OpenEXR"));
    tabs->addTab(pdfTab, QStringLiteral("PDF"));
    tabs->addTab(webpTab, QStringLiteral("WebP"));
    tabs->addTab(prefsTab, tr("Preferences"));

    splitter->addWidget(helpPane);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttonRow);

    setWindowTitle(QStringLiteral("Varnelo color palavex - ") + tr("Options"));
    resize(920, 820);

    connect(ok, &QPushButton::clicked, this, &OptsDialog::Ok);
    connect(cancel, &QPushButton::clicked, this, &OptsDialog::Cancel);
    // The two boxes share the slot of the selector because their state decides which other
    // controls are usable. They are connected through clicked, which setChecked() does not emit,
    // so the changes showProfileInfo() makes to them do not call it again.
    connect(outputProfile, &ICCProfileSelector::valueChanged, this, &OptsDialog::OutputProfileChanged);
    connect(onlyEmbed, &QCheckBox::clicked, this, &OptsDialog::OutputProfileChanged);
    connect(dontEmbed, &QCheckBox::clicked, this, &OptsDialog::OutputProfileChanged);

    // The tests and the style sheet find the controls by these names.
    tabs->setObjectName(QStringLiteral("tabs"));
    intentBox->setObjectName(QStringLiteral("intentBox"));
    outputProfile->setObjectName(QStringLiteral("outputProfile"));
    profileInfo->setObjectName(QStringLiteral("profileInfo"));
    embeddingGroup->setObjectName(QStringLiteral("embeddingGroup"));
    profileSize->setObjectName(QStringLiteral("profileSize"));
    onlyEmbed->setObjectName(QStringLiteral("onlyEmbed"));
    dontEmbed->setObjectName(QStringLiteral("dontEmbed"));
    convertToInput->setObjectName(QStringLiteral("convertToInput"));

    // Called after the connections, so changes that the selector reports while loading already
    // reach OutputProfileChanged(). Inside a constructor a virtual call runs this class's own
    // version, even if a class were derived from it.
    loadSettings();
    hint();
}

// Shared by loadSettings() and saveSettings(), so a page missing here would neither load nor store
// its values. This order is independent of the tab order: the preferences come before the formats
// here but are the last tab.
QList<AbstractTab*> OptsDialog::pagesInLoadOrder() const
{
    return {defaultInputTab, abstractProfilesTab, prefsTab, tiffTab, jpegTab,
            pngTab,          openExrTab,          pdfTab,   webpTab};
}

// The order of the steps matters. The selector comes before the embedding boxes, because its
// change signals run showProfileInfo(), which can tick or clear those boxes. Loading them
// afterwards lets the stored values win over such intermediate states.
void OptsDialog::loadSettings()
{
    // When nothing has been stored the byte arrays are empty and both restore calls fail without
    // effect, so the size of 920 by 820 set in the constructor remains.
    restoreGeometry(settings->value(QStringLiteral("opts/window")).toByteArray());
    splitter->restoreState(settings->value(QStringLiteral("opts/splitter")).toByteArray());
    tabs->setCurrentIndex(settingInt(settings, QStringLiteral("gui/selectedtab")));
    intentBox->loadSettings(settings, QStringLiteral("intent"));
    outputProfile->loadSettings(settings, QStringLiteral("icc/output_dir"), QStringLiteral("icc/output_prf"));
    loadCheckBox(dontEmbed, settings, QStringLiteral("dont_embed"));
    loadCheckBox(onlyEmbed, settings, QStringLiteral("only_embed"));
    loadCheckBox(convertToInput, settings, QStringLiteral("convert_to_input"));
    for (AbstractTab* page : pagesInLoadOrder())
        page->loadSettings(settings);
    // Applied once more at the end, because the calls made while the selector was loading could
    // not yet see the stored state of the embedding boxes.
    showProfileInfo(outputProfile->currentPath());
    hint();
}

// Uses the same keys as loadSettings(); a key changed in one must be changed in the other. The
// values come straight from the controls, including those that are disabled at the moment, so a
// forced "dont_embed" is stored like a chosen one.
void OptsDialog::saveSettings()
{
    settings->setValue(QStringLiteral("opts/window"), saveGeometry());
    settings->setValue(QStringLiteral("opts/splitter"), splitter->saveState());
    settings->setValue(QStringLiteral("gui/selectedtab"), tabs->currentIndex());
    intentBox->saveSettings(settings, QStringLiteral("intent"));
    saveCheckBox(dontEmbed, settings, QStringLiteral("dont_embed"));
    saveCheckBox(onlyEmbed, settings, QStringLiteral("only_embed"));
    saveCheckBox(convertToInput, settings, QStringLiteral("convert_to_input"));
    outputProfile->saveSettings(settings, QStringLiteral("icc/output_dir"), QStringLiteral("icc/output_prf"));
    for (AbstractTab* page : pagesInLoadOrder())
        page->saveSettings(settings);
}

// Switches only the RGB and gray selectors of the default input page. The page itself remains
// reachable. They are turned off where no default input is used: with a device link, or when the
// profile is embedded without converting.
void OptsDialog::setDefaultInputsEnabled(bool on)
{
    defaultInputTab->rgb->setEnabled(on);
    defaultInputTab->gray->setEnabled(on);
}

// The reason takes the place of the size text. Clearing the style sheet matters because a big
// profile shown before may have left the label red.
void OptsDialog::forceNoEmbedding(const QString& reason)
{
    onlyEmbed->setChecked(false);
    onlyEmbed->setEnabled(false);
    dontEmbed->setChecked(true);
    dontEmbed->setEnabled(false);
    convertToInput->setChecked(false);
    convertToInput->setEnabled(false);
    profileSize->setText(reason);
    profileSize->setStyleSheet(QString());
}

// Files are read anew on each call, so a profile that was replaced or removed while the dialog is
// open is noticed. Only names with a leading asterisk go through the cache.
OutputProfileFacts OptsDialog::factsOf(const QString& path)
{
    if (!path.startsWith(QLatin1Char('*')))
        return readOutputProfileFacts(path);
    // What is stored is whatever the first read gave, including a result marked unreadable, which
    // then stays for the life of the dialog. The iterator is used at once and the facts are copied
    // out, so a later insertion cannot invalidate what the caller holds.
    auto known = keywordFacts.constFind(path);
    if (known == keywordFacts.constEnd())
        known = keywordFacts.insert(path, readOutputProfileFacts(path));
    return *known;
}

// Handles the cases from least to most usable: no path, an unreadable profile, a device link, a
// profile with no bytes to embed, and finally one that can be embedded. Each earlier case returns,
// so the code after it can rely on it being ruled out. The TIFF page is left alone throughout, as
// it is offered for any colour space.
void OptsDialog::showProfileInfo(const QString& path)
{
    if (path.isEmpty()) {
        embeddingGroup->setEnabled(false);
        profileSize->setText(QString());
        profileInfo->setText(QString());
        onlyEmbed->setEnabled(false);
        dontEmbed->setEnabled(false);
        convertToInput->setEnabled(false);
        return;
    }
    const OutputProfileFacts facts = factsOf(path);
    if (!facts.readable)
        return;

    // A device link already holds the whole conversion from one device space to another. Default
    // input profiles and the adjustment chain have no place in it, so both are switched off here.
    if (facts.isDeviceLink()) {
        // The link's two sides: its colour space and, in the connection
        // space's field, its output.
        const ColorSpaceCode input = facts.colorSpace;
        const ColorSpaceCode output = facts.pcs;
        enableIntents(true, &facts);
        setDefaultInputsEnabled(false);
        tabs->setTabEnabled(AdjustmentPage, false);
        // Both ends count, since the images read are in the input space and the images written in
        // the output space. For a link from CMYK to RGB the JPEG page stays enabled, while PNG,
        // OpenEXR and WebP are disabled because the input fails the narrower test.
        tabs->setTabEnabled(JpegPage, isRgbGrayOrCmyk(input) && isRgbGrayOrCmyk(output));
        const bool rgbOrGray = isRgbOrGray(input) && isRgbOrGray(output);
        tabs->setTabEnabled(PngPage, rgbOrGray);
        tabs->setTabEnabled(OpenExrPage, rgbOrGray);
        tabs->setTabEnabled(WebpPage, rgbOrGray);
        tabs->setTabEnabled(PdfPage, false);
        profileInfo->setText(tr("This is a device link profile"));
        forceNoEmbedding(tr("Cannot embed devicelink"));
        return;
    }

    // Undoes what a device link chosen earlier may have switched off. It has to come before the
    // return for profiles without bytes, or the intents and default inputs would stay disabled for
    // those.
    enableIntents(true, nullptr);
    setDefaultInputsEnabled(true);
    tabs->setTabEnabled(AdjustmentPage, true);
    const bool rgbOrGray = isRgbOrGray(facts.colorSpace);
    const bool cmyk = facts.colorSpace == cms::SpaceSig::Cmyk;
    // For a CMYK output the JPEG and PDF pages are enabled and PNG, OpenEXR and WebP are not. With
    // RGB or gray all five are enabled.
    tabs->setTabEnabled(JpegPage, rgbOrGray || cmyk);
    tabs->setTabEnabled(PngPage, rgbOrGray);
    tabs->setTabEnabled(OpenExrPage, rgbOrGray);
    tabs->setTabEnabled(PdfPage, rgbOrGray || cmyk);
    tabs->setTabEnabled(WebpPage, rgbOrGray);
    if (facts.standard == StandardSpace::Srgb)
        profileInfo->setText(tr("Looks like the standard sRGB"));
    else if (facts.standard == StandardSpace::AdobeRgb1998)
        profileInfo->setText(tr("Looks like the standard AdobeRGB1998"));
    else
        profileInfo->setText(QString());

    // Tested after the pages and intents are set, because such a profile still takes part in
    // conversion and only the embedding is pointless.
    if (facts.byteSize == 0) {
        forceNoEmbedding(tr("No ICC profile needed"));
        return;
    }
    profileSize->setText(tr("ICC profile size is") + QStringLiteral(" ") +
                         formatByteSize(double(facts.byteSize)));
    // Enabled here means the box's own state: the group may be disabled
    // while no profile was chosen.
    if (onlyEmbed->isEnabledTo(embeddingGroup)) {
        // The two boxes exclude each other. Ticking "only embed" clears and disables "don't
        // embed"; ticking "don't embed" disables "only embed" but stays enabled itself, so that it
        // can be unticked again.
        onlyEmbed->setEnabled(!dontEmbed->isChecked());
        if (onlyEmbed->isChecked()) {
            dontEmbed->setChecked(false);
            dontEmbed->setEnabled(false);
        } else {
            dontEmbed->setEnabled(true);
        }
    } else {
        // The previous profile forced the choices: a profile that can be
        // embedded starts from none of them.
        for (HintedCheckBox* box : {onlyEmbed, dontEmbed, convertToInput}) {
            box->setChecked(false);
            box->setEnabled(true);
        }
    }
    // Trimming changes the embedded copy, so it is offered only when there is one. Embedding alone
    // converts nothing, so the default inputs and the intents are then switched off, overriding
    // the general enabling further up.
    convertToInput->setEnabled(!dontEmbed->isChecked());
    setDefaultInputsEnabled(!onlyEmbed->isChecked());
    enableIntents(!onlyEmbed->isChecked(), nullptr);
    embeddingGroup->setEnabled(true);
    // The limit itself is not yet big: 102400 bytes keep the normal colour and 102401 turn the
    // text red. The empty sheet removes the red left by an earlier profile.
    profileSize->setStyleSheet(facts.byteSize > kBigProfile ? QStringLiteral("QLabel { color : #ff7f7f; }")
                                                            : QString());
}

// The ids are positions in kIntents. Buttons are only enabled or disabled, so the checked one may
// end up disabled; callers should not assume that the current intent is an enabled one.
void OptsDialog::enableIntents(bool enable, const OutputProfileFacts* deviceLink)
{
    if (!deviceLink) {
        for (int id = 0; id < int(std::size(kIntents)); ++id)
            intentBox->setButtonEnabled(id, enable);
        return;
    }
    // With a link these five are never offered: the automatic and smart choices, black point
    // compensation and the two absolute intents. The remaining three are decided from the link
    // itself.
    for (const int id : {0, 2, 4, 5, 6})
        intentBox->setButtonEnabled(id, false);
    intentBox->setButtonEnabled(1, deviceLink->hasAToB0 && deviceLink->headerIntent == 0);
    // Either sign is enough here: a link without an AToB1 table but with header intent 1 still
    // enables relative colorimetric. Saturation works the same way with AToB2 and header intent 2.
    intentBox->setButtonEnabled(3, deviceLink->hasAToB1 || deviceLink->headerIntent == 1);
    intentBox->setButtonEnabled(7, deviceLink->hasAToB2 || deviceLink->headerIntent == 2);
}

// Only describes the current state and leaves the output profile and embedding boxes untouched. It
// therefore has to run after showProfileInfo() when the profile changes.
void OptsDialog::hint()
{
    // Done before the early returns below, so the format pages follow the preference even while no
    // usable output profile is selected. The casts give the differing page types one common type,
    // which the braced list needs.
    const bool unhandled = prefsTab->perFormatUnhandled();
    for (AbstractTab* page : {static_cast<AbstractTab*>(pngTab), static_cast<AbstractTab*>(tiffTab),
                              static_cast<AbstractTab*>(jpegTab), static_cast<AbstractTab*>(openExrTab),
                              static_cast<AbstractTab*>(pdfTab), static_cast<AbstractTab*>(webpTab)})
        page->setUnhandledEnabled(unhandled);

    const QString path = outputProfile->currentPath();
    if (path.isEmpty()) {
        helpPane->setHtml(QStringLiteral("<p>") + tr("You need to set the output profile first.") +
                          QStringLiteral("</p>"));
        return;
    }
    const OutputProfileFacts facts = factsOf(path);
    if (!facts.readable) {
        // The file went away (or changed) since the selector listed it.
        helpPane->setHtml(QStringLiteral("<p>") + tr("The selected output profile cannot be read.") +
                          QStringLiteral("</p>"));
        return;
    }

    QString first;
    if (facts.isDeviceLink()) {
        first = tr("The profile you have selected is a device link.");
    } else {
        QString space;
        // The standard spaces are tested first. An sRGB profile is also an RGB one, so with the
        // colour space tested first it would be reported merely as "RGB color space."
        if (facts.standard == StandardSpace::Srgb)
            space = QStringLiteral("<b>") + tr("sRGB") + QStringLiteral("</b>") + QStringLiteral(" ") +
                    tr("standard space.");
        else if (facts.standard == StandardSpace::AdobeRgb1998)
            space = QStringLiteral("<b>") + tr("AdobeRGB1998") + QStringLiteral("</b>") +
                    QStringLiteral(" ") + tr("standard space.");
        else if (facts.colorSpace == cms::SpaceSig::Cmyk)
            space = tr("CMYK color space.");
        else if (facts.colorSpace == cms::SpaceSig::Gray)
            space = tr("gray color space.") + QStringLiteral(" ") + QStringLiteral("<b>") +
                    tr("WARNING: All color information will be lost.") + QStringLiteral("</b>");
        else if (facts.colorSpace == cms::SpaceSig::Lab)
            space = tr("CIE L*a*b color space. If you really need this format please consider using 16 "
                       "bits per pixel.");
        else if (facts.colorSpace == cms::SpaceSig::Rgb)
            space = tr("RGB color space.");
        else
            space = tr("unknown (and probably wrong) color space.");
        first = tr("The profile you have selected for output is operating in the") + QStringLiteral(" ") +
                space;
    }
    // The embedding line is added only when there is something to embed. For a profile of 200000
    // bytes with "don't embed" unticked it reads "You are embedding this profile, which
    // incidentally, is quite big."
    QStringList items{first};
    if (!facts.isDeviceLink() && facts.byteSize > 0)
        items.append(tr("You are") + QStringLiteral(" ") +
                     (dontEmbed->isChecked() ? QStringLiteral("<b>") + tr("avoiding") + QStringLiteral("</b>")
                                             : tr("embedding")) +
                     QStringLiteral(" ") + tr("this profile") +
                     (facts.byteSize > kBigProfile ? tr(", which incidentally, is quite big") : QString()) +
                     QStringLiteral("."));
    items.append(intentBox->summary());
    QString html;
    for (const QString& item : items)
        html += QStringLiteral("<li>") + item + QStringLiteral("</li>");
    showHints(html);

    for (AbstractTab* page : {static_cast<AbstractTab*>(abstractProfilesTab), static_cast<AbstractTab*>(tiffTab),
                              static_cast<AbstractTab*>(jpegTab), static_cast<AbstractTab*>(pngTab),
                              static_cast<AbstractTab*>(openExrTab), static_cast<AbstractTab*>(pdfTab),
                              static_cast<AbstractTab*>(webpTab), static_cast<AbstractTab*>(prefsTab)})
        page->updateSummary(settings);
}

// Compares the theme and the language before and after saving, because a change in either takes a
// restart, while other settings need none.
void OptsDialog::Ok()
{
    // Both old values must be read before saveSettings() overwrites them; read later, they would
    // always equal the new ones and the restart would never be requested.
    const QString decoratedKey = QStringLiteral("gui/decorated");
    const QString languageKey = QStringLiteral("language");
    // Read through the typed readers: a bool written over an int (or read
    // back as text) is the same value.
    const bool decorated = settingBool(settings, decoratedKey);
    const int language = settingInt(settings, languageKey);
    saveSettings();
    if (settingBool(settings, decoratedKey) == decorated && settingInt(settings, languageKey) == language) {
        app->setTopMostState();
        accept();
        return;
    }
    // Accepted, the restart ends every event loop, this dialog's too; the
    // values are saved either way.
    app->restart();
}

// Saves first, so edits survive the closing. The result differs from 0 and 1, which QDialog uses
// for rejected and accepted, so the caller can tell what to open next.
void OptsDialog::about()
{
    saveSettings();
    done(6);
}

// Like about(), but with its own result code. The check itself is left to whoever ran the dialog.
void OptsDialog::checkForUpdates()
{
    saveSettings();
    done(5);
}

// Neither saves nor closes, so pending edits stay in the controls.
void OptsDialog::userManual()
{
    app->userManual();
}

// The order matters: showProfileInfo() may tick or clear "don't embed", and hint() reads that box
// for its sentence about embedding.
void OptsDialog::OutputProfileChanged()
{
    showProfileInfo(outputProfile->currentPath());
    hint();
}

// QWidget::show() is not virtual, so this version runs only when called on an OptsDialog. A call
// through a base class pointer, or the one inside exec(), bypasses it and relies on the values the
// constructor loaded.
void OptsDialog::show()
{
    loadSettings();
    QWidget::show();
}
