#pragma once

// The options dialog: the output profile with the rendering intent and the
// embedding choices on its first page, then one page for the default input
// profiles, one for the abstract adjustment chain, one per output format and
// the preferences. It reads the chosen output profile and enables the pages,
// intents and embedding choices that make sense for it, and writes the
// consequences into the help pane. Nothing is written to the settings store
// before "Ok", "Check for updates" or "About ...".
//
// exec() gives 0 when cancelled (or when an accepted restart ended the
// event loops), 1 after "Ok", 5 after "Check for updates" and 6 after
// "About ...".

#include "color/outputfacts.h"
#include "ui/dialogs.h"

#include <QHash>
#include <QStringList>

class AbstractProfilesTab;
class AbstractTab;
class CancelButton;
class DefaultInputTab;
class HintedCheckBox;
class ICCProfileSelector;
class JPEGTab;
class OkButton;
class OpenEXRTab;
class PDFTab;
class PNGTab;
class PrefsTab;
class QGroupBox;
class QLabel;
class QSpacerItem;
class QTabWidget;
class RadioBox;
class TIFFTab;
class WebPTab;

class OptsDialog : public PalavexDialog {
    Q_OBJECT

public:
    // The tab indices the enabling rules and "gui/selectedtab" use.
    enum Page : int {
        OutputPage = 0,
        DefaultInputPage = 1,
        AdjustmentPage = 2,
        TiffPage = 3,
        JpegPage = 4,
        PngPage = 5,
        OpenExrPage = 6,
        PdfPage = 7,
        WebpPage = 8,
        PreferencesPage = 9,
    };

    // The built-in colour spaces the output and default input selectors
    // offer, in their order.
    static QStringList builtinKeywords();

    OptsDialog(AppHost* app, QWidget* parent = nullptr);

    // Brings the pages, intents and embedding choices in line with the
    // profile named by path (a file or a keyword). An empty path disables
    // the embedding choices; a profile that does not open changes nothing.
    void showProfileInfo(const QString& path);
    // Without a device link, every intent button follows enable; with one,
    // only the intents its tables or header intent serve are enabled.
    // Never changes which button is checked.
    void enableIntents(bool enable, const OutputProfileFacts* deviceLink);

public slots:
    // Loads the settings, then shows the dialog.
    void show();

protected slots:
    // Saves; asks for a restart when the language or the theme changed,
    // else applies "gui/topmost" and accepts.
    void Ok() override;
    void about();
    // Rebuilds the help pane's hints and every page's choices line.
    void hint() override;
    void OutputProfileChanged();
    void userManual();
    void checkForUpdates();

protected:
    void loadSettings() override;
    void saveSettings() override;

private:
    void setDefaultInputsEnabled(bool on);
    // A device link or a profile that needs no embedding: nothing can be
    // embedded, so the profile is not embedded and the other two choices
    // are off.
    void forceNoEmbedding(const QString& reason);
    // The facts of the profile a name opens. Built-in colour spaces are
    // read once per dialog: loading makes the selector's entries current one
    // after another, and each change reads the profile twice.
    OutputProfileFacts factsOf(const QString& path);
    // The pages in the order they load and save.
    QList<AbstractTab*> pagesInLoadOrder() const;

    QSpacerItem* spacer;
    CancelButton* cancel;
    OkButton* ok;
    QTabWidget* tabs;
    QWidget* outputPage;
    RadioBox* intentBox;
    QGroupBox* destinationGroup;
    ICCProfileSelector* outputProfile;
    QLabel* profileInfo;
    QGroupBox* embeddingGroup;
    QLabel* profileSize;
    HintedCheckBox* onlyEmbed;
    HintedCheckBox* dontEmbed;
    HintedCheckBox* convertToInput;
    DefaultInputTab* defaultInputTab;
    AbstractProfilesTab* abstractProfilesTab;
    TIFFTab* tiffTab;
    JPEGTab* jpegTab;
    PNGTab* pngTab;
    OpenEXRTab* openExrTab;
    PDFTab* pdfTab;
    WebPTab* webpTab;
    PrefsTab* prefsTab;
    QHash<QString, OutputProfileFacts> keywordFacts;
};
