// Converts files the way the program's job list does, without a window: each
// file becomes a job of a TransformJobStateModel and runs through processJob
// on Qt's global thread pool (one task per job), or on this thread one after
// another. A harness for the tests and the README's example until the
// desktop program exists; it is not a command of the program.

#include "convert/jobmodel.h"
#include "settings/settings.h"
#include "convert/startup.h"
#include "convert/queue.h"
#include "convert/worker.h"
#include "platform/colorfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void say(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

void fail(const QString& text)
{
    say(stderr, QStringLiteral("convert_file: %1\n").arg(text));
}

// The runner's temporary folder holds the scratch file of the factory
// defaults and, without --settings, the settings file.
const QString kScratchName = QStringLiteral("defaults.ini");
const QString kFreshSettingsName = QStringLiteral("settings.ini");

// The type of each key as the factory defaults write it, taken from the
// defaults themselves (written into a scratch file in folder), so that an
// override is stored exactly as the program would store the key. The few keys
// the defaults leave alone are typed by how the converters read them.
QHash<QString, QMetaType::Type> keyTypes(const QTemporaryDir& folder)
{
    QHash<QString, QMetaType::Type> types;
    const QString scratch = folder.filePath(kScratchName);
    {
        QSettings defaults(scratch, QSettings::IniFormat);
        resetToDefaults(&defaults, QString());
        // Read back before anything is flushed: the cache keeps the written
        // types.
        for (const QString& key : defaults.allKeys())
            types.insert(key, static_cast<QMetaType::Type>(defaults.value(key).typeId()));
    }
    QFile::remove(scratch);
    types.insert(QStringLiteral("intent_cmyk/on"), QMetaType::Bool);
    types.insert(QStringLiteral("jpeg/recompress"), QMetaType::Bool);
    types.insert(QStringLiteral("language"), QMetaType::Int);
    return types;
}

// A "key=value" override as the value to store, or an error text.
struct Override {
    QString key;
    QVariant value;
};

std::optional<Override> parseOverride(const QString& text,
                                      const QHash<QString, QMetaType::Type>& types,
                                      QString* error)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        *error = QStringLiteral("--set needs KEY=VALUE, not '%1'").arg(text);
        return std::nullopt;
    }
    const QString key = text.left(equals);
    const QString raw = text.mid(equals + 1);
    const auto type = types.constFind(key);
    if (type == types.constEnd()) {
        *error = QStringLiteral("'%1' is no settings key").arg(key);
        return std::nullopt;
    }
    switch (*type) {
    case QMetaType::Bool:
        if (raw.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || raw == QLatin1String("1"))
            return Override{key, true};
        if (raw.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || raw == QLatin1String("0"))
            return Override{key, false};
        *error = QStringLiteral("'%1' takes true, false, 1 or 0, not '%2'").arg(key, raw);
        return std::nullopt;
    case QMetaType::Int: {
        // Some number keys are read as yes-no ("unhandled", "inklimit/on"):
        // true and false stand for 1 and 0 there.
        if (raw.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return Override{key, 1};
        if (raw.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return Override{key, 0};
        bool ok = false;
        const int number = raw.trimmed().toInt(&ok, 10);
        if (!ok) {
            *error = QStringLiteral("'%1' takes a whole number, not '%2'").arg(key, raw);
            return std::nullopt;
        }
        return Override{key, number};
    }
    case QMetaType::QString:
        return Override{key, raw};
    default:
        *error = QStringLiteral("'%1' holds a list and cannot be set here").arg(key);
        return std::nullopt;
    }
}

// The two keys the program reads the output profile from: "icc/output_prf"
// names a file inside the folder "icc/output_dir" (or a built-in profile), so
// a profile given by its path sets both.
std::optional<std::vector<Override>> outputProfileOverrides(const QString& path,
                                                            const std::vector<Override>& others,
                                                            QString* error)
{
    const QString dirKey = QStringLiteral("icc/output_dir");
    const QString nameKey = QStringLiteral("icc/output_prf");
    for (const Override& o : others) {
        if (o.key == dirKey || o.key == nameKey) {
            *error = QStringLiteral("--output-profile sets '%1' itself: give one or the other")
                         .arg(o.key);
            return std::nullopt;
        }
    }
    const QFileInfo file(path);
    if (!file.isFile()) {
        *error = QStringLiteral("--output-profile: '%1' is no file").arg(path);
        return std::nullopt;
    }
    // The program reads a name that begins with '*' as one of its built-in
    // profiles, never as a file.
    if (file.fileName().startsWith(QLatin1Char('*'))) {
        *error = QStringLiteral("--output-profile: the name of '%1' begins with '*', which names "
                                "a built-in profile; rename the file")
                     .arg(path);
        return std::nullopt;
    }
    return std::vector<Override>{{dirKey, QDir::fromNativeSeparators(file.absolutePath())},
                                 {nameKey, file.fileName()}};
}

QString statusName(JobStatus status)
{
    switch (status) {
    case JobStatus::Blank: return QStringLiteral("Blank");
    case JobStatus::HotFolder: return QStringLiteral("HotFolder");
    case JobStatus::Queued: return QStringLiteral("Queued");
    case JobStatus::Running: return QStringLiteral("Running");
    case JobStatus::Cancelled: return QStringLiteral("Cancelled");
    case JobStatus::Done: return QStringLiteral("Done");
    case JobStatus::Failed: return QStringLiteral("Failed");
    }
    return QString::number(int(status));
}

QString formatName(int format)
{
    switch (static_cast<FileFormat>(format)) {
    case FileFormat::Unreadable: return QStringLiteral("unreadable");
    case FileFormat::Unhandled: return QStringLiteral("unhandled");
    case FileFormat::Jpeg: return QStringLiteral("JPEG");
    case FileFormat::Tiff: return QStringLiteral("TIFF");
    case FileFormat::Png: return QStringLiteral("PNG");
    case FileFormat::OpenExr: return QStringLiteral("OpenEXR");
    case FileFormat::Pdf: return QStringLiteral("PDF");
    case FileFormat::Webp: return QStringLiteral("WebP");
    case FileFormat::Cgats: return QStringLiteral("CGATS");
    case FileFormat::Csv: return QStringLiteral("CSV");
    case FileFormat::Control: return QStringLiteral("control");
    }
    return QString::number(format);
}

// A name or message as it is printed in a line: a tab or a line end in a
// file name would split a job's line into more fields or lines, and other
// control characters would reach the terminal. The backslash is escaped too,
// so that every escape reads back to one character.
QString escapeField(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                escaped += c;
            break;
        }
    }
    return escaped;
}

// The progress line is redrawn in place on a terminal and written as lines
// of its own elsewhere (a log, a test).
class Reporter {
public:
    Reporter() : terminal_(isatty(fileno(stdout)) != 0) {}

    void progress(int n, int amax)
    {
        const int percent = amax > 0 ? int(qint64(n) * 100 / amax) : 0;
        if (percent == lastPercent_)
            return;
        lastPercent_ = percent;
        if (terminal_) {
            say(stdout, QStringLiteral("\rprogress %1%\033[K").arg(percent));
            pending_ = true;
        } else {
            say(stdout, QStringLiteral("progress %1%\n").arg(percent));
        }
    }

    void line(const QString& text)
    {
        if (pending_)
            say(stdout, QStringLiteral("\r\033[K"));
        pending_ = false;
        say(stdout, text + QLatin1Char('\n'));
    }

    void job(const TransformJobState& job)
    {
        line(QStringList{statusName(job.status()), formatName(job.formatId()),
                         escapeField(job.source()), escapeField(job.destination()),
                         escapeField(job.message())}
                 .join(QLatin1Char('\t')));
    }

private:
    bool terminal_;
    bool pending_ = false;
    int lastPercent_ = -1;
};

// The files the runner's temporary folder may hold, and the folder last,
// fixed before the handlers below are installed: a handler may only call
// functions that are safe in a signal handler. Never freed, so that a signal
// during the static destructors still finds it.
const std::vector<QByteArray>* temporaryPaths = nullptr;

extern "C" void removeTemporaryFolderAndEnd(int signal)
{
    // The interrupted code may read errno right after the handler returns
    // (it does when the signal is ignored after all); unlink and rmdir set it.
    const int savedErrno = errno;
    for (const QByteArray& path : *temporaryPaths) {
        if (::unlink(path.constData()) != 0)
            ::rmdir(path.constData());
    }
    // The handler was reset to the default action on entry: the signal ends
    // the process as it would have without the runner's handler.
    ::raise(signal);
    errno = savedErrno;
}

// The temporary folder goes when the runner is interrupted (Ctrl-C, a
// terminal that closes, kill) or its output is closed early (`| head -1`),
// as it does on a normal exit. A signal the runner was started with ignored
// (nohup, a parent that ignores broken pipes) stays ignored.
void removeTemporaryFolderOnSignals(const QTemporaryDir& folder)
{
    auto* paths = new std::vector<QByteArray>;
    for (const QString& name : {kScratchName, kFreshSettingsName}) {
        paths->push_back(QFile::encodeName(folder.filePath(name)));
        paths->push_back(QFile::encodeName(folder.filePath(name + QStringLiteral(".lock"))));
    }
    paths->push_back(QFile::encodeName(folder.path()));
    temporaryPaths = paths;
    struct sigaction action {};
    action.sa_handler = removeTemporaryFolderAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

// A reset marker is meant for the running program, where it resets the
// settings and ends the process at once (applyResetMarker). Here that would
// take the marker from the program, reset settings that are thrown away or
// not the program's, and end the batch with exit code 0, with the other
// jobs unreported and the temporary folder left behind. Its job fails and
// the marker stays where it is.
bool refuseResetMarker(QSettings*, TransformJobState* job)
{
    return job->markFailed(JobError::Custom,
                           QStringLiteral("A reset marker is for the running program: "
                                          "convert_file leaves it as it is"));
}

// One job the runner was asked for: the source as given (absolute, '/'
// form) and the output it would be written to.
struct PlannedJob {
    QString source;
    QString destination;
    bool refused = false;
};

// The file a path names, as device and inode after following links; none for
// a path that names nothing.
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>{quint64(info.st_dev), quint64(info.st_ino)};
}

// A job whose output is another job's source would replace that source
// before or while it is read (`convert_file x/a.jpg out/a.jpg out`): both are
// refused before any job starts. Files are compared by device and inode, as
// the worker's same-file rule does, so a linked folder or a hard link is
// caught as well as the same path. A source that is its own output is left to
// the worker, which fails that job without touching the file. Returns the
// number of sources refused.
int refuseOutputsOverSources(std::vector<PlannedJob>* jobs)
{
    using Identity = std::pair<quint64, quint64>;
    std::map<Identity, std::vector<qsizetype>> sources;
    for (qsizetype i = 0; i < qsizetype(jobs->size()); ++i) {
        if (const std::optional<Identity> id = fileIdentity((*jobs)[size_t(i)].source))
            sources[*id].push_back(i);
    }
    int refused = 0;
    const auto refuse = [&refused](PlannedJob& job) {
        refused += !job.refused;
        job.refused = true;
    };
    for (PlannedJob& writer : *jobs) {
        const std::optional<Identity> output = fileIdentity(writer.destination);
        if (!output)
            continue;
        const auto found = sources.find(*output);
        if (found == sources.end() || fileIdentity(writer.source) == output)
            continue;
        for (const qsizetype i : found->second) {
            PlannedJob& other = (*jobs)[size_t(i)];
            fail(QStringLiteral("%1 and %2 are not converted: the output of the first would "
                                "replace the second")
                     .arg(writer.source, other.source));
            refuse(writer);
            refuse(other);
        }
    }
    return refused;
}

// True when bytes could be the text of a settings file: UTF-8 without
// control characters other than tabs and line ends. The settings reader
// takes many binary files without a complaint.
bool isSettingsText(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F)
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

// True when the settings reader parses path without a format error. The
// error shows only once a key has been asked for, not right after opening.
bool readsAsSettings(const QString& path)
{
    const QSettings probe(path, QSettings::IniFormat);
    probe.allKeys();
    return probe.status() == QSettings::NoError;
}

// Why path cannot be the settings file, or an empty text when it can. The
// settings are saved through a temporary file renamed over the file the path
// leads to, so whatever is there is replaced: only a path that names nothing
// yet, or (after following links) a regular file that is empty or already
// reads as settings, is taken. Nothing but a regular file is opened, so a
// pipe cannot block the runner.
QString settingsFileRefusal(const QString& path)
{
    namespace fs = std::filesystem;
    const fs::path name(QFile::encodeName(path).toStdString());
    std::error_code error;
    const fs::file_type entry = fs::symlink_status(name, error).type();
    if (entry == fs::file_type::not_found)
        return QString();
    const fs::file_type type = fs::status(name, error).type();
    QString what;
    switch (type) {
    case fs::file_type::regular: break;
    case fs::file_type::not_found: what = QStringLiteral("nothing"); break;
    case fs::file_type::directory: what = QStringLiteral("a folder"); break;
    case fs::file_type::fifo: what = QStringLiteral("a named pipe"); break;
    case fs::file_type::socket: what = QStringLiteral("a socket"); break;
    case fs::file_type::block:
    case fs::file_type::character: what = QStringLiteral("a device"); break;
    default: what = QStringLiteral("no regular file"); break;
    }
    if (!what.isEmpty()) {
        what = (entry == fs::file_type::symlink ? QStringLiteral("is a link to ")
                                                : QStringLiteral("is "))
               + what;
        if (error && type != fs::file_type::not_found)
            what += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(error.message().c_str()));
    } else {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (file.error() != QFileDevice::NoError)
            what = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        else if (!isSettingsText(bytes))
            what = QStringLiteral("holds bytes that no settings file holds");
        else if (!bytes.isEmpty() && !readsAsSettings(path))
            what = QStringLiteral("does not read as a settings file");
        else
            return QString();
    }
    return QStringLiteral("--settings %1 %2: only a new file, an empty one or a settings file "
                          "is taken, and it is left as it is")
        .arg(path, what);
}

// The settings file: the given one, or a fresh one in a temporary folder.
// The factory defaults are written when "settings_exist" is not true, as the
// program does at start-up.
std::unique_ptr<QSettings> openSettings(const QString& given, const QString& workspace,
                                        const QTemporaryDir& fresh)
{
    const QString path = given.isEmpty() ? fresh.filePath(kFreshSettingsName) : given;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (!workspace.isEmpty())
        settings->beginGroup(workspace);
    if (!settingBool(settings.get(), QStringLiteral("settings_exist")))
        resetToDefaults(settings.get(), systemColorDirectory());
    return settings;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("convert_file"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts files as the program's job list does: one job per SOURCE, written to\n"
        "DESTINATION_FOLDER under the source's file name, on Qt's thread pool.\n"
        "\n"
        "Each job prints one line when it ends: its status, file type, source,\n"
        "destination and message, separated by tabs. In these three and in the summary's\n"
        "folder, a backslash is written as \\\\, a tab as \\t, a line feed as \\n, a carriage\n"
        "return as \\r and any other control character as \\xHH, so each job is one line\n"
        "of five fields.\n"
        "\"progress N%\" lines follow the batch while it runs, and a summary line ends\n"
        "the output.\n"
        "A source whose output an earlier source already goes to is refused, and so are\n"
        "both jobs when one's output would replace the other's source; refused sources\n"
        "get no job line and count as failed. The program's reset marker is not applied:\n"
        "its job fails and the marker stays where it is.\n"
        "Exit status: 0 when every job is Done, 1 when any is not, 2 on wrong use."));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("The settings file (INI) to use. The factory defaults are written into it "
                       "when its \"settings_exist\" is not true. It must not exist yet, or be (after "
                       "following links) an empty file or a settings file: anything else is refused "
                       "and left as it is. Without it a fresh file with the factory defaults is "
                       "used and removed at the end."),
        QStringLiteral("file"));
    const QCommandLineOption workspaceOption(
        {QStringLiteral("w"), QStringLiteral("workspace")},
        QStringLiteral("The set of settings being used: the group of the settings file."),
        QStringLiteral("name"));
    const QCommandLineOption setOption(
        QStringLiteral("set"),
        QStringLiteral("Writes VALUE into the settings key KEY before any job runs, typed as the "
                       "factory defaults write the key: true, false, 1 or 0 for a yes-no key, a "
                       "whole number (or true, false) for a number key, the text itself otherwise (for example "
                       "icc/output_prf=*swop). May be given many times."),
        QStringLiteral("KEY=VALUE"));
    const QCommandLineOption outputProfileOption(
        QStringLiteral("output-profile"),
        QStringLiteral("Converts to the ICC profile in FILE. Sets both keys the output profile is "
                       "read from: \"icc/output_dir\" to the file's folder and \"icc/output_prf\" to "
                       "its name (\"icc/output_prf\" alone is a file name inside \"icc/output_dir\" "
                       "or a built-in profile such as *swop, never a path)."),
        QStringLiteral("FILE"));
    const QCommandLineOption callingThreadOption(
        QStringLiteral("calling-thread"),
        QStringLiteral("Converts the jobs one after another on the calling thread instead of on "
                       "Qt's thread pool."));
    parser.addOptions(
        {settingsOption, workspaceOption, setOption, outputProfileOption, callingThreadOption});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("Files to convert."),
                                 QStringLiteral("SOURCE..."));
    parser.addPositionalArgument(QStringLiteral("DESTINATION_FOLDER"),
                                 QStringLiteral("The folder the converted files go to."));

    if (!parser.parse(QCoreApplication::arguments())) {
        fail(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        say(stdout, parser.helpText());
        return kExitDone;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2) {
        fail(QStringLiteral("give at least one source file and the destination folder (--help)"));
        return kExitUsage;
    }

    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        fail(QStringLiteral("cannot make a temporary folder"));
        return kExitFailed;
    }
    removeTemporaryFolderOnSignals(temporary);

    // Every override is checked before anything is written.
    const QHash<QString, QMetaType::Type> types = keyTypes(temporary);
    std::vector<Override> overrides;
    for (const QString& text : parser.values(setOption)) {
        QString error;
        const std::optional<Override> o = parseOverride(text, types, &error);
        if (!o) {
            fail(error);
            return kExitUsage;
        }
        overrides.push_back(*o);
    }
    if (parser.isSet(outputProfileOption)) {
        QString error;
        const std::optional<std::vector<Override>> keys =
            outputProfileOverrides(parser.value(outputProfileOption), overrides, &error);
        if (!keys) {
            fail(error);
            return kExitUsage;
        }
        overrides.insert(overrides.end(), keys->begin(), keys->end());
    }

    if (parser.isSet(settingsOption)) {
        const QString refusal = settingsFileRefusal(parser.value(settingsOption));
        if (!refusal.isEmpty()) {
            fail(refusal);
            return kExitUsage;
        }
    }

    const std::unique_ptr<QSettings> settings =
        openSettings(parser.value(settingsOption), parser.value(workspaceOption), temporary);
    for (const Override& o : overrides)
        settings->setValue(o.key, o.value);
    // Each task reads the settings through an object of its own on the file.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        fail(QStringLiteral("cannot write the settings file %1").arg(settings->fileName()));
        return kExitFailed;
    }

    registerConverter(FileFormat::Control, refuseResetMarker);
    if (!startConversionSupport()) {
        fail(QStringLiteral("the colour set-up failed"));
        return kExitFailed;
    }

    const QString destinationFolder =
        QDir::cleanPath(QFileInfo(positional.last()).absoluteFilePath());
    Reporter reporter;
    TransformJobStateModel model;
    QObject::connect(&model, &TransformJobStateModel::progress,
                     [&reporter](int n, int amax) { reporter.progress(n, amax); });

    struct Task {
        std::shared_ptr<TransformJobState> job;
        QFuture<void> future;
        bool reported = false;
    };
    std::vector<PlannedJob> planned;
    for (qsizetype i = 0; i + 1 < positional.size(); ++i) {
        const QFileInfo source(positional[i]);
        planned.push_back({QDir::fromNativeSeparators(source.absoluteFilePath()),
                           destinationFolder + QLatin1Char('/') + source.fileName()});
    }
    int refused = refuseOutputsOverSources(&planned);

    std::vector<Task> tasks;
    // Sources of one file name in different folders would share one output:
    // the later job would overwrite the earlier one's, or write it at the
    // same time. Only the first is converted; the others fail the run.
    QSet<QString> destinations;
    for (const PlannedJob& job : planned) {
        if (job.refused)
            continue;
        // As in the program: one file is never queued twice at once.
        if (model.findActiveJob(job.source)) {
            fail(QStringLiteral("%1 is already queued").arg(job.source));
            continue;
        }
        if (destinations.contains(job.destination)) {
            fail(QStringLiteral("%1 is not converted: another source already goes to %2")
                     .arg(job.source, job.destination));
            ++refused;
            continue;
        }
        destinations.insert(job.destination);
        tasks.push_back({model.addJob(job.source, job.destination, false), {}, false});
        if (!parser.isSet(callingThreadOption))
            tasks.back().future =
                queueJob(QThreadPool::globalInstance(), tasks.back().job, settings.get());
    }

    if (parser.isSet(callingThreadOption)) {
        for (Task& task : tasks) {
            processJob(task.job, settings.get());
            reporter.job(*task.job);
            task.reported = true;
            model.computeProgress();
        }
    } else {
        // Lines as the jobs end, progress as the job list's view computes it.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            bool running = false;
            for (Task& task : tasks) {
                if (task.reported)
                    continue;
                if (!task.future.isFinished()) {
                    running = true;
                    continue;
                }
                reporter.job(*task.job);
                task.reported = true;
            }
            model.computeProgress();
            if (!running)
                loop.quit();
        });
        poll.start(100);
        loop.exec();
    }

    int done = 0;
    for (const Task& task : tasks)
        done += task.job->status() == JobStatus::Done;
    const int failed = int(tasks.size()) - done + refused;
    reporter.line(QStringLiteral("summary: %1 done, %2 failed; output folder %3")
                      .arg(done)
                      .arg(failed)
                      .arg(escapeField(destinationFolder)));
    stopConversionSupport();
    return failed == 0 ? kExitDone : kExitFailed;
}
