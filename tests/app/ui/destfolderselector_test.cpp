/*
 * A destination folder button is tested from stored settings to drops, menu actions, shortcuts and
 * clicks. Each test opens a temporary settings file, builds a selector on it, acts, and then
 * compares both what the widget shows and what the file holds. The moment of that comparison
 * matters: a new folder is written at once, while the lock and a cleared folder reach the file
 * only when the selector is destroyed. Dialogs and opened URLs go to a fake picker and a catcher,
 * so no test waits for a user.
 */
#include "uisupport.h"

#include "platform/picker.h"
#include "ui/destfolderselector.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using apptest::TempSettings;
using apptest::waitUntil;
using uitest::DropResult;
using uitest::FakePicker;
using uitest::dropOn;
using uitest::urlData;
using uitest::UrlCatcher;

// The keys are relative to the group TempSettings opens, so with its default workspace the folder
// is stored as ws/dirs/destfolder.
const QString kFolderKey = QStringLiteral("dirs/destfolder");
const QString kLockKey = QStringLiteral("dirs/lock_destfolder");
const QString kBookmarkKey = QStringLiteral("dirs/url_destfolder");
const QString kPrompt = QStringLiteral("Drop a folder here to set it as the destination.");
// Compared as a whole with the widget's style sheet, so even the space at the end counts.
const QString kDashed = QStringLiteral("border-width: 2px; border-style: dot-dash; border-color: gray; ");

// Two destination folders, a file in the first, and a link to the second.
struct Folders {
    // The other members build their paths from root, so it has to come first.
    QTemporaryDir root;
    QString first = canonical(root.filePath(QStringLiteral("first")));
    QString second = canonical(root.filePath(QStringLiteral("second")));
    QString file = first + QStringLiteral("/photo.jpg");
    // Kept as the path of the link itself, so that tests can see it resolved to second.
    QString linked = root.filePath(QStringLiteral("linked"));

    Folders()
    {
        apptest::writeFile(file, "x");
        EXPECT_TRUE(QFile::link(second, linked));
    }
    static QString canonical(const QString& folder)
    {
        // The folder must exist before it is resolved, since canonicalFilePath() returns an empty
        // string for a missing path. Resolving matters where the temporary folder itself lies
        // behind a link: the selector shows canonical paths, and a plain one would not match.
        QDir().mkpath(folder);
        return QFileInfo(folder).canonicalFilePath();
    }
};

// The selector's destructor writes through settings, so settings must outlive it. The tests
// declare TempSettings first, which gives that order.
std::unique_ptr<DestFolderSelector> selectorOn(QSettings* settings, QWidget* parent = nullptr)
{
    return std::make_unique<DestFolderSelector>(settings, kFolderKey, kLockKey, kBookmarkKey, parent);
}

// The visible signs of having no folder, checked together: prompt, dashed border and disabled
// browsing must change as one. A null and an empty QString compare equal, so either passes for
// folder().
void expectCleared(const DestFolderSelector& selector)
{
    EXPECT_FALSE(selector.hasFolder());
    EXPECT_EQ(selector.folder(), QString());
    EXPECT_EQ(selector.text(), kPrompt);
    EXPECT_EQ(selector.styleSheet(), kDashed);
    EXPECT_FALSE(selector.browseDestinationAction()->isEnabled());
}

void expectShowing(const DestFolderSelector& selector, const QString& folder)
{
    EXPECT_TRUE(selector.hasFolder());
    EXPECT_EQ(selector.folder(), folder);
    EXPECT_EQ(selector.text(), folder);
    // An empty style sheet shows that the dashed border of the prompt is gone.
    EXPECT_EQ(selector.styleSheet(), QString());
    EXPECT_TRUE(selector.browseDestinationAction()->isEnabled());
}

TEST(DestFolderSelector, StartsFromTheStoredFolderAndLock)
{
    Folders folders;
    TempSettings settings;
    settings.get()->setValue(kFolderKey, folders.first);
    settings.get()->setValue(kLockKey, true);
    // Reading from the copy is like a program start: the lock arrives as the text "true" instead
    // of a bool and must still check the action.
    auto stored = settings.asStored();
    auto selector = selectorOn(stored.get());
    expectShowing(*selector, folders.first);
    EXPECT_TRUE(selector->lockDestinationAction()->isChecked());
    EXPECT_TRUE(selector->acceptDrops());
    EXPECT_TRUE(selector->isFlat());
    EXPECT_EQ(selector->iconSize(), QSize(48, 48));
    EXPECT_FALSE(selector->icon().isNull());
    EXPECT_EQ(selector->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(selector->toolTip(),
              QStringLiteral("Destination folder: Drop a folder here to set it as destination. Push to go there."));
}

// No stored folder, or one that is gone (an unmounted disk): the prompt
// with the dashed border, browsing off, and the key left as it was.
TEST(DestFolderSelector, MissingOrVanishedFolderShowsThePrompt)
{
    Folders folders;
    // Neither this folder nor its parent is created, so there is no nearby folder that could be
    // taken instead.
    const QString gone = folders.root.filePath(QStringLiteral("unmounted/disk"));
    // Three states of the key: absent, present but empty, and naming a folder that does not exist.
    for (const QVariant& stored : {QVariant(), QVariant(QString()), QVariant(gone)}) {
        SCOPED_TRACE(stored.toString().toStdString());
        TempSettings settings;
        // The absent case stores no folder, so this unrelated key puts something in the file that
        // asStored() copies.
        settings.get()->setValue(QStringLiteral("other"), 1);
        if (stored.isValid())
            settings.get()->setValue(kFolderKey, stored);
        auto selector = selectorOn(settings.get());
        expectCleared(*selector);
        EXPECT_FALSE(selector->lockDestinationAction()->isChecked());
        // Checked while the selector is still alive, because its destructor writes the key as
        // well. The absent key must stay absent, not turn into an empty one.
        EXPECT_EQ(settings.asStored()->value(kFolderKey), stored.isValid() ? QVariant(stored.toString()) : QVariant());
    }
}

// A folder shows as its canonical path, a file gives its folder; each is
// written at once. Clearing is not written. Every call tells the window.
TEST(DestFolderSelector, SetFolderWritesEveryChangeButClearing)
{
    Folders folders;
    TempSettings settings;
    auto selector = selectorOn(settings.get());
    // Connected after construction, so only the calls below are counted.
    QSignalSpy changed(selector.get(), &DestFolderSelector::valueChanged);

    // The folder goes first, second, first, second and second again. The last case resolves to the
    // folder already set, and the signal is still expected.
    const struct {
        QString path;
        QString folder;
    } cases[] = {
        {folders.first, folders.first},
        {folders.linked, folders.second},
        {folders.file, folders.first},
        {folders.second + QStringLiteral("/"), folders.second},
        {folders.first + QStringLiteral("/../second"), folders.second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const int before = changed.count();
        selector->setFolder(c.path);
        expectShowing(*selector, c.folder);
        EXPECT_EQ(settings.asStored()->value(kFolderKey).toString(), c.folder);
        EXPECT_EQ(changed.count(), before + 1);
    }

    selector->setFolder(QString());
    expectCleared(*selector);
    // The widget shows no folder, but the file keeps second, the result of the last case.
    EXPECT_EQ(settings.asStored()->value(kFolderKey).toString(), folders.second);
    selector->setFolder(folders.root.filePath(QStringLiteral("gone/x")));
    expectCleared(*selector);
    // Five cases and two clearing calls make 7 signals.
    EXPECT_EQ(changed.count(), int(std::size(cases)) + 2);
}

// The destructor writes the folder and the lock.
TEST(DestFolderSelector, DestructionWritesBothKeys)
{
    Folders folders;
    TempSettings settings;
    {
        // The inner block ends the selector's life before the file is read again.
        auto selector = selectorOn(settings.get());
        selector->setFolder(folders.second);
        selector->lockDestinationAction()->setChecked(true);
        // The lock is written only when the selector goes.
        EXPECT_FALSE(settings.asStored()->contains(kLockKey));
    }
    auto stored = settings.asStored();
    EXPECT_EQ(stored->value(kFolderKey).toString(), folders.second);
    EXPECT_EQ(stored->value(kLockKey).toString(), QStringLiteral("true"));
    // Setting a folder by path leaves the bookmark key unwritten.
    EXPECT_FALSE(stored->contains(kBookmarkKey));

    {
        // The second selector reads what the first one's destructor wrote, through the same
        // QSettings.
        auto selector = selectorOn(settings.get());
        EXPECT_TRUE(selector->lockDestinationAction()->isChecked());
        selector->lockDestinationAction()->setChecked(false);
        // This call alone writes nothing, so the empty folder found below comes from the
        // destructor.
        selector->setFolder(QString());
    }
    stored = settings.asStored();
    // toString() is empty for a missing key too, so this shows only that no path remains.
    EXPECT_EQ(stored->value(kFolderKey).toString(), QString());
    EXPECT_EQ(stored->value(kLockKey).toString(), QStringLiteral("false"));
}

// Unlocked: a dropped folder, or a dropped file's folder, becomes the
// destination; the first local URL that exists counts.
TEST(DestFolderSelector, DropsSetTheFolderWhileUnlocked)
{
    Folders folders;
    TempSettings settings;
    auto selector = selectorOn(settings.get());

    DropResult result = dropOn(selector.get(), urlData({QUrl::fromLocalFile(folders.first)}));
    EXPECT_TRUE(result.entered);
    EXPECT_EQ(result.enterAction, Qt::LinkAction);
    EXPECT_TRUE(result.dropped);
    expectShowing(*selector, folders.first);

    // The first URL is not local and the second names nothing on disk, so the third decides, and
    // the link resolves to second.
    result = dropOn(selector.get(), urlData({QUrl(QStringLiteral("sftp://host/folder")),
                                             QUrl::fromLocalFile(folders.root.filePath(QStringLiteral("gone"))),
                                             QUrl::fromLocalFile(folders.linked)}));
    EXPECT_TRUE(result.dropped);
    expectShowing(*selector, folders.second);

    result = dropOn(selector.get(), urlData({QUrl::fromLocalFile(folders.file)}));
    EXPECT_TRUE(result.dropped);
    expectShowing(*selector, folders.first);
    EXPECT_EQ(settings.asStored()->value(kFolderKey).toString(), folders.first);

    // Nothing usable: ignored, nothing changes.
    auto* text = new QMimeData;
    // The text is the path of an existing folder, yet only URLs count as a drop.
    text->setText(folders.second);
    result = dropOn(selector.get(), text);
    EXPECT_FALSE(result.entered);
    EXPECT_FALSE(result.dropped);
    result = dropOn(selector.get(), urlData({QUrl::fromLocalFile(folders.root.filePath(QStringLiteral("gone")))}));
    EXPECT_FALSE(result.dropped);
    // The folder is still the one from the dropped file, so neither unusable drop cleared it.
    expectShowing(*selector, folders.first);
}

// Locked: a drag is taken with the ignore action and the drop refused; the
// change action still changes the folder.
TEST(DestFolderSelector, LockRefusesDropsOnly)
{
    Folders folders;
    TempSettings settings;
    settings.get()->setValue(kFolderKey, folders.first);
    // The lock is stored as a number here, and 1 must check the action just as true does.
    settings.get()->setValue(kLockKey, 1);
    auto selector = selectorOn(settings.get());
    ASSERT_TRUE(selector->lockDestinationAction()->isChecked());
    FakePicker picker;
    selector->setPicker(&picker);

    QSignalSpy changed(selector.get(), &DestFolderSelector::valueChanged);
    const DropResult result = dropOn(selector.get(), urlData({QUrl::fromLocalFile(folders.second)}));
    EXPECT_TRUE(result.entered);
    EXPECT_EQ(result.enterAction, Qt::IgnoreAction);
    EXPECT_FALSE(result.dropped);
    expectShowing(*selector, folders.first);
    // A refused drop must not tell the window of a change.
    EXPECT_EQ(changed.count(), 0);

    // The fake picker answers with this list. While it is empty, a request counts as cancelled.
    picker.folders = {folders.second};
    selector->changeDestinationAction()->trigger();
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_EQ(picker.requests[0].title, QStringLiteral("Select the destination folder"));
    // The dialog starts at the current destination, so the user can pick a folder close to it.
    EXPECT_EQ(picker.requests[0].start, folders.first);
    expectShowing(*selector, folders.second);
    EXPECT_EQ(changed.count(), 1);
}

// The context menu: change, lock, a separator, browse; the shortcuts shown.
TEST(DestFolderSelector, ContextMenuActions)
{
    TempSettings settings;
    auto selector = selectorOn(settings.get());
    EXPECT_EQ(selector->contextMenuPolicy(), Qt::ActionsContextMenu);
    // With Qt::ActionsContextMenu the menu lists the widget's actions in the order they were
    // added, so these indexes are the order the user sees.
    const QList<QAction*> actions = selector->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0], selector->changeDestinationAction());
    EXPECT_EQ(actions[1], selector->lockDestinationAction());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3], selector->browseDestinationAction());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Change destination folder"));
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    // Qt can leave shortcuts out of context menus, depending on the platform, so each action has
    // to ask for its own to be shown.
    EXPECT_TRUE(actions[0]->isShortcutVisibleInContextMenu());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Lock destination"));
    EXPECT_TRUE(actions[1]->isCheckable());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Browse destination folder"));
    EXPECT_EQ(actions[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    EXPECT_TRUE(actions[3]->isShortcutVisibleInContextMenu());
}

// Ctrl+F asks for a folder even while locked; Ctrl+G and a click open the
// folder in the file manager. Without a folder, Ctrl+G is off and a click
// asks for one.
TEST(DestFolderSelector, ShortcutsAndClickInTheWindow)
{
    Folders folders;
    TempSettings settings;
    settings.get()->setValue(kLockKey, true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The layout makes the window the selector's parent, and the unique_ptr gives up ownership so
    // that it is not deleted twice.
    DestFolderSelector* selector = selectorOn(settings.get()).release();
    layout->addWidget(selector);
    FakePicker picker;
    selector->setPicker(&picker);
    window.show();
    window.activateWindow();
    // Shortcuts act only in the active window. The keys below are sent to the window, not to the
    // selector, so they also show that the shortcuts work outside the button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    UrlCatcher catcher;

    // No folder: browsing is off, and a click asks for one (cancelled here).
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    // Ctrl+G must not fall back to asking for a folder as the click does.
    EXPECT_TRUE(picker.requests.isEmpty());
    selector->click();
    EXPECT_EQ(picker.requests.size(), 1);
    EXPECT_FALSE(selector->hasFolder());

    picker.folders = {folders.first};
    // The lock was stored as true at the start, so this also shows that it does not block the
    // change action.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(picker.requests.size(), 2);
    EXPECT_EQ(picker.requests[1].title, QStringLiteral("Select the destination folder"));
    expectShowing(*selector, folders.first);

    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    selector->click();
    // Still 2, one from the first click and one from Ctrl+F: with a folder set, a click opens it
    // and asks nothing.
    EXPECT_EQ(picker.requests.size(), 2);
    // One URL comes from Ctrl+G and one from the click. The outer parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(folders.first), QUrl::fromLocalFile(folders.first)}));
    // Deleted while the picker still exists. Left to the window it would go later, as the picker
    // is declared after the window and so destroyed before it. A deleted child leaves its parent,
    // so the window does not delete it again.
    delete selector;
}

// Without a picker of the window's, the folder dialog is the platform's,
// with the destination in its sidebar.
TEST(DestFolderSelector, OwnPickerListsTheDestination)
{
    Folders folders;
    TempSettings settings;
    settings.get()->setValue(kFolderKey, folders.second);
    auto selector = selectorOn(settings.get());
    // No picker was set, so the selector must supply its own. The cast gives null for another
    // type, and the ASSERT stops the test before the pointer is used.
    auto* picker = dynamic_cast<FileDialogPicker*>(selector->folderPicker());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->sidebar().contains(QUrl::fromLocalFile(folders.second)));
}

}  // namespace
