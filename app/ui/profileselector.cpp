/*
 * Shows a combo box of ICC profiles: first the built-in ones, then the files of one folder that
 * suit the selector's kind and colour space. The list of entries and the combo box run in
 * parallel, a row's index being the entry's index, and scanProfiles() refills both. Settings and
 * drops go through select(), which checks a profile file before it changes the folder, whereas the
 * folder button changes the folder directly and rescans. The constructor lists nothing, so a scan
 * or select() must follow, after setLanguage() if the descriptions are to be in that language.
 */
#include "profileselector.h"

#include "color/profiles.h"
#include "platform/colorfolder.h"
#include "platform/picker.h"
#include "ui/languages.h"
#include "ui/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace {

// With this deleter a handle is closed on every way out of a scope, including the early returns in
// select(); unique_ptr does not call it for null.
struct ProfileCloser {
    void operator()(cms::ProfileHandle* profile) const { cms::CloseProfileHandle(profile); }
};
using ProfilePtr = std::unique_ptr<cms::ProfileHandle, ProfileCloser>;

// The folder a stored folder text names: made absolute (the empty text is
// the current folder) and canonical; empty when it does not exist.
QString canonicalFolderOf(const QString& directory)
{
    const QString absolute =
        directory.isEmpty() ? QDir::currentPath() : QFileInfo(directory).absoluteFilePath();
    // The canonical form has links and ".." resolved, so paths built from the same folder can be
    // compared as plain strings, as makeCurrent() does.
    const QFileInfo info(absolute);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

// Profiles are opened only from regular files: opening a FIFO would block
// the GUI thread until something writes into it.
ProfilePtr openRegularFile(const QString& path)
{
    // False also for folders and missing files; a link counts as what it points to. Callers take
    // the null result as "no profile".
    if (!QFileInfo(path).isFile())
        return nullptr;
    return ProfilePtr(openProfile(path));
}

QString iconFor(const ProfileEntry& entry)
{
    // The order of the tests matters: the unused slot is also marked builtIn and would otherwise
    // get the built-in icon.
    if (entry.path == QLatin1String("*bypass"))
        return QString();
    if (entry.builtIn)
        return QStringLiteral(":/profile_icons/iccb.png");
    if (entry.abstractFromSheet)
        return QStringLiteral(":/profile_icons/iccAbsLnk.png");
    if (entry.version4)
        return entry.deviceLink ? QStringLiteral(":/profile_icons/icclnk4.png")
                                : QStringLiteral(":/profile_icons/icc4.png");
    return entry.deviceLink ? QStringLiteral(":/profile_icons/icclnk2.png")
                            : QStringLiteral(":/profile_icons/icc2.png");
}

// The local path of the first valid URL that has one, empty when none does.
QString firstLocalPath(const QMimeData* data)
{
    for (const QUrl& url : data->urls()) {
        // Web addresses and other remote URLs are passed over, and when several files are dropped
        // only the first local one is used.
        if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    }
    return QString();
}

}  // namespace

QStringList ICCProfileSelector::defaultBuiltins()
{
    // The order here is the order in the combo box. "*srgb" should stay in the list, as select()
    // falls back on it and a dropped folder selects it.
    return {QStringLiteral("*srgb"),     QStringLiteral("*argb"),   QStringLiteral("*colormatchrgb"),
            QStringLiteral("*applergb"), QStringLiteral("*srgblin"), QStringLiteral("*argblin"),
            QStringLiteral("*prophoto"), QStringLiteral("*prophotolin"), QStringLiteral("*bt2020"),
            QStringLiteral("*lab"),      QStringLiteral("*gray10"), QStringLiteral("*gray18"),
            QStringLiteral("*gray22"),   QStringLiteral("*gray30"), QStringLiteral("*swop")};
}

ICCProfileSelector::ICCProfileSelector(QWidget* parent)
    : ICCProfileSelector(int(ProfileSelectorKind::OutputProfiles), ColorSpaceBit::Any, QString(),
                         defaultBuiltins(), true, parent)
{
}

ICCProfileSelector::ICCProfileSelector(int kind, int space, const QString& prompt,
                                       const QStringList& builtins, bool darkTheme, QWidget* parent)
    : QWidget(parent),
      promptLabel(new QLabel(prompt, this)),
      spaceMask(space),
      kind(kind),
      builtinKeywords(builtins),
      combo(new QComboBox(this)),
      folderButton(new QPushButton(this))
{
    setAcceptDrops(true);

    // Drops on the prompt reach this widget: the label does not take them.
    promptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    promptLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    promptLabel->setAcceptDrops(true);
    promptLabel->setBuddy(combo);

    combo->setEditable(false);
    combo->setSizePolicy(QSizePolicy::Expanding, combo->sizePolicy().verticalPolicy());
    combo->setFixedHeight(60);
    combo->setMinimumWidth(100);
    combo->setIconSize(QSize(32, 40));
    // Fires for changes made by code as well, so filling the list and makeCurrent() can also lead
    // to valueChanged().
    connect(combo, SIGNAL(currentIndexChanged(int)), this, SLOT(slotValueChanged()));

    folderButton->setFlat(true);
    folderButton->setFixedSize(64, 64);
    folderButton->setIcon(QIcon(darkTheme ? QStringLiteral(":/buttons/folder_white.png")
                                          : QStringLiteral(":/buttons/folder_black.png")));
    folderButton->setIconSize(QSize(32, 32));
    folderButton->setStyleSheet(QStringLiteral("min-width: 20px;"));
    folderButton->setToolTip(tr("Profiles folder: Select here the main repository for your ICC profiles."));
    connect(folderButton, SIGNAL(clicked()), this, SLOT(slotButtonClicked()));

    auto* row = new QHBoxLayout(this);
    row->addWidget(promptLabel);
    row->addWidget(combo);
    row->addWidget(folderButton);
}

ICCProfileSelector::~ICCProfileSelector() = default;

QString ICCProfileSelector::prompt() const
{
    return promptLabel->text();
}

void ICCProfileSelector::setPrompt(const QString& prompt)
{
    promptLabel->setText(prompt);
}

void ICCProfileSelector::setPicker(Picker* picker)
{
    this->picker = picker;
}

Picker* ICCProfileSelector::folderPicker()
{
    // A picker set from outside takes precedence; the standard one is created on first need and
    // then reused.
    if (picker)
        return picker;
    if (!ownPicker)
        ownPicker = std::make_unique<FileDialogPicker>([] { return profileFolders(); });
    return ownPicker.get();
}

QString ICCProfileSelector::canonicalFolder() const
{
    return canonicalFolderOf(directory);
}

// Rebuilds the whole list from the keywords and the present folder. Afterwards the first row is
// current, because a QComboBox selects the first item added to an empty list; callers that want
// another choice must call makeCurrent() next.
void ICCProfileSelector::scanProfiles()
{
    WaitCursor wait;
    entries.clear();
    combo->clear();

    const auto kindValue = ProfileSelectorKind(kind);
    for (const QString& keyword : builtinKeywords) {
        // There is no profile to open behind this keyword, so its entry is made by hand and skips
        // the acceptance check.
        if (keyword == QLatin1String("*bypass")) {
            ProfileEntry entry;
            entry.path = keyword;
            entry.description = tr("Unused slot");
            entry.builtIn = true;
            entries.append(entry);
            continue;
        }
        // A keyword that cannot be opened, or does not suit the kind and colour space, is left out
        // without a message.
        ProfilePtr profile(openProfile(keyword));
        if (profile && acceptsProfile(profile.get(), kindValue, spaceMask, keyword))
            addEntry(profile.get(), keyword);
    }

    const QString folder = canonicalFolder();
    // Without a readable folder the list simply ends after the built-in profiles.
    if (!folder.isEmpty() && QFileInfo(folder).isReadable()) {
        // Regular files only (no QDir::System): a FIFO named "x.icc" would
        // block on open. The patterns match in any case, as on Windows.
        // Sorted by name, as the Windows file system lists them.
        const QDir dir(folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files);
        const QStringList patterns{QStringLiteral("*.icc"), QStringLiteral("*.icm"),
                                   QStringLiteral("*.pf")};
        for (const QString& name : dir.entryList(patterns)) {
            // Must be put together exactly as in select(), or the chosen file would not be found
            // again by its path.
            const QString path = folder + QLatin1Char('/') + name;
            ProfilePtr profile = openRegularFile(path);
            if (profile && acceptsProfile(profile.get(), kindValue, spaceMask, QString()))
                addEntry(profile.get(), path);
        }
    }

    // Filled only once the entries are complete: the first item added already triggers
    // slotValueChanged(), which looks up its entry.
    fillCombo();
    combo->setToolTip(entryToolTip());
    // Emitted even if the current index never changed, for instance when the list was empty before
    // and still is.
    emit valueChanged();
}

void ICCProfileSelector::fillCombo()
{
    for (const ProfileEntry& entry : std::as_const(entries)) {
        const QString icon = iconFor(entry);
        combo->addItem(icon.isEmpty() ? QIcon() : QIcon(icon), entry.description);
    }
}

bool ICCProfileSelector::addEntry(cms::ProfileHandle* profile, const QString& name)
{
    // The description is read in the language set at this moment. The caller has to make sure that
    // the profile is not null.
    entries.append(readProfileEntry(profile, name, language, country));
    return true;
}

void ICCProfileSelector::setLanguage(int index)
{
    // An index outside the table means row 0. Entries already listed keep their texts until the
    // next scanProfiles().
    const LanguageRow& row = kLanguages[isLanguageIndex(index) ? index : 0];
    language = QString::fromLatin1(row.language);
    country = QString::fromLatin1(row.country);
}

// Sets folder and profile together, or neither. A file is opened and checked before the folder is
// stored, so false means that the old folder is still in force. An empty name is accepted and
// leaves nothing selected.
bool ICCProfileSelector::select(const QString& directory, const QString& name)
{
    QString folderText = directory;
    QString profileName = name;
    // Missing settings are read as null strings, so this is the case where nothing was ever
    // stored. An empty but non-null name is different: it stands for a saved "nothing selected".
    if (folderText.isNull() && profileName.isNull()) {
        folderText = QStringLiteral("");
        profileName = QStringLiteral("*srgb");
    }

    // Keywords are not checked here. One that is not in the list still returns true, but leaves no
    // row selected.
    const bool keyword = profileName.startsWith(QLatin1Char('*'));
    const QString folder = canonicalFolderOf(folderText);
    if (!profileName.isEmpty() && !keyword) {
        ProfilePtr profile =
            folder.isEmpty() ? nullptr : openRegularFile(folder + QLatin1Char('/') + profileName);
        if (!profile ||
            !acceptsProfile(profile.get(), ProfileSelectorKind(kind), spaceMask, profileName)) {
            // The previous folder is listed again, and its choice stays.
            const QString previous = currentPath();
            // Closes the rejected file before the rescan opens the folder's files again. The path
            // of the old choice was taken earlier because the scan empties the entries.
            profile.reset();
            scanProfiles();
            makeCurrent(previous);
            return false;
        }
    }

    // Kept as it was given, not in canonical form, so saveSettings() writes back the same text.
    this->directory = folderText;
    scanProfiles();

    QString target;
    if (keyword)
        target = profileName;
    else if (!profileName.isEmpty() && !folder.isEmpty())
        target = folder + QLatin1Char('/') + profileName;
    makeCurrent(target);
    return true;
}

void ICCProfileSelector::makeCurrent(const QString& path)
{
    // Stays -1 when the path is empty or not listed, which clears the combo box's selection.
    int current = -1;
    for (qsizetype i = 0; !path.isEmpty() && i < entries.size(); ++i) {
        if (entries[i].path == path) {
            current = int(i);
            break;
        }
    }
    combo->setCurrentIndex(current);
    combo->setToolTip(entryToolTip());
}

bool ICCProfileSelector::loadSettings(QSettings* settings, const QString& dirKey, const QString& prfKey)
{
    return select(settings->value(dirKey).toString(), settings->value(prfKey).toString());
}

bool ICCProfileSelector::saveSettings(QSettings* settings, const QString& dirKey, const QString& prfKey)
{
    settings->setValue(dirKey, directory);
    const QString path = currentPath();
    // Only the last part is stored, since the folder has its own key: "/p/a.icc" becomes "a.icc".
    // A keyword such as "*srgb" has no slash and is stored whole, so select() can tell the two
    // apart when loading.
    settings->setValue(prfKey, path.isEmpty() ? QString(QStringLiteral("")) : QFileInfo(path).fileName());
    return true;
}

QString ICCProfileSelector::currentPath() const
{
    const int index = combo->currentIndex();
    // The index is -1 when nothing is selected, and during a scan the entries are emptied before
    // the combo box.
    if (index < 0 || index >= entries.size())
        return QString();
    return entries[index].path;
}

QString ICCProfileSelector::entryToolTip() const
{
    const int index = combo->currentIndex();
    if (index < 0 || index >= entries.size())
        return tr("No profile selected");
    const ProfileEntry& entry = entries[index];
    if (entry.builtIn)
        return entry.description;
    return entry.description + QStringLiteral("\n") + entry.copyright + QStringLiteral("\n\n") +
           entry.path;
}

void ICCProfileSelector::slotButtonClicked()
{
    // The dialog opens in the present folder, or is given the stored text if that folder no longer
    // exists. An empty answer changes nothing. Otherwise the list is rebuilt with its first row
    // current; the earlier choice is not looked up again.
    const QString start = canonicalFolder();
    const QString chosen = folderPicker()->chooseFolder(nullptr, tr("Select profile directory"),
                                                        start.isEmpty() ? directory : start);
    if (chosen.isEmpty())
        return;
    directory = chosen;
    scanProfiles();
    combo->setToolTip(entryToolTip());
    emit valueChanged();
}

void ICCProfileSelector::slotValueChanged()
{
    combo->setToolTip(entryToolTip());
    emit valueChanged();
}

void ICCProfileSelector::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the presence of URLs is tested here; whether they lead to a usable profile is decided
    // on the drop.
    if (event->mimeData()->hasUrls()) {
        // A link action tells the source that its file is merely referred to; after a move it
        // might delete it.
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ICCProfileSelector::dropEvent(QDropEvent* event)
{
    const QString path = event->mimeData()->hasUrls() ? firstLocalPath(event->mimeData()) : QString();
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    const QFileInfo info(path);
    // A folder becomes the profile folder with "*srgb" selected. For a file, its own folder is
    // taken and the file selected: "/p/a.icc" leads to select("/p", "a.icc"). If select() refuses
    // the file, the drop is ignored and the earlier folder and choice remain.
    const bool selected = info.isDir()
                              ? select(info.absoluteFilePath(), QStringLiteral("*srgb"))
                              : select(info.absolutePath(), info.fileName());
    if (selected) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}
