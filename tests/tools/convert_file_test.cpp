// Runs the built convert_file on folders of mixed files and on settings
// files, and checks the status it reports for each job, its exit code, the
// files it leaves and the settings it writes.

#include "convert_file_support.h"
#include "sample_jpeg.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace runnertest;

QByteArray chart(int width, int height)
{
    std::string error;
    const std::vector<uint8_t> jpeg = sample::chartJpeg(width, height, 90, &error);
    EXPECT_FALSE(jpeg.empty()) << error;
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
}

// What a JPEG file's header says.
struct JpegHeader {
    bool ok = false;
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    bool adobe = false;
    bool iccMarker = false;   // APP2 "ICC_PROFILE"
    bool labMarker = false;   // APP1 "G3FAX"
};

struct HeaderErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void headerErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<HeaderErrors*>(cinfo->err)->jump, 1);
}

struct HeaderReading {
    HeaderErrors errors;
    jpeg_decompress_struct decoder;
};

bool readHeaderBody(HeaderReading* r, const QByteArray* bytes, JpegHeader* header)
{
    jpeg_create_decompress(&r->decoder);
    jpeg_mem_src(&r->decoder, reinterpret_cast<const unsigned char*>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_save_markers(&r->decoder, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&r->decoder, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&r->decoder, TRUE) != JPEG_HEADER_OK)
        return false;
    header->components = r->decoder.num_components;
    header->colorSpace = r->decoder.jpeg_color_space;
    header->adobe = r->decoder.saw_Adobe_marker;
    for (jpeg_saved_marker_ptr m = r->decoder.marker_list; m; m = m->next) {
        const QByteArray data(reinterpret_cast<const char*>(m->data), qsizetype(m->data_length));
        if (m->marker == JPEG_APP0 + 2 && data.startsWith(QByteArray("ICC_PROFILE\0", 12)))
            header->iccMarker = true;
        if (m->marker == JPEG_APP0 + 1 && data.startsWith("G3FAX"))
            header->labMarker = true;
    }
    return true;
}

bool readHeader(HeaderReading* r, const QByteArray* bytes, JpegHeader* header)
{
    if (setjmp(r->errors.jump))
        return false;
    return readHeaderBody(r, bytes, header);
}

JpegHeader jpegHeader(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    JpegHeader header;
    if (bytes.isEmpty())
        return header;
    HeaderReading r{};
    r.decoder.err = jpeg_std_error(&r.errors.base);
    r.errors.base.error_exit = headerErrorExit;
    header.ok = readHeader(&r, &bytes, &header);
    jpeg_destroy_decompress(&r.decoder);
    return header;
}

// A source folder with one file of each kind and a destination folder that
// already holds a JPEG, which is also given as a source.
class MixedFolder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        sources = home.filePath(QStringLiteral("in"));
        destination = home.filePath(QStringLiteral("out"));
        good = sources + QStringLiteral("/photo.jpg");
        unknown = sources + QStringLiteral("/notes.bin");
        corrupt = sources + QStringLiteral("/broken.jpg");
        self = destination + QStringLiteral("/self.jpg");
        goodBytes = chart(96, 64);
        writeBytes(good, goodBytes);
        // Bytes above 0x7F on the first line: no magic and no text.
        writeBytes(unknown, QByteArray(64, '\xA7'));
        // Cut in the middle of the entropy-coded data.
        writeBytes(corrupt, goodBytes.left(goodBytes.size() / 2));
        writeBytes(self, goodBytes);
    }

    // The runner's arguments for these sources, on the pool or, when the
    // test's parameter says so, on the calling thread.
    QStringList arguments(const QStringList& options, const QStringList& files) const
    {
        QStringList args = options;
        if (GetParam())
            args << QStringLiteral("--calling-thread");
        return args + files + QStringList{destination};
    }

    QString outputOf(const QString& source) const
    {
        return destination + QLatin1Char('/') + QFileInfo(source).fileName();
    }

    QTemporaryDir home;
    QString sources, destination, good, unknown, corrupt, self;
    QByteArray goodBytes;
};

TEST_P(MixedFolder, EachFileGetsItsStatusAndAFailureFailsTheRun)
{
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("icc/output_prf=*swop")},
                  {good, unknown, corrupt, self}),
        home.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.lines, 4) << run.out.toStdString();

    struct Expected {
        QString source;
        const char* status;
        const char* format;
        const char* message;
    };
    const Expected table[] = {
        {good, "Done", "JPEG", ""},
        {unknown, "Failed", "unhandled", "Unrecognized file format"},
        {corrupt, "Failed", "JPEG", "File is corrupted"},
        {self, "Failed", "JPEG", "Source and destination cannot be the same"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.source.toStdString());
        ASSERT_TRUE(run.jobs.contains(e.source)) << run.out.toStdString();
        const JobLine& line = run.jobs[e.source];
        EXPECT_EQ(line.status, QLatin1String(e.status));
        EXPECT_EQ(line.format, QLatin1String(e.format));
        EXPECT_EQ(line.message, QLatin1String(e.message));
        EXPECT_EQ(line.destination, outputOf(e.source));
    }

    // The converted photo is a CMYK file with the output profile; nothing
    // is left of the failed jobs, and the file that was its own destination
    // is untouched.
    const JpegHeader converted = jpegHeader(outputOf(good));
    EXPECT_TRUE(converted.ok);
    EXPECT_EQ(converted.components, 4);
    EXPECT_EQ(converted.colorSpace, JCS_YCCK);
    EXPECT_TRUE(converted.adobe);
    EXPECT_TRUE(converted.iccMarker);
    EXPECT_FALSE(QFile::exists(outputOf(unknown)));
    EXPECT_FALSE(QFile::exists(outputOf(corrupt)));
    EXPECT_EQ(readBytes(self), goodBytes);
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 1 done, 3 failed")))
        << run.out.toStdString();
}

TEST_P(MixedFolder, EveryJobDoneEndsTheRunWithZero)
{
    // With "unhandled" on, the file of no known type is copied unchanged and
    // counts as done.
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("unhandled=true")}, {good, unknown}),
        home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(run.lines, 2) << run.out.toStdString();
    EXPECT_EQ(run.jobs[good].status, QLatin1String("Done"));
    EXPECT_EQ(run.jobs[unknown].status, QLatin1String("Done"));
    EXPECT_EQ(run.jobs[unknown].format, QLatin1String("unhandled"));
    EXPECT_EQ(readBytes(outputOf(unknown)), readBytes(unknown));
    // The factory default output is sRGB: three components, profile embedded.
    const JpegHeader converted = jpegHeader(outputOf(good));
    EXPECT_EQ(converted.components, 3);
    EXPECT_TRUE(converted.iccMarker);
}

// Two sources of one file name in different folders would go to one output
// file: the first is converted, the second is refused and fails the run.
TEST_P(MixedFolder, SourcesOfOneNameDoNotShareAnOutput)
{
    const QString twin = home.filePath(QStringLiteral("other/notes.bin"));
    writeBytes(twin, QByteArray(80, '\xB3'));
    const RunResult run = runConvertFile(
        arguments({QStringLiteral("--set"), QStringLiteral("unhandled=true")}, {unknown, twin}),
        home.path());
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(run.lines, 1) << run.out.toStdString();
    EXPECT_EQ(run.jobs[unknown].status, QLatin1String("Done"));
    EXPECT_FALSE(run.jobs.contains(twin));
    EXPECT_TRUE(run.err.contains(twin)) << run.err.toStdString();
    EXPECT_EQ(readBytes(outputOf(unknown)), readBytes(unknown));
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 1 done, 1 failed")))
        << run.out.toStdString();
}

// A source whose file is another source's output, reached by the same path,
// through a linked folder or as a hard link: converting the other would
// replace it. Neither is converted; the other sources are.
TEST_P(MixedFolder, ASourceThatIsAnotherJobsOutputIsNotReplaced)
{
    // x/self.jpg goes to out/self.jpg, which is given as a source too.
    const QString writer = home.filePath(QStringLiteral("x/self.jpg"));
    const QByteArray writerBytes = chart(48, 32);
    writeBytes(writer, writerBytes);
    const QString alias = home.filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(destination, alias));
    const QString hardLink = sources + QStringLiteral("/other name.jpg");
    ASSERT_EQ(::link(QFile::encodeName(self).constData(), QFile::encodeName(hardLink).constData()),
              0);

    struct Case {
        const char* name;
        QStringList files;
        QString replaced;  // the source that the writer's output would replace
    };
    const Case cases[] = {
        {"same path", {writer, good, self}, self},
        {"same path, output given first", {self, good, writer}, self},
        {"linked folder", {writer, good, alias + QStringLiteral("/self.jpg")},
         alias + QStringLiteral("/self.jpg")},
        {"hard link", {writer, good, hardLink}, hardLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(outputOf(good));
        const RunResult run = runConvertFile(arguments({}, c.files), home.path());
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        ASSERT_EQ(run.lines, 1) << run.out.toStdString();
        EXPECT_EQ(run.jobs[good].status, QLatin1String("Done"));
        EXPECT_TRUE(run.err.contains(writer) && run.err.contains(c.replaced))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 1 done, 2 failed")))
            << run.out.toStdString();
        EXPECT_EQ(readBytes(self), goodBytes);
        EXPECT_EQ(readBytes(writer), writerBytes);
    }
}

// File names with a tab, a line end, a backslash or another control
// character still give one line of five fields per job, which reads back to
// the names.
TEST_P(MixedFolder, EveryJobIsOneLineWhateverItsName)
{
    const QString names[] = {
        QStringLiteral("tab\there.jpg"),      QStringLiteral("line\nfeed.jpg"),
        QStringLiteral("carriage\rreturn.jpg"), QStringLiteral("back\\tslash.jpg"),
        QStringLiteral("escape\x1b[2J.jpg"),
    };
    QStringList files;
    for (const QString& name : names) {
        files << sources + QLatin1Char('/') + name;
        writeBytes(files.back(), goodBytes);
    }
    const RunResult run = runConvertFile(arguments({}, files), home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.lines, int(files.size())) << run.out.toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(run.jobs.contains(file)) << run.out.toStdString();
        EXPECT_EQ(run.jobs[file].status, QLatin1String("Done"));
        EXPECT_EQ(run.jobs[file].destination, outputOf(file));
        EXPECT_TRUE(jpegHeader(outputOf(file)).ok);
    }
    // Every line is a job, a progress line or the summary.
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.count(QLatin1Char('\t')) == 4 || line.startsWith(QLatin1String("progress ")) ||
                    line.startsWith(QLatin1String("summary: ")))
            << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\x1b'))) << line.toStdString();
    }
}

// The program's reset marker in its submit folder would reset the settings
// and end the process at once. The runner fails its job instead, leaves the
// marker to the program, finishes the other jobs and cleans up.
TEST_P(MixedFolder, AResetMarkerIsLeftToTheProgram)
{
    const QString marker = home.filePath(QStringLiteral("data/color_palavex/reset"));
    const QByteArray markerBytes("$$CPV$ reset the settings\n");
    writeBytes(marker, markerBytes);
    const RunResult run = runConvertFile(arguments({}, {marker, good}), home.path());
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(run.lines, 2) << run.out.toStdString();
    EXPECT_EQ(run.jobs[marker].status, QLatin1String("Failed"));
    EXPECT_EQ(run.jobs[marker].format, QLatin1String("control"));
    EXPECT_TRUE(run.jobs[marker].message.contains(QLatin1String("reset marker")));
    EXPECT_EQ(run.jobs[good].status, QLatin1String("Done"));
    EXPECT_EQ(readBytes(marker), markerBytes);
    EXPECT_FALSE(QFile::exists(outputOf(marker)));
    EXPECT_TRUE(run.out.contains(QStringLiteral("summary: 1 done, 1 failed")))
        << run.out.toStdString();
}

// A run ended by a signal (Ctrl-C, a closed terminal, kill) or by a reader
// that closes the output early removes its temporary folder too.
TEST_P(MixedFolder, AnInterruptedRunLeavesNoTemporaryFolder)
{
    // Enough work to be still running when the signal comes.
    const QString big = home.filePath(QStringLiteral("big/0.jpg"));
    writeBytes(big, chart(1600, 1200));
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << home.filePath(QStringLiteral("big/%1.jpg").arg(i));
        if (i > 0) {
            ASSERT_TRUE(QFile::link(QStringLiteral("0.jpg"), files.back()));
        }
    }

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        startConvertFile(&process, arguments({}, files), home.path());
        ASSERT_TRUE(process.waitForStarted());
        // The settings file is in place once the runner has written its
        // settings; from then on it only reads them.
        bool written = false;
        for (int wait = 0; wait < 6000 && !written; ++wait) {
            for (const QString& folder : temporaryLeftovers(home.path()))
                written = written ||
                          QFile::exists(temporaryFolderIn(home.path()) + QLatin1Char('/') + folder +
                                        QStringLiteral("/settings.ini"));
            if (!written)
                QThread::msleep(10);
        }
        ASSERT_TRUE(written);
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "the run ended before the signal";
        EXPECT_EQ(leftoverNames(home.path()), "");
    }

    // A reader that stops after the first line: the runner's next line
    // breaks the pipe. The shell notes how the runner ended.
    const QString status = home.filePath(QStringLiteral("status"));
    QProcess pipeline;
    startConvertFile(&pipeline,
                     QStringList{QStringLiteral("-c"),
                                 QStringLiteral("status=$1; shift; "
                                                "{ \"$0\" \"$@\"; echo $? > \"$status\"; } | head -n 1"),
                                 QStringLiteral(CONVERT_FILE_PATH), status} +
                         arguments({}, files),
                     home.path(), QStringLiteral("/bin/sh"));
    ASSERT_TRUE(pipeline.waitForFinished(240000));
    EXPECT_EQ(readBytes(status).trimmed(), QByteArray::number(128 + SIGPIPE));
    EXPECT_EQ(leftoverNames(home.path()), "");
}

INSTANTIATE_TEST_SUITE_P(ConvertFile, MixedFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CallingThread" : "Pool";
                         });

class ConvertFileSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        photo = home.filePath(QStringLiteral("in/photo.jpg"));
        writeBytes(photo, chart(64, 48));
        destination = home.filePath(QStringLiteral("out"));
        settingsFile = home.filePath(QStringLiteral("settings/run.ini"));
    }

    // The settings file as another process reads it: every scalar is the
    // text the file holds.
    QString stored(const QString& key, const QString& group = QString()) const
    {
        QSettings file(settingsFile, QSettings::IniFormat);
        if (!group.isEmpty())
            file.beginGroup(group);
        return file.value(key).toString();
    }

    QTemporaryDir home;
    QString photo, destination, settingsFile;
};

TEST_F(ConvertFileSettings, OverridesAreStoredWithTheTypesOfTheKeyTable)
{
    const RunResult run = runConvertFile(
        {QStringLiteral("--settings"), settingsFile,
         QStringLiteral("--set"), QStringLiteral("dont_embed=1"),
         QStringLiteral("--set"), QStringLiteral("jpeg/quality=007"),
         QStringLiteral("--set"), QStringLiteral("jpeg/recompress=TRUE"),
         QStringLiteral("--set"), QStringLiteral("inklimit/on=true"),
         QStringLiteral("--set"), QStringLiteral("icc/rgb_dir=0042"),
         photo, destination},
        home.path());
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

    // Yes-no keys given as 1 and TRUE are bools (one of them a key the
    // defaults leave alone), number keys given as 007 and true are ints, a
    // text key keeps its text; the factory defaults are all there.
    EXPECT_EQ(stored(QStringLiteral("dont_embed")), QLatin1String("true"));
    EXPECT_EQ(stored(QStringLiteral("jpeg/quality")), QLatin1String("7"));
    EXPECT_EQ(stored(QStringLiteral("inklimit/on")), QLatin1String("1"));
    EXPECT_EQ(stored(QStringLiteral("jpeg/recompress")), QLatin1String("true"));
    EXPECT_EQ(stored(QStringLiteral("icc/rgb_dir")), QLatin1String("0042"));
    EXPECT_EQ(stored(QStringLiteral("tiff/compression")), QLatin1String("-2"));
    EXPECT_EQ(stored(QStringLiteral("settings_exist")), QLatin1String("true"));

    // The jobs read what was stored: the default sRGB output without the
    // profile embedded.
    const JpegHeader converted = jpegHeader(destination + QStringLiteral("/photo.jpg"));
    EXPECT_TRUE(converted.ok);
    EXPECT_EQ(converted.components, 3);
    EXPECT_FALSE(converted.iccMarker);
}

// A profile given by its path lands in the two keys the program reads it
// from: the folder and the file name inside it.
TEST_F(ConvertFileSettings, AnOutputProfileByPathSetsItsFolderAndName)
{
    const QString folder = home.filePath(QStringLiteral("press profiles"));
    writeBytes(folder + QStringLiteral("/press.icc"),
               readBytes(QStringLiteral(RESOURCE_PROFILES_DIR "/SwopV4.icc")));
    const RunResult run = runConvertFile(
        {QStringLiteral("--settings"), settingsFile, QStringLiteral("--output-profile"),
         folder + QStringLiteral("/press.icc"), photo, destination},
        home.path());
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(stored(QStringLiteral("icc/output_dir")), folder);
    EXPECT_EQ(stored(QStringLiteral("icc/output_prf")), QLatin1String("press.icc"));
    // The default output is sRGB: four components come from the press.
    const JpegHeader converted = jpegHeader(destination + QStringLiteral("/photo.jpg"));
    EXPECT_TRUE(converted.ok);
    EXPECT_EQ(converted.components, 4);
    EXPECT_TRUE(converted.iccMarker);
}

TEST_F(ConvertFileSettings, AWrongOverrideStopsBeforeAnythingIsWritten)
{
    const QString starred = home.filePath(QStringLiteral("profiles/*swop"));
    writeBytes(starred, readBytes(QStringLiteral(RESOURCE_PROFILES_DIR "/SwopV4.icc")));
    const QString press = QStringLiteral(RESOURCE_PROFILES_DIR "/SwopV4.icc");
    const QStringList wrong[] = {
        {QStringLiteral("--set"), QStringLiteral("favor_speed=fast")},          // a number key
        {QStringLiteral("--set"), QStringLiteral("dont_embed=yes")},            // a yes-no key
        {QStringLiteral("--set"), QStringLiteral("favour_speed=1")},            // no such key
        {QStringLiteral("--set"), QStringLiteral("dirs/hotfolders=/tmp/hot")},  // a list
        {QStringLiteral("--set"), QStringLiteral("jpeg/quality")},              // no value
        // An output profile that is no file, or whose name reads as a
        // built-in profile, or given beside one of the keys it sets.
        {QStringLiteral("--output-profile"), home.filePath(QStringLiteral("none.icc"))},
        {QStringLiteral("--output-profile"), home.path()},
        {QStringLiteral("--output-profile"), starred},
        {QStringLiteral("--output-profile"), press, QStringLiteral("--set"),
         QStringLiteral("icc/output_prf=*lab")},
        {QStringLiteral("--set"), QStringLiteral("icc/output_dir=/tmp"),
         QStringLiteral("--output-profile"), press},
    };
    for (const QStringList& options : wrong) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const RunResult run = runConvertFile(
            QStringList{QStringLiteral("--settings"), settingsFile} + options +
                QStringList{photo, destination},
            home.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(run.lines, 0);
        EXPECT_FALSE(QFile::exists(settingsFile));
        EXPECT_FALSE(QFile::exists(destination));
    }
}

// What a path is, without opening it: the kind of file, a link's target, a
// regular file's bytes.
std::string describe(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFile::symLinkTarget(path).toStdString();
    if (S_ISFIFO(info.st_mode))
        return "named pipe";
    if (S_ISSOCK(info.st_mode))
        return "socket";
    if (S_ISDIR(info.st_mode))
        return "folder";
    if (S_ISREG(info.st_mode))
        return "file of " + readBytes(path).toHex().toStdString();
    return "other";
}

bool makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                                         sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// The settings are saved through a temporary file renamed over the path: a
// path that holds anything but a settings file is refused before anything
// is written, and a pipe is never opened (it would block).
TEST_F(ConvertFileSettings, APathThatIsNoSettingsFileIsLeftAsItIs)
{
    const QString folder = home.filePath(QStringLiteral("kinds"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder")));
    const auto at = [&folder](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    writeBytes(at("photo.jpg"), readBytes(photo));
    // The settings reader takes these bytes without a complaint.
    writeBytes(at("binary.ini"), QByteArray("a=1\n\0\0\xff\xfe b=2\n", 12));
    writeBytes(at("notes.txt"), "Some notes\nand no settings\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("pipe"), at("link to pipe")));
    ASSERT_TRUE(QFile::link(at("gone.ini"), at("link to nothing")));
    ASSERT_TRUE(makeSocket(at("socket")));

    const char* names[] = {"photo.jpg", "binary.ini", "notes.txt", "pipe", "link to pipe",
                           "folder", "link to nothing", "socket"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = at(name);
        const std::string before = describe(path);
        const RunResult run = runConvertFile(
            {QStringLiteral("--settings"), path, photo, destination}, home.path(), 30000);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();
        EXPECT_EQ(run.lines, 0);
        EXPECT_EQ(describe(path), before);
        EXPECT_FALSE(QFile::exists(destination));
    }
    EXPECT_FALSE(QFile::exists(at("gone.ini")));
}

// A file that is empty, or a link to a settings file, is taken: the link
// stays a link and the file it leads to receives the settings.
TEST_F(ConvertFileSettings, AnEmptyFileOrALinkToSettingsIsTaken)
{
    writeBytes(settingsFile, QByteArray());
    const QString linked = home.filePath(QStringLiteral("settings/linked.ini"));
    const QString link = home.filePath(QStringLiteral("link.ini"));
    {
        QSettings file(linked, QSettings::IniFormat);
        file.setValue(QStringLiteral("dont_embed"), true);
    }
    ASSERT_TRUE(QFile::link(linked, link));

    for (const QString& path : {settingsFile, link}) {
        SCOPED_TRACE(path.toStdString());
        const std::string kind = describe(path).substr(0, 4);
        const RunResult run =
            runConvertFile({QStringLiteral("--settings"), path, photo, destination}, home.path());
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(describe(path).substr(0, 4), kind);
        QSettings written(path, QSettings::IniFormat);
        EXPECT_EQ(written.value(QStringLiteral("settings_exist")).toString(),
                  QLatin1String("true"));
    }
}

TEST_F(ConvertFileSettings, AWorkspaceWithItsDefaultsIsUsedAsItIs)
{
    {
        QSettings file(settingsFile, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("3"));
        file.setValue(QStringLiteral("settings_exist"), true);
        file.setValue(QStringLiteral("icc/rgb_prf"), QStringLiteral("*srgb"));
        file.setValue(QStringLiteral("icc/output_prf"), QStringLiteral("*lab"));
        file.endGroup();
        // Another workspace that asks for CMYK must not be read.
        file.setValue(QStringLiteral("settings_exist"), true);
        file.setValue(QStringLiteral("icc/output_prf"), QStringLiteral("*swop"));
    }
    const RunResult run = runConvertFile(
        {QStringLiteral("--settings"), settingsFile, QStringLiteral("-w"), QStringLiteral("3"),
         photo, destination},
        home.path());
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(jpegHeader(destination + QStringLiteral("/photo.jpg")).labMarker);
    // No factory default was written over the workspace.
    EXPECT_EQ(stored(QStringLiteral("tiff/compression"), QStringLiteral("3")), QString());
}

}  // namespace
