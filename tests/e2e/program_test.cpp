// The finished desktop program as a person meets it: started with files on
// an X11 display, its window awaited, a second start handing it a file, its
// outputs decoded, its window and options dialog photographed (the dialog
// opened by a click on the window's own button), ended by a reset, and its
// progress watched on the session bus as a dock watches it.
//
// Nothing is compared pixel by pixel on the screen: fonts and Qt versions
// differ. Every wait is bounded and generous; speed is never measured here.

#include "colorsupport.h"
#include "formats/jpeg/fixtures.h"
#include "platform/colorfolder.h"
#include "settings/profiles.h"
#include "settings/settings.h"
#include "support.h"
#include "uisupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kWorkspace = QStringLiteral("e2e");
const QString kMainTitle = QStringLiteral("Varnelo Color Palavex e2e");
const QString kOptionsTitle = QStringLiteral("Varnelo color palavex - Options");

// Generous: the sanitizer build is slow and CI machines are loaded.
constexpr int kStartSeconds = 300;
constexpr int kJobsSeconds = 900;
constexpr int kCommandSeconds = 180;
constexpr int kDialogSeconds = 180;

// Waits for condition with the event loop running (the bus's signals arrive
// through it), for at most seconds.
bool waitFor(const std::function<bool()>& condition, int seconds)
{
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
    return condition();
}

struct ToolRun {
    bool ended = false;  // ended by itself within the time allowed
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end, killed after seconds; in this process's
// environment unless one is given.
ToolRun runTool(const QString& program, const QStringList& arguments, int seconds = 60,
                const QProcessEnvironment& environment = QProcessEnvironment())
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(seconds * 1000))
        return run;
    run.ended = process.waitForFinished(seconds * 1000) && process.exitStatus() == QProcess::NormalExit;
    if (!run.ended) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A top-level window as xwininfo describes it.
struct XWindow {
    bool viewable = false;
    unsigned long id = 0;
    QRect geometry;  // on the screen
};

XWindow findWindow(const QString& title)
{
    const ToolRun run = runTool(QStringLiteral(PALAVEX_XWININFO), {QStringLiteral("-name"), title});
    XWindow window;
    if (!run.ended || run.code != 0)
        return window;
    const QString text = QString::fromLocal8Bit(run.out);
    const auto number = [&](const char* label) {
        const QRegularExpression pattern(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(text).captured(1).toInt();
    };
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-fA-F]+)")).match(text);
    if (!id.hasMatch())
        return window;
    window.id = id.captured(1).toULong(nullptr, 16);
    window.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                            number("Height"));
    window.viewable = text.contains(QStringLiteral("Map State: IsViewable"));
    return window;
}

bool windowShown(const QString& title)
{
    return findWindow(title).viewable;
}

// The window's pixels as the X server holds them.
QImage grab(const XWindow& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(WId(window.id)).toImage().convertToFormat(QImage::Format_RGB32);
}

// A blank window, or a grab of nothing, has a colour or two; a painted one
// many more.
constexpr int kPaintedColours = 64;

int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() <= kPaintedColours; y += 2)
        for (int x = 0; x < image.width() && colours.size() <= kPaintedColours; x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The window once it is painted (a window just mapped may not be yet),
// saved as fileName: of the window's size and no blank image.
QImage screenshot(const XWindow& window, const QString& fileName, const char* what)
{
    QImage image;
    waitFor([&] {
        image = grab(window);
        return colourCount(image) > kPaintedColours;
    }, kDialogSeconds);
    EXPECT_TRUE(image.save(fileName)) << what << ": " << qPrintable(fileName);
    EXPECT_EQ(image.size(), window.geometry.size()) << what;
    EXPECT_GT(colourCount(image), kPaintedColours) << what << " looks blank";
    return image;
}

// Where icon lies in the top band of image: the centre of the place whose
// pixels differ least from the icon's opaque ones (the button's background
// shows through the rest). Invalid when no place is close.
QPoint findIcon(const QImage& image, const QImage& icon, int band)
{
    std::vector<QPoint> opaque;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                opaque.emplace_back(x, y);
    if (opaque.size() < 16)
        return QPoint(-1, -1);
    double best = std::numeric_limits<double>::max();
    QPoint where(-1, -1);
    for (int top = 0; top + icon.height() <= std::min(band, image.height()); ++top) {
        for (int left = 0; left + icon.width() <= image.width(); ++left) {
            double sum = 0;
            for (const QPoint& p : opaque) {
                const QRgb shown = image.pixel(left + p.x(), top + p.y());
                const QRgb drawn = icon.pixel(p);
                sum += std::abs(qRed(shown) - qRed(drawn)) + std::abs(qGreen(shown) - qGreen(drawn)) +
                       std::abs(qBlue(shown) - qBlue(drawn));
                if (sum >= best)
                    break;
            }
            if (sum < best) {
                best = sum;
                where = QPoint(left + icon.width() / 2, top + icon.height() / 2);
            }
        }
    }
    // On average less than 8 levels a channel from the drawing.
    if (best / double(opaque.size()) > 24.0)
        return QPoint(-1, -1);
    return where;
}

// The profile of a JPEG file reassembled from its APP2 markers in sequence
// order; empty when the markers are incomplete.
QByteArray embeddedProfile(const jpegtest::DecodedJpeg& jpeg)
{
    std::map<int, QByteArray> chunks;
    int count = 0;
    for (const jpegtest::Marker& marker : jpeg.markers) {
        if (marker.code != JPEG_APP0 + 2 || !marker.data.startsWith(QByteArray("ICC_PROFILE", 12)) ||
            marker.data.size() < 14)
            continue;
        count = uint8_t(marker.data[13]);
        chunks[uint8_t(marker.data[12])] = marker.data.mid(14);
    }
    QByteArray profile;
    for (int sequence = 1; sequence <= count; ++sequence) {
        if (!chunks.count(sequence))
            return QByteArray();
        profile += chunks[sequence];
    }
    return profile;
}

class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files_.isValid());
        // The test owns build/e2e/: the outputs of an earlier run go.
        QDir(destination()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(destination()));
        QFile::remove(shotFile("main-window.png"));
        QFile::remove(shotFile("options.png"));
        // The dock listens before the program can say anything.
        ASSERT_TRUE(dock_.isListening()) << "no session bus to listen on";
    }

    void TearDown() override
    {
        if (program_ && program_->state() != QProcess::NotRunning) {
            program_->kill();
            program_->waitForFinished(30000);
        }
        if (HasFailure()) {
            if (program_) {
                const QByteArray err = program_->readAllStandardError();
                std::fprintf(stderr, "--- palavex (the running program) wrote:\n%s\n", err.constData());
            }
            std::fprintf(stderr, "--- the screenshots so far stay in %s\n", PALAVEX_E2E_DIR);
        }
    }

    static QString destination() { return QStringLiteral(PALAVEX_E2E_DIR "/outputs"); }
    static QString shotFile(const char* name) { return QStringLiteral(PALAVEX_E2E_DIR "/") + QLatin1String(name); }
    static QString settingsFile()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Varnelo/Varnelo Color Palavex.conf");
    }
    static QString submitFolder()
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/color_palavex") + kWorkspace;
    }
    // The workspace as the program left it on disk.
    static std::unique_ptr<QSettings> stored()
    {
        auto settings = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
        settings->beginGroup(kWorkspace);
        return settings;
    }

    static QProcessEnvironment programEnvironment()
    {
        // The temporary homes are this process's own; the real X11 platform,
        // never the offscreen one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // A second start of the program, awaited to its end.
    static ToolRun runProgram(const QStringList& arguments)
    {
        return runTool(QStringLiteral(PALAVEX_PROGRAM), arguments, kCommandSeconds, programEnvironment());
    }

    void startProgram(const QStringList& arguments)
    {
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(programEnvironment());
        program_->start(QStringLiteral(PALAVEX_PROGRAM), arguments);
        ASSERT_TRUE(program_->waitForStarted(kCommandSeconds * 1000)) << qPrintable(program_->errorString());
    }
    bool programRuns() const { return program_ && program_->state() == QProcess::Running; }

    // A JPEG of the tests' generator, of the given size.
    QString writeJpeg(const QString& name, int width, int height)
    {
        jpegtest::JpegRecipe recipe;
        recipe.width = width;
        recipe.height = height;
        const QString path = files_.filePath(name);
        apptest::writeFile(path, jpegtest::makeJpeg(recipe));
        return path;
    }

    bool outputsDone(const QStringList& names) const
    {
        for (const QString& name : names)
            if (!QFileInfo(destination() + QLatin1Char('/') + name).isFile())
                return false;
        // The handed-over copies are erased once their jobs are done.
        return QDir(submitFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    }

    QTemporaryDir files_;
    uitest::LauncherListener dock_;
    std::unique_ptr<QProcess> program_;
};

TEST_F(DesktopProgram, ConvertsTakesFilesShowsItsWindowsAndEndsOnReset)
{
    // 1. The workspace with the program's factory defaults, a destination
    // of the test's and a press profile, so the outputs differ visibly from
    // their sources.
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.beginGroup(kWorkspace);
        resetToDefaults(&settings, systemColorDirectory());
        settings.setValue(QStringLiteral("dirs/destfolder"), destination());
        settings.setValue(QStringLiteral("icc/output_prf"), QStringLiteral("*swop"));
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    const QString sample = QStringLiteral(PALAVEX_SAMPLE_JPEG);
    ASSERT_TRUE(QFileInfo::exists(sample)) << "the build makes the sample chart";
    const QString second = writeJpeg(QStringLiteral("second.jpg"), 320, 240);
    const QString third = writeJpeg(QStringLiteral("third.jpg"), 200, 280);

    // 2. No instance runs: this start takes the files and opens its window
    // after the splash.
    ASSERT_NO_FATAL_FAILURE(startProgram({QStringLiteral("-w"), kWorkspace, sample, second}));
    ASSERT_TRUE(waitFor([] { return windowShown(kMainTitle); }, kStartSeconds))
        << "no window \"" << qPrintable(kMainTitle) << "\"";
    const QStringList firstBatch = {QStringLiteral("sample.jpg"), QStringLiteral("second.jpg")};
    ASSERT_TRUE(waitFor([&] { return outputsDone(firstBatch) || !programRuns(); }, kJobsSeconds) &&
                outputsDone(firstBatch))
        << "outputs in " << qPrintable(destination()) << ": "
        << qPrintable(QDir(destination()).entryList(QDir::Files).join(QLatin1Char(' '))) << "; waiting: "
        << qPrintable(QDir(submitFolder()).entryList(QDir::Files).join(QLatin1Char(' ')));
    // The batch's last progress signal may trail its outputs.
    const auto progressReached = [&](double value) {
        for (const uitest::LauncherSignal& seen : dock_.signalsSeen)
            if (seen.properties.value(QStringLiteral("progress"), -1.0).toDouble() == value)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return progressReached(1.0); }, kCommandSeconds));
    const QList<uitest::LauncherSignal> batchSignals = dock_.signalsSeen;

    // 3. A second start hands its file to the running program and ends at
    // once; the running program converts it.
    const ToolRun handOff = runProgram({QStringLiteral("-w"), kWorkspace, third});
    ASSERT_TRUE(handOff.ended) << handOff.err.constData();
    EXPECT_EQ(handOff.code, 0) << handOff.err.constData();
    const QStringList all = firstBatch + QStringList{QStringLiteral("third.jpg")};
    EXPECT_TRUE(waitFor([&] { return outputsDone(all); }, kJobsSeconds));
    EXPECT_TRUE(programRuns());
    EXPECT_TRUE(QFileInfo::exists(third)) << "the user's file is only copied";

    // 4. Each output is CMYK of its source's size and carries the press
    // profile, as the program embeds it.
    QByteArray swop;
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.beginGroup(kWorkspace);
        ASSERT_TRUE(embeddedProfileBytes(&settings, QStringLiteral("*swop"), swop));
        ASSERT_FALSE(swop.isEmpty());
    }
    const std::pair<QString, QString> sources[] = {
        {sample, QStringLiteral("sample.jpg")}, {second, QStringLiteral("second.jpg")}, {third, QStringLiteral("third.jpg")}};
    for (const auto& [source, name] : sources) {
        SCOPED_TRACE(name.toStdString());
        const jpegtest::DecodedJpeg in = jpegtest::decodeJpeg(apptest::readFile(source));
        ASSERT_TRUE(in.ok);
        const jpegtest::DecodedJpeg out = jpegtest::decodeJpeg(apptest::readFile(destination() + QLatin1Char('/') + name));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.components, 4);
        EXPECT_TRUE(out.fileColorSpace == JCS_CMYK || out.fileColorSpace == JCS_YCCK) << int(out.fileColorSpace);
        EXPECT_EQ(out.width, in.width);
        EXPECT_EQ(out.height, in.height);
        EXPECT_EQ(apptest::withoutBuildTime(embeddedProfile(out)), apptest::withoutBuildTime(swop));
    }

    // 5. The window's screenshot, then the options dialog opened through the
    // window's own button: found by its icon in the top band, clicked
    // through XTEST (no window manager is needed for that).
    const XWindow window = findWindow(kMainTitle);
    ASSERT_TRUE(window.viewable);
    const QImage mainShot = screenshot(window, shotFile("main-window.png"), "the main window");

    // The factory defaults draw the dark look, with white button icons.
    const bool dark = settingBool(stored().get(), QStringLiteral("gui/decorated"));
    const QImage icon(QStringLiteral(PALAVEX_BUTTON_PICTURES "/options_32x32_") +
                      (dark ? QStringLiteral("white") : QStringLiteral("black")) + QStringLiteral(".png"));
    ASSERT_FALSE(icon.isNull());
    const QPoint button = findIcon(mainShot, icon.convertToFormat(QImage::Format_ARGB32), 80);
    ASSERT_GE(button.x(), 0) << "no options button in the window's top band";
    const QByteArray settingsBefore = apptest::readFile(settingsFile());
    const ToolRun click = runTool(QStringLiteral(PALAVEX_XDOTOOL),
                                  {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window.id),
                                   QString::number(button.x()), QString::number(button.y()), QStringLiteral("click"),
                                   QStringLiteral("1")});
    ASSERT_TRUE(click.ended && click.code == 0) << click.err.constData();
    ASSERT_TRUE(waitFor([] { return windowShown(kOptionsTitle); }, kDialogSeconds))
        << "no window \"" << qPrintable(kOptionsTitle) << "\" after a click at " << button.x() << "," << button.y();
    const XWindow options = findWindow(kOptionsTitle);
    ASSERT_TRUE(options.viewable);
    screenshot(options, shotFile("options.png"), "the options dialog");

    // Without a window manager nothing gives the dialog the focus: the test
    // does, then presses Escape. Once more if the first press came too early.
    for (int attempt = 0; attempt < 3 && windowShown(kOptionsTitle); ++attempt) {
        runTool(QStringLiteral(PALAVEX_XDOTOOL), {QStringLiteral("windowfocus"), QString::number(options.id)});
        waitFor([] { return false; }, 1);
        if (!windowShown(kOptionsTitle))
            break;
        runTool(QStringLiteral(PALAVEX_XDOTOOL), {QStringLiteral("key"), QStringLiteral("Escape")});
        waitFor([] { return !windowShown(kOptionsTitle); }, kDialogSeconds / 3);
    }
    EXPECT_FALSE(windowShown(kOptionsTitle));
    EXPECT_EQ(apptest::readFile(settingsFile()), settingsBefore) << "the cancelled dialog wrote settings";
    EXPECT_TRUE(programRuns());

    // 6. A reset ends the running program; the next start would write the
    // factory defaults.
    const ToolRun reset = runProgram({QStringLiteral("-w"), kWorkspace, QStringLiteral("--reset")});
    ASSERT_TRUE(reset.ended) << reset.err.constData();
    EXPECT_EQ(reset.code, 0) << reset.err.constData();
    ASSERT_TRUE(program_->waitForFinished(kCommandSeconds * 1000)) << "the program runs on after the reset";
    EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_FALSE(settingBool(stored().get(), QStringLiteral("settings_exist")));

    // 7. The dock saw the batch of the first start under the program's
    // desktop id: its progress starts at 0 and reaches 1, never leaving that
    // range.
    std::vector<double> progress;
    for (const uitest::LauncherSignal& seen : batchSignals) {
        EXPECT_EQ(seen.uri, QStringLiteral("application://" PALAVEX_DESKTOP_ID ".desktop"));
        if (seen.properties.contains(QStringLiteral("progress")))
            progress.push_back(seen.properties.value(QStringLiteral("progress")).toDouble());
    }
    ASSERT_FALSE(progress.empty()) << "no progress on the bus";
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
    for (double value : progress) {
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
}

}  // namespace
