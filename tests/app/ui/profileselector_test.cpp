#include "uisupport.h"

#include "color/entryfixtures.h"
#include "platform/colorfolder.h"
#include "ui/profileselector.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <ostream>

namespace {

using apptest::TempSettings;
using entrytest::Icon;
using uitest::DropResult;
using uitest::FakePicker;
using uitest::dropOn;
using uitest::urlData;

constexpr int kOutput = int(ProfileSelectorKind::OutputProfiles);
constexpr int kDevice = int(ProfileSelectorKind::DeviceProfiles);
constexpr int kAbstract = int(ProfileSelectorKind::AbstractProfiles);

// The fixture profiles in a folder, with what lies beside them: a FIFO named
// like a profile, a profile in a sub-folder, and a link to the folder.
struct ProfileFolder {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("profiles"));
    QString linked = root.filePath(QStringLiteral("linked"));
    QString canonical;

    ProfileFolder()
    {
        EXPECT_TRUE(entrytest::writeFixtures(folder));
        EXPECT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.icc")).constData(), 0600), 0);
        EXPECT_TRUE(entrytest::writeFixtures(folder + QStringLiteral("/sub")));
        EXPECT_TRUE(QFile::link(folder, linked));
        canonical = QFileInfo(folder).canonicalFilePath();
    }
    QString path(const char* fileName) const { return canonical + QLatin1Char('/') + QLatin1String(fileName); }
};

// The process's current folder for one scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

QComboBox* comboOf(ICCProfileSelector& selector)
{
    return selector.findChild<QComboBox*>();
}

QPushButton* buttonOf(ICCProfileSelector& selector)
{
    return selector.findChild<QPushButton*>();
}

QStringList listedPaths(const ICCProfileSelector& selector)
{
    QStringList paths;
    for (const ProfileEntry& entry : selector.listedEntries())
        paths.append(entry.path);
    return paths;
}

QStringList keywordsWithout(const QStringList& left)
{
    QStringList keywords = ICCProfileSelector::defaultBuiltins();
    for (const QString& keyword : left)
        keywords.removeAll(keyword);
    return keywords;
}

QImage iconImage(const QIcon& icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(QSize(32, 40)).toImage();
}

QImage iconImage(Icon icon)
{
    const char* name = nullptr;
    switch (icon) {
    case Icon::None: return QImage();
    case Icon::BuiltIn: name = ":/profile_icons/iccb.png"; break;
    case Icon::Version2: name = ":/profile_icons/icc2.png"; break;
    case Icon::Version4: name = ":/profile_icons/icc4.png"; break;
    case Icon::Link2: name = ":/profile_icons/icclnk2.png"; break;
    case Icon::Link4: name = ":/profile_icons/icclnk4.png"; break;
    case Icon::AbstractSheet: name = ":/profile_icons/iccAbsLnk.png"; break;
    }
    return iconImage(QIcon(QString::fromLatin1(name)));
}

// The fixtures a selector lists, sorted by name as the selector lists them.
std::vector<entrytest::Fixture> listedFixtures(bool entrytest::Fixture::*listed)
{
    std::vector<entrytest::Fixture> chosen;
    for (const entrytest::Fixture& fixture : entrytest::fixtures())
        if (fixture.*listed)
            chosen.push_back(fixture);
    std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
        return a.fileName.compare(b.fileName, Qt::CaseInsensitive) < 0;
    });
    return chosen;
}

// The icons tell every kind of entry apart, so the list's icons above are
// compared against pictures that differ.
TEST(ICCProfileSelector, ProfileIconsDiffer)
{
    const Icon icons[] = {Icon::BuiltIn, Icon::Version2, Icon::Version4, Icon::Link2, Icon::Link4, Icon::AbstractSheet};
    for (size_t i = 0; i < std::size(icons); ++i) {
        const QImage image = iconImage(icons[i]);
        EXPECT_EQ(image.size(), QSize(32, 40)) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(image, iconImage(icons[j])) << i << " and " << j;
    }
}

// The list of an output selector of Gray and RGB: the keywords it accepts,
// then the RGB, Gray and link files, each with its icon; no CMYK, abstract
// or "*lab" entry, nothing that is no profile, no FIFO, nothing of the
// sub-folder.
TEST(ICCProfileSelector, OutputSelectorListsKeywordsThenSuitableFiles)
{
    ProfileFolder profiles;
    ICCProfileSelector selector(kOutput, ColorSpaceBit::Gray | ColorSpaceBit::Rgb,
                                QStringLiteral("Destination space:"),
                                ICCProfileSelector::defaultBuiltins(), false);
    ASSERT_TRUE(selector.select(profiles.folder, QStringLiteral("rgb_v4.icc")));

    QStringList expected = keywordsWithout({QStringLiteral("*lab"), QStringLiteral("*swop")});
    const qsizetype keywordCount = expected.size();
    const auto files = listedFixtures(&entrytest::Fixture::outputRgbGray);
    for (const auto& fixture : files)
        expected.append(profiles.path(fixture.fileName.toLatin1().constData()));
    EXPECT_EQ(listedPaths(selector), expected);

    QComboBox* combo = comboOf(selector);
    ASSERT_EQ(combo->count(), expected.size());
    for (int i = 0; i < combo->count(); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        const ProfileEntry& entry = selector.listedEntries()[i];
        EXPECT_EQ(combo->itemText(i), entry.description);
        const Icon icon = i < keywordCount ? Icon::BuiltIn : files[size_t(i - keywordCount)].icon;
        EXPECT_EQ(iconImage(combo->itemIcon(i)), iconImage(icon));
        if (i >= keywordCount) {
            EXPECT_EQ(entry.description, files[size_t(i - keywordCount)].description);
        }
    }
    EXPECT_EQ(selector.currentPath(), profiles.path("rgb_v4.icc"));
    // The profile with texts in several languages shows its English one.
    EXPECT_TRUE(combo->findText(entrytest::kEnglishDescription) >= 0);
}

// Abstract slots: "*bypass" first, without an icon, then the abstract
// profiles; one whose 'targ' is a reference name has its version's icon.
TEST(ICCProfileSelector, AbstractSelectorTellsSheetsFromReferenceNames)
{
    ProfileFolder profiles;
    ICCProfileSelector selector(kAbstract, ColorSpaceBit::Lab, QString(), {QStringLiteral("*bypass")}, true);
    ASSERT_TRUE(selector.select(profiles.folder, QStringLiteral("*bypass")));
    EXPECT_EQ(listedPaths(selector),
              (QStringList{QStringLiteral("*bypass"), profiles.path("abstract_reference.icc"),
                           profiles.path("abstract_sheet.icc")}));
    QComboBox* combo = comboOf(selector);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Unused slot"));
    EXPECT_TRUE(combo->itemIcon(0).isNull());
    EXPECT_EQ(iconImage(combo->itemIcon(1)), iconImage(Icon::Version2));
    EXPECT_EQ(iconImage(combo->itemIcon(2)), iconImage(Icon::AbstractSheet));
    EXPECT_FALSE(selector.listedEntries()[1].abstractFromSheet);
    EXPECT_TRUE(selector.listedEntries()[2].abstractFromSheet);
    EXPECT_EQ(combo->currentIndex(), 0);
}

// "*bypass" lists as the unused slot whatever the kind and mask, even where
// nothing else would be accepted.
TEST(ICCProfileSelector, BypassAlwaysListsAsUnusedSlot)
{
    QTemporaryDir empty;
    const struct {
        int kind;
        int space;
    } cases[] = {{0, 2}, {1, 0}, {2, 3}, {3, 8}, {4, -1}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mask " << c.space);
        ICCProfileSelector selector(c.kind, c.space, QString(),
                                    {QStringLiteral("*srgb"), QStringLiteral("*bypass")}, true);
        ASSERT_TRUE(selector.select(empty.path(), QStringLiteral("*bypass")));
        const QList<ProfileEntry>& entries = selector.listedEntries();
        ASSERT_FALSE(entries.isEmpty());
        const ProfileEntry& bypass = entries.last();
        EXPECT_EQ(bypass.path, QStringLiteral("*bypass"));
        EXPECT_EQ(bypass.description, QStringLiteral("Unused slot"));
        EXPECT_TRUE(bypass.builtIn);
        EXPECT_FALSE(bypass.deviceLink || bypass.abstractFromSheet || bypass.version4);
        EXPECT_TRUE(comboOf(selector)->itemIcon(int(entries.size() - 1)).isNull());
        EXPECT_EQ(selector.currentPath(), QStringLiteral("*bypass"));
        EXPECT_EQ(selector.entryToolTip(), QStringLiteral("Unused slot"));
    }
}

// Missing settings: the empty folder, which lists the working folder's
// profiles after the keywords, and "*srgb" where it is accepted; saved back
// as they were chosen.
TEST(ICCProfileSelector, MissingSettingsListTheWorkingFolderAndSelectSrgb)
{
    ProfileFolder profiles;
    CurrentFolder current(profiles.folder);
    TempSettings settings;
    const QString dirKey = QStringLiteral("icc/output_dir"), prfKey = QStringLiteral("icc/output_prf");

    ICCProfileSelector output(kOutput, 3, QString(), ICCProfileSelector::defaultBuiltins(), true);
    ASSERT_TRUE(output.loadSettings(settings.get(), dirKey, prfKey));
    EXPECT_EQ(output.currentPath(), QStringLiteral("*srgb"));
    EXPECT_EQ(output.folder(), QString(QStringLiteral("")));
    EXPECT_TRUE(listedPaths(output).contains(profiles.path("rgb_v2.icc")));

    ASSERT_TRUE(output.saveSettings(settings.get(), dirKey, prfKey));
    auto stored = settings.asStored();
    EXPECT_EQ(stored->value(dirKey).toString(), QString());
    EXPECT_EQ(stored->value(prfKey).toString(), QStringLiteral("*srgb"));

    // A Gray selector has no "*srgb": nothing is current.
    TempSettings none;
    ICCProfileSelector gray(kDevice, ColorSpaceBit::Gray, QString(), ICCProfileSelector::defaultBuiltins(), true);
    ASSERT_TRUE(gray.loadSettings(none.get(), dirKey, prfKey));
    EXPECT_EQ(comboOf(gray)->currentIndex(), -1);
    EXPECT_TRUE(gray.currentPath().isNull());
    EXPECT_EQ(gray.entryToolTip(), QStringLiteral("No profile selected"));
    EXPECT_EQ(listedPaths(gray).first(), QStringLiteral("*gray10"));
    EXPECT_TRUE(listedPaths(gray).contains(profiles.path("gray.pf")));
    ASSERT_TRUE(gray.saveSettings(none.get(), dirKey, prfKey));
    EXPECT_EQ(none.asStored()->value(prfKey).toString(), QString());
}

// The stored folder as the user chose it, however it names the folder: the
// stored profile is found, and both keys are saved back unchanged.
struct FolderCase {
    const char* name;
    QString (*folderText)(const ProfileFolder&);
    bool enterFolder;  // the working folder is the profile folder
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(StoredFolder, FindsTheStoredProfileAndSavesItBackUnchanged)
{
    const FolderCase& c = GetParam();
    ProfileFolder profiles;
    std::unique_ptr<CurrentFolder> current;
    if (c.enterFolder)
        current = std::make_unique<CurrentFolder>(profiles.folder);
    else
        current = std::make_unique<CurrentFolder>(profiles.root.path());
    const QString folderText = c.folderText(profiles);

    TempSettings settings;
    const QString dirKey = QStringLiteral("icc/rgb_dir"), prfKey = QStringLiteral("icc/rgb_prf");
    settings.get()->setValue(dirKey, folderText);
    settings.get()->setValue(prfKey, QStringLiteral("link_rgb_v4.icm"));
    auto stored = settings.asStored();

    ICCProfileSelector selector(kOutput, 3, QString(), ICCProfileSelector::defaultBuiltins(), true);
    ASSERT_TRUE(selector.loadSettings(stored.get(), dirKey, prfKey));
    EXPECT_EQ(selector.currentPath(), profiles.path("link_rgb_v4.icm"));
    for (const QString& path : listedPaths(selector))
        EXPECT_TRUE(path.startsWith(QLatin1Char('*')) || path.startsWith(profiles.canonical + QLatin1Char('/')))
            << path.toStdString();

    TempSettings saved;
    ASSERT_TRUE(selector.saveSettings(saved.get(), dirKey, prfKey));
    auto reread = saved.asStored();
    EXPECT_EQ(reread->value(dirKey).toString(), folderText);
    EXPECT_EQ(reread->value(prfKey).toString(), QStringLiteral("link_rgb_v4.icm"));
}

INSTANTIATE_TEST_SUITE_P(
    NonCanonical, StoredFolder,
    testing::Values(
        FolderCase{"canonical", [](const ProfileFolder& p) { return p.canonical; }, false},
        FolderCase{"symbolic link", [](const ProfileFolder& p) { return p.linked; }, false},
        FolderCase{"trailing slash", [](const ProfileFolder& p) { return p.folder + QStringLiteral("/"); }, false},
        FolderCase{"dot dot", [](const ProfileFolder& p) { return p.folder + QStringLiteral("/sub/.."); }, false},
        FolderCase{"relative", [](const ProfileFolder&) { return QStringLiteral("profiles"); }, false},
        FolderCase{"relative through the link", [](const ProfileFolder&) { return QStringLiteral("./linked/"); }, false},
        FolderCase{"empty", [](const ProfileFolder&) { return QStringLiteral(""); }, true}));

// A file that does not open, is no profile, is a FIFO, or does not suit
// the selector: false, and the previous folder is kept and listed again.
TEST(ICCProfileSelector, RefusedFilesKeepThePreviousFolder)
{
    ProfileFolder profiles;
    QTemporaryDir other;
    apptest::writeFile(other.filePath(QStringLiteral("mine.icc")), entrytest::rgbProfile(4.4, QStringLiteral("mine")));
    ICCProfileSelector selector(kOutput, 3, QString(), {QStringLiteral("*srgb")}, true);
    ASSERT_TRUE(selector.select(other.path(), QStringLiteral("mine.icc")));
    const QStringList before = listedPaths(selector);
    const QString chosen = selector.currentPath();
    ASSERT_TRUE(chosen.endsWith(QStringLiteral("/mine.icc")));

    for (const char* name : {"press.icc", "link_rgb_cmyk.icc", "abstract_sheet.icc", "not_a_profile.icc",
                             "missing.icc", "pipe.icc"}) {
        SCOPED_TRACE(name);
        QSignalSpy changed(&selector, &ICCProfileSelector::valueChanged);
        EXPECT_FALSE(selector.select(profiles.folder, QString::fromLatin1(name)));
        EXPECT_EQ(selector.folder(), other.path());
        EXPECT_EQ(listedPaths(selector), before);
        // The previous choice stays.
        EXPECT_EQ(selector.currentPath(), chosen);
        EXPECT_EQ(comboOf(selector)->toolTip(), selector.entryToolTip());
        // The previous folder was scanned again.
        EXPECT_GE(changed.count(), 1);
    }
    // A missing folder refuses a file too.
    EXPECT_FALSE(selector.select(profiles.root.filePath(QStringLiteral("gone")), QStringLiteral("rgb_v2.icc")));
    EXPECT_EQ(selector.folder(), other.path());
    EXPECT_EQ(selector.currentPath(), chosen);
}

// A folder that cannot be read lists only the keywords.
TEST(ICCProfileSelector, UnreadableFolderListsOnlyKeywords)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    ProfileFolder profiles;
    ASSERT_TRUE(QFile::setPermissions(profiles.folder, QFileDevice::Permissions()));
    ICCProfileSelector selector(kOutput, 3, QString(), {QStringLiteral("*srgb"), QStringLiteral("*gray22")}, true);
    EXPECT_TRUE(selector.select(profiles.folder, QStringLiteral("*gray22")));
    EXPECT_EQ(listedPaths(selector), (QStringList{QStringLiteral("*srgb"), QStringLiteral("*gray22")}));
    EXPECT_EQ(selector.currentPath(), QStringLiteral("*gray22"));
    EXPECT_FALSE(selector.select(profiles.folder, QStringLiteral("rgb_v2.icc")));
    QFile::setPermissions(profiles.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The tooltip: description, copyright and path for a file; the description
// for a keyword; kept in step with the current entry.
TEST(ICCProfileSelector, ToolTipFollowsTheCurrentEntry)
{
    ProfileFolder profiles;
    ICCProfileSelector selector(kOutput, 3, QString(), {QStringLiteral("*srgb")}, true);
    ASSERT_TRUE(selector.select(profiles.folder, QStringLiteral("rgb_v2.icc")));
    const QString fileTip = QStringLiteral("RGB version 2\n") + entrytest::kCopyright + QStringLiteral("\n\n") +
                            profiles.path("rgb_v2.icc");
    EXPECT_EQ(selector.entryToolTip(), fileTip);
    EXPECT_EQ(comboOf(selector)->toolTip(), fileTip);

    QSignalSpy changed(&selector, &ICCProfileSelector::valueChanged);
    comboOf(selector)->setCurrentIndex(0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(selector.currentPath(), QStringLiteral("*srgb"));
    EXPECT_EQ(comboOf(selector)->toolTip(), QStringLiteral("sRGB-like color space"));
}

// A profile of the folder that is itself a link keeps its own name: that is
// the name the folder holds.
TEST(ICCProfileSelector, LinkedProfileKeepsItsName)
{
    ProfileFolder profiles;
    QTemporaryDir other;
    ASSERT_TRUE(QFile::link(profiles.path("rgb_v4.icc"), other.filePath(QStringLiteral("mine.icc"))));
    ICCProfileSelector selector(kOutput, 3, QString(), {}, true);
    ASSERT_TRUE(selector.select(other.path(), QStringLiteral("mine.icc")));
    const QString canonical = QFileInfo(other.path()).canonicalFilePath();
    EXPECT_EQ(selector.currentPath(), canonical + QStringLiteral("/mine.icc"));
    TempSettings settings;
    selector.saveSettings(settings.get(), QStringLiteral("d"), QStringLiteral("p"));
    EXPECT_EQ(settings.asStored()->value(QStringLiteral("p")).toString(), QStringLiteral("mine.icc"));
}

// Scanning and validating open each profile only for a moment: no file of
// the folder is open afterwards.
TEST(ICCProfileSelector, LeavesNoProfileOpen)
{
    ProfileFolder profiles;
    auto openProfiles = [&profiles] {
        QStringList open;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFile::symLinkTarget(fds.filePath(fd));
            if (target.startsWith(profiles.canonical + QLatin1Char('/')))
                open.append(target);
        }
        return open;
    };
    ICCProfileSelector selector(kOutput, -1, QString(), ICCProfileSelector::defaultBuiltins(), true);
    ASSERT_TRUE(selector.select(profiles.folder, QStringLiteral("rgb_v2.icc")));
    EXPECT_FALSE(selector.select(profiles.folder, QStringLiteral("not_a_profile.icc")));
    selector.scanProfiles();
    EXPECT_EQ(openProfiles(), QStringList());
}

// Every scan and every change of the current entry tells the owner.
TEST(ICCProfileSelector, FolderButtonAsksThePickerAndRescans)
{
    ProfileFolder profiles;
    QTemporaryDir other;
    FakePicker picker;
    ICCProfileSelector selector(kOutput, 3, QString(), {QStringLiteral("*srgb")}, true);
    selector.setPicker(&picker);
    ASSERT_TRUE(selector.select(other.path(), QStringLiteral("*srgb")));

    // Cancelled: nothing changes.
    QSignalSpy changed(&selector, &ICCProfileSelector::valueChanged);
    buttonOf(selector)->click();
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_EQ(picker.requests[0].title, QStringLiteral("Select profile directory"));
    EXPECT_EQ(picker.requests[0].start, QFileInfo(other.path()).canonicalFilePath());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(selector.folder(), other.path());

    picker.folders = {profiles.linked};
    buttonOf(selector)->click();
    EXPECT_EQ(selector.folder(), profiles.linked);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(listedPaths(selector).contains(profiles.path("rgb_v2.icc")));
    EXPECT_EQ(comboOf(selector)->toolTip(), selector.entryToolTip());
}

// Without a picker of the owner's, the folder dialog is the platform's, and
// its sidebar lists the folders Linux keeps profiles in.
TEST(ICCProfileSelector, OwnPickerListsTheProfileFolders)
{
    ICCProfileSelector selector;
    auto* picker = dynamic_cast<FileDialogPicker*>(selector.folderPicker());
    ASSERT_NE(picker, nullptr);
    const QList<QUrl> sidebar = picker->sidebar();
    for (const QString& folder : profileFolders())
        EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(folder))) << folder.toStdString();
    FakePicker fake;
    selector.setPicker(&fake);
    EXPECT_EQ(selector.folderPicker(), &fake);
}

// A dropped file selects itself in its folder when it suits the selector; a
// dropped folder selects "*srgb" there; the first local URL counts.
TEST(ICCProfileSelector, DropsSelectFilesAndFolders)
{
    ProfileFolder profiles;
    QTemporaryDir other;
    ICCProfileSelector selector(kOutput, 3, QString(), {QStringLiteral("*srgb"), QStringLiteral("*gray22")}, true);
    ASSERT_TRUE(selector.select(other.path(), QStringLiteral("*gray22")));

    DropResult result = dropOn(&selector, urlData({QUrl(QStringLiteral("https://example.org/x.icc")),
                                                   QUrl::fromLocalFile(profiles.folder + QStringLiteral("/link_rgb_v2.icc"))}));
    EXPECT_TRUE(result.entered);
    EXPECT_EQ(result.enterAction, Qt::LinkAction);
    EXPECT_TRUE(result.dropped);
    EXPECT_EQ(selector.folder(), profiles.folder);
    EXPECT_EQ(selector.currentPath(), profiles.path("link_rgb_v2.icc"));

    // An unsuitable file: ignored, nothing changes.
    result = dropOn(&selector, urlData({QUrl::fromLocalFile(profiles.folder + QStringLiteral("/press.icc"))}));
    EXPECT_FALSE(result.dropped);
    EXPECT_EQ(selector.currentPath(), profiles.path("link_rgb_v2.icc"));

    // A folder: "*srgb" in it.
    result = dropOn(&selector, urlData({QUrl::fromLocalFile(other.path())}));
    EXPECT_TRUE(result.dropped);
    EXPECT_EQ(selector.folder(), other.path());
    EXPECT_EQ(selector.currentPath(), QStringLiteral("*srgb"));

    // A drop on the prompt reaches the selector.
    auto* label = selector.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->acceptDrops());
    result = dropOn(label, urlData({QUrl::fromLocalFile(profiles.linked + QStringLiteral("/rgb_v4.icc"))}));
    EXPECT_TRUE(result.dropped);
    EXPECT_EQ(selector.currentPath(), profiles.path("rgb_v4.icc"));

    // Data without URLs, or without a local one.
    auto* text = new QMimeData;
    text->setText(profiles.folder);
    result = dropOn(&selector, text);
    EXPECT_FALSE(result.entered);
    EXPECT_FALSE(result.dropped);
    result = dropOn(&selector, urlData({QUrl(QStringLiteral("https://example.org/"))}));
    EXPECT_FALSE(result.dropped);
    EXPECT_EQ(selector.currentPath(), profiles.path("rgb_v4.icc"));
}

TEST(ICCProfileSelector, BuildsItsControls)
{
    ICCProfileSelector selector(kDevice, 2, QStringLiteral("Default RGB space:"), {QStringLiteral("*srgb")}, false);
    auto* label = selector.findChild<QLabel*>();
    QComboBox* combo = comboOf(selector);
    QPushButton* button = buttonOf(selector);
    ASSERT_TRUE(label && combo && button);
    EXPECT_TRUE(selector.acceptDrops());
    EXPECT_EQ(label->text(), QStringLiteral("Default RGB space:"));
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(label->buddy(), combo);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(combo->minimumHeight(), 60);
    EXPECT_EQ(combo->maximumHeight(), 60);
    EXPECT_EQ(combo->minimumWidth(), 100);
    EXPECT_EQ(combo->iconSize(), QSize(32, 40));
    EXPECT_TRUE(button->isFlat());
    EXPECT_EQ(button->size(), QSize(64, 64));
    EXPECT_EQ(button->iconSize(), QSize(32, 32));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("min-width: 20px;"));
    EXPECT_EQ(button->toolTip(),
              QStringLiteral("Profiles folder: Select here the main repository for your ICC profiles."));
    EXPECT_EQ(iconImage(button->icon()).size(), QSize(32, 32));
    // The light theme's black folder, the dark theme's white one.
    ICCProfileSelector dark(kDevice, 2, QString(), {}, true);
    EXPECT_EQ(buttonOf(dark)->icon().pixmap(32, 32).toImage(),
              QIcon(QStringLiteral(":/buttons/folder_white.png")).pixmap(32, 32).toImage());
    EXPECT_EQ(button->icon().pixmap(32, 32).toImage(),
              QIcon(QStringLiteral(":/buttons/folder_black.png")).pixmap(32, 32).toImage());
    // Empty until the owner loads its settings.
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(selector.currentPath().isNull());
}

// The properties the object system sees; builtins are replaced without a
// rescan. The default construction is an output selector of every space.
TEST(ICCProfileSelector, PropertiesAndDefaultConstruction)
{
    QTemporaryDir empty;
    ICCProfileSelector selector;
    EXPECT_EQ(selector.property("space").toInt(), -1);
    EXPECT_EQ(selector.property("prompt").toString(), QString());
    EXPECT_EQ(selector.property("builtins").toStringList(), ICCProfileSelector::defaultBuiltins());
    EXPECT_EQ(ICCProfileSelector::defaultBuiltins().size(), 15);
    EXPECT_EQ(buttonOf(selector)->icon().pixmap(32, 32).toImage(),
              QIcon(QStringLiteral(":/buttons/folder_white.png")).pixmap(32, 32).toImage());

    // Every space: all fifteen keywords, "*lab" and "*swop" included.
    ASSERT_TRUE(selector.select(empty.path(), QStringLiteral("*swop")));
    EXPECT_EQ(listedPaths(selector), ICCProfileSelector::defaultBuiltins());
    EXPECT_EQ(selector.currentPath(), QStringLiteral("*swop"));

    EXPECT_TRUE(selector.setProperty("prompt", QStringLiteral("Output:")));
    EXPECT_EQ(selector.findChild<QLabel*>()->text(), QStringLiteral("Output:"));
    EXPECT_TRUE(selector.setProperty("builtins", QStringList{QStringLiteral("*gray22")}));
    EXPECT_EQ(listedPaths(selector), ICCProfileSelector::defaultBuiltins());
    EXPECT_TRUE(selector.setProperty("space", 1));
    selector.scanProfiles();
    EXPECT_EQ(listedPaths(selector), QStringList{QStringLiteral("*gray22")});
}

// Loading sets off change signals with transient entries before the stored
// one is current; the last one the owner sees is the stored choice.
TEST(ICCProfileSelector, LoadingEndsOnTheStoredChoice)
{
    ProfileFolder profiles;
    TempSettings settings;
    settings.get()->setValue(QStringLiteral("dir"), profiles.folder);
    settings.get()->setValue(QStringLiteral("prf"), QStringLiteral("gray.pf"));
    ICCProfileSelector selector(kOutput, 3, QString(), ICCProfileSelector::defaultBuiltins(), true);
    QStringList seen;
    QObject::connect(&selector, &ICCProfileSelector::valueChanged, [&] { seen.append(selector.currentPath()); });
    ASSERT_TRUE(selector.loadSettings(settings.get(), QStringLiteral("dir"), QStringLiteral("prf")));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), profiles.path("gray.pf"));
}

}  // namespace
