// The application object in this process, one at a time, with the restart
// loop run as main runs it: start-up, the two confirmations that restart,
// the shut-down during paused and running batches, the tray's absence, the
// dark-theme decision, the translation table, the manual and the resource
// catalogue.

#include "support.h"
#include "uisupport.h"
#include "ui/program/launcher.h"
#include "ui/program/programsupport.h"

#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "platform/identity.h"
#include "platform/theme.h"
#include "settings/settings.h"
#include "ui/application.h"
#include "ui/appwindow.h"
#include "ui/launch.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using apptest::readFile;
using apptest::writeFile;
using programtest::kConvertedHeader;
using programtest::kList;

TransformJobStateModel* jobsOf(Palavex& app)
{
    return app.mainWindow()->widget()->findChild<TransformJobStateModel*>();
}

class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out_.isValid());
        // The settings store the program opens, before any application object.
        setApplicationIdentity();
    }
    void TearDown() override { setQueueOnHold(false); }

    // The workspace's settings before the first start: factory defaults and
    // the test's destination.
    void prepare(const QString& workspace, bool decorated = true)
    {
        QSettings settings;
        settings.beginGroup(workspace);
        resetToDefaults(&settings, QString());
        settings.setValue(QStringLiteral("dirs/destfolder"), out_.path());
        settings.setValue(QStringLiteral("gui/decorated"), decorated);
        settings.sync();
    }
    // Hands a list to the running application as a second start does.
    QString handOver(Palavex& app, const QString& name)
    {
        writeFile(app.submitFolder() + QLatin1Char('/') + name, kList);
        app.mainWindow()->folderChanged(app.submitFolder());
        return out_.filePath(name);
    }
    QTemporaryDir out_;
};

TEST_F(Application, FreshWorkspaceGetsDefaultsFusionAndTheDarkSheet)
{
    Launch launch(QStringLiteral("fresh"));
    auto app = launch.start();
    EXPECT_TRUE(settingBool(app->settings(), QStringLiteral("settings_exist")));
    EXPECT_EQ(settingString(app->settings(), QStringLiteral("icc/output_prf")), QStringLiteral("*srgb"));
    EXPECT_EQ(app->settings()->group(), QStringLiteral("fresh"));
    // Over the Fusion style, which the sheet wraps.
    EXPECT_STREQ(QApplication::style()->metaObject()->className(), "QStyleSheetStyle");
    EXPECT_FALSE(app->styleSheet().isEmpty());  // "gui/decorated" is on by default
    EXPECT_EQ(app->mainWindow()->widget()->windowTitle(), QStringLiteral("Varnelo Color Palavex fresh"));
    EXPECT_EQ(QApplication::organizationName(), QStringLiteral("Varnelo"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("5.0"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), desktopFileId());
    EXPECT_TRUE(QFileInfo(app->submitFolder()).isDir());
    EXPECT_TRUE(app->submitFolder().endsWith(QStringLiteral("/color_palavexfresh")));
    EXPECT_FALSE(app->mainWindow()->widget()->isVisible());
    app->doneSplash();
    EXPECT_TRUE(app->mainWindow()->widget()->isVisible());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(Application, LightDesktopWithoutDecorationGetsNoSheet)
{
    prepare(QStringLiteral("light"), false);
    qputenv("PALAVEX_DARK_THEME", "0");
    Launch launch(QStringLiteral("light"));
    auto app = launch.start();
    EXPECT_FALSE(app->useDarkTheme());
    EXPECT_TRUE(app->styleSheet().isEmpty());
    EXPECT_STREQ(QApplication::style()->metaObject()->className(), "QFusionStyle");
    qputenv("PALAVEX_DARK_THEME", "1");
    EXPECT_TRUE(app->useDarkTheme());
    qunsetenv("PALAVEX_DARK_THEME");
}

// Accepting the restart ends the loop with 666; the next application object
// has a new window, an empty list, and converts again (the engine was shut
// down and started anew in between).
TEST_F(Application, AcceptedRestartBringsANewWindowWithAnEmptyList)
{
    prepare(QStringLiteral("again"));
    Launch launch(QStringLiteral("again"));
    int result = 0;
    {
        auto app = launch.start();
        const QString first = handOver(*app, QStringLiteral("first.csv"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(first).startsWith(kConvertedHeader); }, 60000));
        EXPECT_GT(jobsOf(*app)->rowCount(), 0);
        uitest::answerModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
        QTimer::singleShot(0, app.get(), &Palavex::restart);
        result = app->exec();
    }
    EXPECT_EQ(result, kRestartExitCode);

    auto app = launch.start();
    ASSERT_NE(jobsOf(*app), nullptr);
    EXPECT_EQ(jobsOf(*app)->rowCount(), 0);
    const QString second = handOver(*app, QStringLiteral("second.csv"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(second).startsWith(kConvertedHeader); }, 60000));
}

TEST_F(Application, CancelledRestartChangesNothing)
{
    prepare(QStringLiteral("stay"));
    Launch launch(QStringLiteral("stay"));
    auto app = launch.start();
    uitest::answerModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QTimer::singleShot(0, app.get(), [&] {
        app->restart();
        app->exit(7);  // reached only when the restart did not end the loop
    });
    EXPECT_EQ(app->exec(), 7);
    EXPECT_TRUE(settingBool(app->settings(), QStringLiteral("settings_exist")));
}

// The reset confirmation marks the settings and restarts; the next start
// writes every factory default.
TEST_F(Application, AcceptedResetRestartsWithFactoryDefaults)
{
    prepare(QStringLiteral("factory"));
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("factory"));
        settings.setValue(QStringLiteral("intent"), 3);
    }
    Launch launch(QStringLiteral("factory"));
    {
        auto app = launch.start();
        EXPECT_EQ(settingInt(app->settings(), QStringLiteral("intent")), 3);
        uitest::answerModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
        QTimer::singleShot(0, app.get(), &Palavex::askResetDefaults);
        EXPECT_EQ(app->exec(), kRestartExitCode);
        EXPECT_FALSE(settingBool(app->settings(), QStringLiteral("settings_exist")));
    }
    auto app = launch.start();
    EXPECT_TRUE(settingBool(app->settings(), QStringLiteral("settings_exist")));
    EXPECT_EQ(settingInt(app->settings(), QStringLiteral("intent")), 0);
}

// Tasks paused at the hold gate would keep the pool, and the shut-down,
// waiting for ever: the shut-down cancels what has not started and opens the
// gate in memory. Nothing is written, the sources stay.
TEST_F(Application, ShutDownWhilePausedEndsWithoutConverting)
{
    prepare(QStringLiteral("paused"));
    Launch launch(QStringLiteral("paused"));
    QStringList outputs;
    QString submit;
    {
        auto app = launch.start();
        submit = app->submitFolder();
        setQueueOnHold(true);
        for (int i = 0; i < 6; ++i)
            outputs << handOver(*app, QStringLiteral("held%1.csv").arg(i));
        QTest::qWait(50);
    }
    EXPECT_FALSE(queueOnHold.load());
    for (const QString& output : outputs) {
        EXPECT_FALSE(QFileInfo::exists(output)) << qPrintable(output);
        EXPECT_TRUE(QFileInfo::exists(submit + QLatin1Char('/') + QFileInfo(output).fileName()));
    }
}

// A shut-down in the middle of a running batch waits for the tasks, then
// stops the engine: every output is whole or absent.
TEST_F(Application, ShutDownDuringARunningBatchWaitsForItsTasks)
{
    prepare(QStringLiteral("busy"));
    Launch launch(QStringLiteral("busy"));
    QStringList outputs;
    {
        auto app = launch.start();
        for (int i = 0; i < 24; ++i)
            outputs << handOver(*app, QStringLiteral("busy%1.csv").arg(i));
    }
    for (const QString& output : outputs) {
        const QByteArray bytes = readFile(output);
        EXPECT_TRUE(bytes.isEmpty() || bytes.startsWith(kConvertedHeader)) << qPrintable(output);
    }
}

// Without a notification area (the offscreen platform has none) nothing may
// switch quitting off, or closing the window would leave a process nobody
// can reach; starting minimised minimises.
TEST_F(Application, WithoutATrayTheWindowStaysTheWayOut)
{
    prepare(QStringLiteral("notray"));
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("notray"));
        settings.setValue(QStringLiteral("gui/startminimized"), true);
    }
    Launch launch(QStringLiteral("notray"));
    auto app = launch.start();
    ASSERT_FALSE(app->trayAvailable());
    app->showTrayMessage(QStringLiteral("Still converting"));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    app->doneSplash();
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(app->mainWindow()->widget()->isMinimized());
}

// The language index picks a catalogue; values outside the table pick none.
TEST(Translations, TableOfLanguages)
{
    struct Case {
        int language;
        const char* resource;
    };
    const Case cases[] = {
        {0, ""},  {1, ":/translations/palavex_zh"},  {2, ":/translations/palavex_ja"},
        {3, ":/translations/palavex_pt"},  {4, ":/translations/palavex_ca"},
        {5, ":/translations/palavex_fr"},  {6, ":/translations/palavex_de"},
        {7, ":/translations/palavex_it"},  {8, ":/translations/palavex_pt"},
        {9, ":/translations/palavex_ru"},  {10, ":/translations/palavex_es"},
        {11, ":/translations/palavex_en"}, {12, ":/translations/palavex_en"},
        {-1, ""}, {13, ""}, {99, ""}, {INT_MIN, ""}, {INT_MAX, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translationResource(c.language), QLatin1String(c.resource)) << c.language;
}

// The manual beside the executable (the build tree), else under the prefix
// the executable is installed in.
TEST(Manual, FoundBesideTheExecutableOrUnderItsPrefix)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString installed = prefix.filePath(QStringLiteral("share/doc/palavex/manual.pdf"));
    QDir().mkpath(bin);
    EXPECT_EQ(userManualPath(bin), bin + QStringLiteral("/manual.pdf"));
    writeFile(installed, "%PDF-1.4\n");
    EXPECT_EQ(userManualPath(bin), installed);
    writeFile(bin + QStringLiteral("/manual.pdf"), "%PDF-1.4\n");
    EXPECT_EQ(userManualPath(bin), bin + QStringLiteral("/manual.pdf"));
}

// org.freedesktop.portal.Settings on the private bus, answering one scheme.
class PortalObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

public slots:
    QDBusVariant Read(const QString& space, const QString& key)
    {
        if (space != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

// Runs ask on a thread of its own while this one serves the bus objects it
// registered (their slots run here).
template <class Ask>
auto offThread(Ask ask)
{
    std::atomic<bool> done{false};
    decltype(ask()) answer{};
    std::thread thread([&] {
        answer = ask();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
    thread.join();
    return answer;
}

// The desktop's preference in order: the environment, the portal, GTK_THEME,
// the palette.
TEST(DarkTheme, DecisionInOrder)
{
    int argc = 1;
    char name[] = "palavex";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));

    EXPECT_EQ(portalColorScheme(250), 0);  // no portal on the private bus
    EXPECT_FALSE(systemUsesDarkTheme(light));
    EXPECT_TRUE(systemUsesDarkTheme(dark));
    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_TRUE(systemUsesDarkTheme(light));
    qunsetenv("GTK_THEME");

    static PortalObject portal;  // the bus thread may look at it until the process ends
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    portal.scheme = 1;
    EXPECT_EQ(offThread([] { return portalColorScheme(5000); }), 1);
    EXPECT_TRUE(offThread([&] { return systemUsesDarkTheme(light); }));
    portal.scheme = 2;
    EXPECT_FALSE(offThread([&] { return systemUsesDarkTheme(dark); }));
    qputenv("PALAVEX_DARK_THEME", "1");
    EXPECT_TRUE(systemUsesDarkTheme(light));
    qunsetenv("PALAVEX_DARK_THEME");
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

// Every resource the application names loads: pictures as images, pages and
// the sheet as text, and every picture the sheet and every page the about
// page names.
TEST(Resources, EveryNamedResourceLoads)
{
    int argc = 1;
    char name[] = "palavex";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (const char* picture : {":/icon/palavex64rgb.png", ":/images/logo_rgb.png", ":/images/fons.png",
                                ":/buttons/button-border.png", ":/buttons/button-border-pressed.png"})
        EXPECT_FALSE(QImage(QLatin1String(picture)).isNull()) << picture;

    const QString sheet = QString::fromUtf8(readFile(QStringLiteral(":/style_sheet.qss")));
    ASSERT_FALSE(sheet.isEmpty());
    int pictures = 0;
    for (const QRegularExpressionMatch& url : QRegularExpression(QStringLiteral("url\\((:/[^)]+)\\)")).globalMatch(sheet)) {
        EXPECT_FALSE(QImage(url.captured(1)).isNull()) << qPrintable(url.captured(1));
        ++pictures;
    }
    EXPECT_GE(pictures, 11);
    for (const char* colour : {"#1f1f1f", "#4f4f4f", "#2f2f2f", "#404040", "#0080f0", "#707070", "#fffff0",
                               "#2A2929", "#605F5F"})
        EXPECT_TRUE(sheet.contains(QLatin1String(colour))) << colour;

    const QString about = QString::fromUtf8(readFile(QStringLiteral(":/about.htm")));
    ASSERT_FALSE(about.isEmpty());
    QStringList pages;
    for (const QRegularExpressionMatch& link : QRegularExpression(QStringLiteral("href=\"qrc(:/[^\"]+)\"")).globalMatch(about))
        pages << link.captured(1);
    EXPECT_EQ(pages.size(), 9);
    for (const QString& page : pages) {
        const QByteArray text = readFile(page);
        EXPECT_TRUE(text.contains("<pre>")) << qPrintable(page);
        EXPECT_GT(text.size(), 500) << qPrintable(page);
        EXPECT_TRUE(text.contains("qrc:/about.htm")) << qPrintable(page);
    }
    EXPECT_TRUE(readFile(QStringLiteral(":/licenses/zlib.htm")).contains("Jean-loup Gailly"));
}

}  // namespace

#include "application_test.moc"
