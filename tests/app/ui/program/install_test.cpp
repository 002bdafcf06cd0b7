// The program as `cmake --install` lays it out under a temporary prefix: the
// executable, the desktop entry that desktop-file-validate accepts, the icon
// as a drawing and as pictures, and the manual where the program looks.

#include "platform/identity.h"
#include "ui/program/programsupport.h"
#include "ui/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programtest::runTool;

// Runs the build tree's install step into a temporary directory and then inspects the result from
// outside: it starts the installed executable, hands the desktop entry to its validator and reads
// the icons and manual back from disk. One id, compared first with the one the program reports,
// names the entry, its icon key and the icon files. The assertions stop the test where later
// checks would have nothing to read. The directory is removed when the test ends.
TEST(Install, LaysOutTheProgramUnderThePrefix)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const programtest::ToolRun install = runTool(QStringLiteral(PALAVEX_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(PALAVEX_BINARY_DIR),
                             QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(install.code, 0) << install.output.toStdString();

    const QString id = QStringLiteral(PALAVEX_DESKTOP_ID);
    EXPECT_EQ(desktopFileId(), id);
    const QString program = prefix.filePath(QStringLiteral("bin/palavex"));
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    const programtest::ToolRun version = runTool(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.output.contains("Varnelo Color Palavex 5.0"));

    const QString entry = prefix.filePath(QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(QFileInfo::exists(entry));
    const programtest::ToolRun validate = runTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validate.code, 0) << "desktop-file-validate (scripts/setup installs it): " << validate.output.toStdString();
    // The validator can exit with 0 and still print warnings or hints, so its output has to be
    // empty too.
    EXPECT_TRUE(validate.output.trimmed().isEmpty()) << validate.output.toStdString();

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("palavex %F"));
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), id);
    // Qt's X11 window class is the application name.
    EXPECT_EQ(desktop.value(QStringLiteral("StartupWMClass")).toString(), QStringLiteral("Varnelo Color Palavex"));
    // Read as raw bytes because QSettings ends an unquoted INI value at the first semicolon, which
    // would cut the category list to "Graphics". An entry that cannot be opened yields empty
    // bytes, and the checks below fail.
    const QByteArray text = [&] {
        QFile file(entry);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(text.contains("Categories=Graphics;2DGraphics;RasterGraphics;"));
    for (const char* type : {"image/jpeg", "image/png", "image/tiff", "image/webp", "image/x-exr", "application/pdf",
                             "text/csv"})
        EXPECT_TRUE(text.contains(type)) << type;

    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") + id
                                                  + QStringLiteral(".svg"))));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 markers take the size, so 48 gives 48x48/apps. A missing or unreadable picture
        // loads as a null image of size 0x0 and fails the comparison.
        const QString picture = prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + id
                                                + QStringLiteral(".png"));
        EXPECT_EQ(QImage(picture).size(), QSize(size, size)) << qPrintable(picture);
    }

    // The manual under the prefix is the one the installed program opens.
    const QString manual = prefix.filePath(QStringLiteral("share/doc/palavex/manual.pdf"));
    // A missing file reports size 0, so without this two absent manuals would compare as equal
    // below.
    ASSERT_TRUE(QFileInfo(manual).isFile());
    EXPECT_EQ(QFileInfo(manual).size(), QFileInfo(QStringLiteral(PALAVEX_BINARY_DIR "/bin/manual.pdf")).size());
    EXPECT_EQ(userManualPath(QFileInfo(program).absolutePath()), QDir::cleanPath(manual));
}

}  // namespace
