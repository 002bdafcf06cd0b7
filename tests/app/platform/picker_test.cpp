/*
 * Checks the folder picker's sidebar and what it returns from Qt's file dialog. The sidebar joins
 * the home folder, the folders given by a callback and the GTK bookmarks, so each test first lays
 * out folders and, where needed, a bookmarks file. Choosing blocks in a modal dialog, so the
 * answer to it is always set up before the call.
 */
#include "uisupport.h"

#include "platform/gtkbookmarks.h"
#include "platform/picker.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The user's GTK bookmarks file for one test, under the test program's
// temporary configuration home.
class BookmarksFile {
public:
    // The destructor deletes the file again, so one test's bookmarks do not show up in the sidebar
    // of the next.
    explicit BookmarksFile(const QByteArray& text)
    {
        apptest::writeFile(gtkBookmarksFile(), text);
    }
    ~BookmarksFile() { QFile::remove(gtkBookmarksFile()); }
};

QByteArray uri(const QString& path)
{
    return QUrl::fromLocalFile(path).toEncoded();
}

// Initialised top to bottom: root needs dir, and the folder paths need root. The folders are made
// on disk because the sidebar leaves out missing ones.
struct Places {
    QTemporaryDir dir;
    QString root = QDir::cleanPath(dir.path());
    QString destination = root + QStringLiteral("/out");
    QString hot = root + QStringLiteral("/hot folder");
    QString bookmarked = root + QStringLiteral("/bookmarked");
    Places()
    {
        for (const QString& folder : {destination, hot, bookmarked})
            QDir().mkpath(folder);
    }
};

TEST(FileDialogPicker, SidebarHoldsHomePlacesAndBookmarksEachOnce)
{
    Places p;
    // One new folder, one that the callback also gives, and one that does not exist; only the
    // first adds an entry.
    BookmarksFile bookmarks(uri(p.bookmarked) + " Mine\n" + uri(p.destination) + " Again\n" +
                            uri(p.root + QStringLiteral("/gone")) + "\n");
    // Besides two real folders the callback gives an empty path, a missing folder and the hot
    // folder again with a trailing slash, which must count as the same place.
    FileDialogPicker picker([&] {
        return QStringList{p.destination, QString(), p.hot, p.root + QStringLiteral("/missing"),
                           p.hot + QStringLiteral("/")};
    });
    EXPECT_EQ(picker.sidebar(),
              QList<QUrl>({QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(p.destination),
                           QUrl::fromLocalFile(p.hot), QUrl::fromLocalFile(p.bookmarked)}));

    // A null callback gives no places, so the bookmarks follow home in the order of their file,
    // and the destination now comes from its bookmark, after the other one.
    FileDialogPicker noPlaces(nullptr);
    EXPECT_EQ(noPlaces.sidebar(),
              QList<QUrl>({QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(p.bookmarked),
                           QUrl::fromLocalFile(p.destination)}));
}

// Qt's own dialog (the offscreen platform has no native one) opens with the
// sidebar, title and start folder, and hands back what was chosen.
TEST(FileDialogPicker, QtsDialogShowsTheSidebarAndReturnsTheChoice)
{
    Places p;
    BookmarksFile bookmarks(uri(p.bookmarked) + " Mine\n");
    FileDialogPicker picker([&] { return QStringList{p.destination}; });
    const QList<QUrl> sidebar = picker.sidebar();

    QFileDialog* seen = nullptr;
    QList<QUrl> seenSidebar;
    uitest::answerModal([&](QWidget* modal) {
        seen = qobject_cast<QFileDialog*>(modal);
        // Another kind of modal is closed so that the blocked call can return; seen then stays
        // null and the assertion after the call fails.
        if (!seen) {
            modal->close();
            return;
        }
        seenSidebar = seen->sidebarUrls();
        EXPECT_EQ(seen->windowTitle(), QStringLiteral("Select hot folder"));
        EXPECT_EQ(seen->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(QDir::cleanPath(seen->directory().absolutePath()), p.root);
        seen->selectFile(p.hot);
        // QFileDialog makes accept() protected, so it is called through QDialog, where it is
        // public; being virtual, it still runs the file dialog's own version.
        static_cast<QDialog*>(seen)->accept();
    });
    const QString chosen = picker.chooseFolder(nullptr, QStringLiteral("Select hot folder"), p.root);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seenSidebar, sidebar);
    EXPECT_EQ(QDir::cleanPath(chosen), p.hot);

    uitest::answerModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(picker.chooseFolder(nullptr, QStringLiteral("Select hot folder"), p.root), QString());
}

TEST(FileDialogPicker, FilesComeBackAsChosen)
{
    Places p;
    const QString a = p.destination + QStringLiteral("/a.jpg");
    const QString b = p.destination + QStringLiteral("/b c.png");
    apptest::writeFile(a, "a");
    apptest::writeFile(b, "b");
    FileDialogPicker picker([] { return QStringList(); });
    uitest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({QStringLiteral("Image Files (*.jpg *.png)"), QStringLiteral("All files (*.*)")}));
        // Quoted names in one string select several files, and the quotes keep "b c.png" together
        // as one name.
        dialog->selectFile(QStringLiteral("\"a.jpg\" \"b c.png\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    QStringList chosen = picker.chooseFiles(nullptr, QStringLiteral("Select image to translate"), p.destination,
                                            QStringLiteral("Image Files (*.jpg *.png);;All files (*.*)"));
    // Sorted so that the test does not depend on the order in which the dialog lists the files.
    chosen.sort();
    EXPECT_EQ(chosen, QStringList({a, b}));

    // Closing the dialog counts as cancelling, which must give an empty list.
    uitest::answerModal([](QWidget* modal) { modal->close(); });
    EXPECT_TRUE(picker.chooseFiles(nullptr, QString(), p.destination, QString()).isEmpty());
}

}  // namespace
