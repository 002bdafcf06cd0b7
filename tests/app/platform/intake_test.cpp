/*
 * Runs desktop drop and paste bodies through the parsers and compares the paths that come out, in
 * order. The shared samples go to the parser of their form over a real temporary tree; then whole
 * QMimeData objects test which form a drop or a paste reads, and an oversized body tests where
 * reading stops.
 */
#include "platform/intake.h"

#include "platform/intakefixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using intaketest::Form;

QStringList parse(Form form, const QByteArray& body)
{
    switch (form) {
    case Form::UriList:
        return pathsFromUriList(body);
    case Form::GnomeCopiedFiles:
        return pathsFromGnomeCopiedFiles(body);
    case Form::PlainText:
        return pathsFromPlainText(body);
    }
    // Reached only by a Form value outside the three cases; it gives no paths.
    return {};
}

// Member order matters: tree takes its root from dir, so dir must be built first, and its
// destruction removes the files at the end of the test.
struct IntakeTree {
    QTemporaryDir dir;
    intaketest::Tree tree{QDir::cleanPath(dir.path())};
    IntakeTree() { EXPECT_TRUE(tree.make()); }
};

TEST(Intake, EachFormGivesTheLocalPathsItNames)
{
    IntakeTree t;
    // The tree exists on disk, so true makes the plain-text samples expect their paths instead of
    // nothing.
    for (const intaketest::Sample& sample : intaketest::samples(t.tree, true)) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(parse(sample.form, sample.body), sample.expected);
    }
}

// A drop takes text/uri-list only; a paste takes the first form present in
// the order uri-list, GNOME, plain text.
TEST(Intake, DropsReadUriListsAndPastesTheFirstFormPresent)
{
    IntakeTree t;
    // Each form names a different path, so the path that comes out tells which form was read.
    const QByteArray uriList = QUrl::fromLocalFile(t.tree.file()).toEncoded() + "\r\n";
    const QByteArray gnome = "copy\n" + QUrl::fromLocalFile(t.tree.blanks()).toEncoded();
    const QByteArray plain = t.tree.folder().toUtf8();
    const struct {
        const char* name;
        bool withUris, withGnome, withPlain;
        QStringList dropped, pasted;
    } cases[] = {
        {"all three", true, true, true, {t.tree.file()}, {t.tree.file()}},
        {"gnome and text", false, true, true, {}, {t.tree.blanks()}},
        {"text only", false, false, true, {}, {t.tree.folder()}},
        {"nothing", false, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        if (c.withUris)
            data.setData(QString::fromLatin1(uriListMimeType), uriList);
        if (c.withGnome)
            data.setData(QString::fromLatin1(gnomeCopiedFilesMimeType), gnome);
        if (c.withPlain)
            data.setText(QString::fromUtf8(plain));
        EXPECT_EQ(droppedPaths(&data), c.dropped);
        EXPECT_EQ(pastedPaths(&data), c.pasted);
    }
    EXPECT_TRUE(droppedPaths(nullptr).isEmpty());
    EXPECT_TRUE(pastedPaths(nullptr).isEmpty());

    // Qt's own drags (QMimeData::setUrls) come out as a file manager's.
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile(t.tree.folder()), QUrl(QStringLiteral("https://example.org/x.jpg"))});
    EXPECT_EQ(droppedPaths(&urls), QStringList{t.tree.folder()});
}

// A body past the bound is read up to its last whole line.
TEST(Intake, LongBodiesEndAtTheLastWholeLineWithinTheBound)
{
    IntakeTree t;
    const QByteArray line = QUrl::fromLocalFile(t.tree.file()).toEncoded() + "\n";
    QByteArray body(maxIntakeDataSize - line.size() - 10, '#');
    body += "\n" + line;                                  // ends 9 bytes before the bound
    body += QUrl::fromLocalFile(t.tree.blanks()).toEncoded();  // cut by the bound
    ASSERT_GT(body.size(), maxIntakeDataSize);
    EXPECT_EQ(pathsFromUriList(body), QStringList{t.tree.file()});
}

}  // namespace
