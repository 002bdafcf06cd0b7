/*
 * Provides the options page for PDF output: compression, pixel depth, a password and two clean-up
 * switches. The constructor creates the controls and hands them to the base class for layout, and
 * the load and save methods move their values between the controls and the "pdf/" settings keys.
 * The help box and the box for unhandled variants are used here but come from the base class.
 */
#include "ui/options/pdftab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QGroupBox>
#include <QVBoxLayout>

// The check boxes and radio buttons receive parent, the options dialog, rather than this page.
// Adding the check boxes to the group's layout makes the group their parent widget afterwards.
PDFTab::PDFTab(QWidget* parent)
    : FormatTab(parent, QStringLiteral(":/formats/pdf.png"), tr("about PDF"), tr("about PDF file format"),
                formatHelpText(tr("Portable Document Format") + QStringLiteral(" ") + QStringLiteral("<b>") +
                                   tr("PDF.") + QStringLiteral("</b>"),
                               tr("A PDF file holds a document of fixed layout: its text, fonts, vector "
                                  "graphics and images are shown the same way whatever the application, "
                                  "the hardware and the operating system that open it.")),
                tr("On unhandled PDF variant")),
      compressionBox(new RadioBox(
          tr("Compression"),
          QStringLiteral("<b>") + tr("PDF Compression") + QStringLiteral("</b>") + QStringLiteral(" ") +
              tr("is the codec (algorithm) used by the PDF file format to reduce file size. This "
                 "program supports several compressions on PDF."),
          this)),
      depthBox(new PixelDepthBox(parent, PixelDepthBox::Reduce8 | PixelDepthBox::Promote16)),
      passwordBox(new PasswordBox(tr("Password"), tr("password for encrypted PDF."), this)),
      optionsGroup(new QGroupBox(tr("Options"), this)),
      linearize(new HintedCheckBox(tr("Linearize."), tr("Simplify PDF for the web."), parent)),
      purge(new HintedCheckBox(tr("Clean."), tr("Get rid of unused resources."), parent))
{
    // The ids are explicit and not positions: -2 preserves, 0 is lossless and 1 is lossy.
    // Reordering the buttons is harmless as long as each keeps its id.
    compressionBox->addRadioButton(tr("Preserve original"), -2, tr("preserve compression"), parent);
    compressionBox->addRadioButton(tr("Recompress loseless"), 0,
                                   tr("FLZWDecode, ASCII85Decode, ASCIIHexDecode, and FlateDecode."),
                                   parent);
    compressionBox->addRadioButton(tr("Recompress lossy"), 1, tr("DCTDecode (JPEG)"), parent);

    auto* options = new QVBoxLayout(optionsGroup);
    options->addWidget(linearize);
    options->addWidget(purge);

    layOut({compressionBox, depthBox, passwordBox, optionsGroup});
}

void PDFTab::loadSettings(QSettings* settings)
{
    unhandledBox->loadSettings(settings, QStringLiteral("pdf/unhandled"));
    compressionBox->loadSettings(settings, QStringLiteral("pdf/compression"));
    passwordBox->loadSettings(settings, QStringLiteral("pdf/password"));
    depthBox->loadSettings(settings, QStringLiteral("pdf/outbps"));
    loadCheckBox(linearize, settings, QStringLiteral("pdf/linearize"));
    loadCheckBox(purge, settings, QStringLiteral("pdf/purge"));
}

// Mirrors loadSettings() key by key. A key changed in only one of them would make that choice fall
// back on the next load.
void PDFTab::saveSettings(QSettings* settings)
{
    unhandledBox->saveSettings(settings, QStringLiteral("pdf/unhandled"));
    compressionBox->saveSettings(settings, QStringLiteral("pdf/compression"));
    passwordBox->saveSettings(settings, QStringLiteral("pdf/password"));
    depthBox->saveSettings(settings, QStringLiteral("pdf/outbps"));
    saveCheckBox(linearize, settings, QStringLiteral("pdf/linearize"));
    saveCheckBox(purge, settings, QStringLiteral("pdf/purge"));
}

// Takes the text from the controls and ignores the settings, so the line shows choices that are
// not saved yet. Password and the two switches are not part of it.
void PDFTab::updateSummary(QSettings*)
{
    helpBox->setChoices(depthBox->summary() + QStringLiteral(" Comp: ") + compressionBox->summary());
}
