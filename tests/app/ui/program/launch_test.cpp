// The program as child processes, the way a user and a second start run it:
// temporary XDG homes per test, the offscreen platform, no dialogs, the
// private session bus of the test program.

#include "settings/settings.h"
#include "support.h"
#include "ui/program/programsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using apptest::readFile;
using programtest::kConvertedHeader;
using programtest::kList;

struct Finished {
    bool ended = false;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

bool waitUntil(const std::function<bool()>& condition, int ms = 60000)
{
    for (int waited = 0; waited < ms; waited += 25) {
        if (condition())
            return true;
        QThread::msleep(25);
    }
    return condition();
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        if (!QCoreApplication::instance())
            core_ = std::make_unique<QCoreApplication>(argc_, argv_);
        QDir().mkpath(outFolder());
    }
    void TearDown() override
    {
        for (auto& process : running_) {
            process->kill();
            process->waitForFinished(10000);
        }
        running_.clear();
    }

    QString configHome() const { return home_.filePath(QStringLiteral("config")); }
    QString dataHome() const { return home_.filePath(QStringLiteral("data")); }
    QString settingsFile() const { return configHome() + QStringLiteral("/Varnelo/Varnelo Color Palavex.conf"); }
    QString submitFolder(const QString& workspace) const { return dataHome() + QStringLiteral("/color_palavex") + workspace; }
    QString lockFile(const QString& workspace) const
    {
        return dataHome() + QStringLiteral("/.color_palavex") + workspace + QStringLiteral(".lock");
    }
    QString homePath(const QString& name) const { return home_.filePath(name); }
    QString outFolder() const { return home_.filePath(QStringLiteral("out")); }
    QString inFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = home_.filePath(QStringLiteral("in/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The factory defaults of workspace with the test's destination, as a
    // start before wrote them.
    void prepareWorkspace(const QString& workspace)
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.beginGroup(workspace);
        resetToDefaults(&settings, QString());
        settings.setValue(QStringLiteral("dirs/destfolder"), outFolder());
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    // The settings as the program left them on disk.
    std::unique_ptr<QSettings> stored(const QString& workspace)
    {
        auto settings = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
        settings->beginGroup(workspace);
        return settings;
    }

    QProcessEnvironment environment(bool display) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    Finished run(const QStringList& arguments, bool display = true)
    {
        QProcess process;
        process.setProcessEnvironment(environment(display));
        process.start(QStringLiteral(PALAVEX_PROGRAM), arguments);
        Finished result;
        if (!process.waitForStarted(30000))
            return result;
        result.ended = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
        if (!result.ended)
            process.kill(), process.waitForFinished(10000);
        result.code = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // A running instance of workspace, once it holds the workspace's lock.
    QProcess* startInstance(const QStringList& arguments, const QString& workspace)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(true));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(PALAVEX_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        // Held once the lock names its process: the file exists a moment
        // before Qt writes the process number into it, and a lock killed in
        // that moment is one nobody can tell is stale.
        EXPECT_TRUE(waitUntil([&] {
            QLockFile lock(lockFile(workspace));
            qint64 pid = 0;
            QString host, application;
            return lock.getLockInfo(&pid, &host, &application) && pid == process->processId();
        }));
        running_.push_back(std::move(process));
        return running_.back().get();
    }
    static bool runs(QProcess* process) { return !process->waitForFinished(0) && process->state() == QProcess::Running; }

private:
    QTemporaryDir home_;
    int argc_ = 1;
    char name_[8] = "program";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> core_;
    std::vector<std::unique_ptr<QProcess>> running_;
};

// Help and version are answered without a display (Qt aborts a windowed
// start without one).
TEST_F(Program, HelpAndVersionNeedNoDisplay)
{
    const Finished version = run({QStringLiteral("--version")}, false);
    ASSERT_TRUE(version.ended);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.trimmed(), "Varnelo Color Palavex 5.0");

    const Finished help = run({QStringLiteral("--help")}, false);
    ASSERT_TRUE(help.ended);
    EXPECT_EQ(help.code, 0);
    for (const char* text : {"Varnelo Color Palavex RGB. Version 5.0", "(int) The set of settings being used.",
                             "Reset all settings and quit the program.", "Submit file(s) to queue.", "--workspace <0>"})
        EXPECT_TRUE(help.out.contains(text)) << text << "\n" << help.out.constData();
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

// Nobody runs the workspace: the reset is written into the settings, no
// marker is left where nothing would look, and the next start writes the
// factory defaults.
TEST_F(Program, ResetWithoutInstanceResetsTheSettingsDirectly)
{
    prepareWorkspace(QStringLiteral("3"));
    stored(QStringLiteral("3"))->setValue(QStringLiteral("intent"), 3);
    const Finished reset = run({QStringLiteral("-w"), QStringLiteral("3"), QStringLiteral("--reset")}, false);
    ASSERT_TRUE(reset.ended);
    EXPECT_EQ(reset.code, 0);
    EXPECT_FALSE(settingBool(stored(QStringLiteral("3")).get(), QStringLiteral("settings_exist")));
    EXPECT_TRUE(QDir(submitFolder(QStringLiteral("3"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lockFile(QStringLiteral("3"))));

    startInstance({QStringLiteral("-w"), QStringLiteral("3")}, QStringLiteral("3"));
    EXPECT_TRUE(waitUntil([&] { return settingBool(stored(QStringLiteral("3")).get(), QStringLiteral("settings_exist")); }));
    EXPECT_EQ(settingInt(stored(QStringLiteral("3")).get(), QStringLiteral("intent")), 0);
}

// A settings entry Qt would decode into a reservation of gigabytes (a
// list of 0xFFFFFFF0 values) is removed before anything reads the file, the
// user is told which, and the rest of the settings stand.
TEST_F(Program, StartRemovesASettingsEntryQtCouldNotReadSafely)
{
    prepareWorkspace(QStringLiteral("3"));
    stored(QStringLiteral("3"))->setValue(QStringLiteral("intent"), 3);
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.write("[3]\nlanguage=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n") > 0);
    }
    const Finished reset = run({QStringLiteral("-w"), QStringLiteral("3"), QStringLiteral("--reset")}, false);
    ASSERT_TRUE(reset.ended);
    EXPECT_EQ(reset.code, 0);
    EXPECT_TRUE(reset.err.contains("Settings: removed \"3/language\"")) << reset.err.constData();
    EXPECT_FALSE(readFile(settingsFile()).contains("@Variant(\\0\\0\\0\\t")) << readFile(settingsFile()).constData();
    EXPECT_EQ(settingInt(stored(QStringLiteral("3")).get(), QStringLiteral("intent")), 3);
    EXPECT_FALSE(settingBool(stored(QStringLiteral("3")).get(), QStringLiteral("settings_exist")));
}

// The running instance of workspace 3 takes the marker and ends with 0; the
// next start writes the factory defaults. Other workspaces are untouched.
TEST_F(Program, ResetWithInstanceEndsItAndTheNextStartWritesDefaults)
{
    prepareWorkspace(QStringLiteral("3"));
    prepareWorkspace(QStringLiteral("4"));
    stored(QStringLiteral("3"))->setValue(QStringLiteral("intent"), 3);
    stored(QStringLiteral("4"))->setValue(QStringLiteral("intent"), 2);
    QProcess* instance = startInstance({QStringLiteral("-w"), QStringLiteral("3")}, QStringLiteral("3"));
    QProcess* other = startInstance({QStringLiteral("-w"), QStringLiteral("4")}, QStringLiteral("4"));

    const Finished reset = run({QStringLiteral("-w"), QStringLiteral("3"), QStringLiteral("--reset")}, false);
    ASSERT_TRUE(reset.ended);
    EXPECT_EQ(reset.code, 0);
    ASSERT_TRUE(instance->waitForFinished(60000));
    EXPECT_EQ(instance->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(instance->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(submitFolder(QStringLiteral("3")) + QStringLiteral("/$$RESET$$.$$$")));
    EXPECT_FALSE(settingBool(stored(QStringLiteral("3")).get(), QStringLiteral("settings_exist")));
    EXPECT_TRUE(runs(other));

    startInstance({QStringLiteral("-w"), QStringLiteral("3")}, QStringLiteral("3"));
    EXPECT_TRUE(waitUntil([&] { return settingBool(stored(QStringLiteral("3")).get(), QStringLiteral("settings_exist")); }));
    EXPECT_EQ(settingInt(stored(QStringLiteral("3")).get(), QStringLiteral("intent")), 0);
    EXPECT_EQ(settingInt(stored(QStringLiteral("4")).get(), QStringLiteral("intent")), 2);
}

// A second start with files hands them over whole and ends with 0; the
// running instance converts them and removes the handed-over copies.
TEST_F(Program, HandOffToRunningInstanceIsConverted)
{
    prepareWorkspace(QStringLiteral("h"));
    QProcess* instance = startInstance({QStringLiteral("-w"), QStringLiteral("h")}, QStringLiteral("h"));
    const QString one = inFile(QStringLiteral("one.csv"), kList);
    const QString two = inFile(QStringLiteral("two.csv"), kList);
    const Finished handOff = run({QStringLiteral("-w"), QStringLiteral("h"), one, two}, false);
    ASSERT_TRUE(handOff.ended);
    EXPECT_EQ(handOff.code, 0);
    EXPECT_TRUE(QFileInfo::exists(one));  // the user's file is only copied

    for (const char* name : {"/one.csv", "/two.csv"}) {
        const QString output = outFolder() + QLatin1String(name);
        EXPECT_TRUE(waitUntil([&] { return readFile(output).startsWith(kConvertedHeader); })) << name;
        EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(submitFolder(QStringLiteral("h")) + QLatin1String(name)); }));
    }
    EXPECT_TRUE(runs(instance));
}

// A file of the name already waiting, a missing file and a folder fail with
// "Submit failed" and the others still go; the process ends with 0. The
// waiting file is never replaced.
TEST_F(Program, HandOffFailuresAreReportedAndTheRestGoes)
{
    prepareWorkspace(QStringLiteral("f"));
    startInstance({QStringLiteral("-w"), QStringLiteral("f")}, QStringLiteral("f"));
    const QString waiting = submitFolder(QStringLiteral("f")) + QStringLiteral("/.waiting.csv");
    {
        QFile file(waiting);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    const QString folder = homePath(QStringLiteral("in/folder"));
    QDir().mkpath(folder);
    const QString good = inFile(QStringLiteral("good.csv"), kList);
    const QString same = inFile(QStringLiteral(".waiting.csv"), kList);
    const Finished handOff = run({QStringLiteral("-w"), QStringLiteral("f"), homePath(QStringLiteral("in/missing.csv")),
                                  folder, same, good}, false);
    ASSERT_TRUE(handOff.ended);
    EXPECT_EQ(handOff.code, 0);
    EXPECT_TRUE(handOff.err.contains("** FAILED: " + QFile::encodeName(homePath(QStringLiteral("in/missing.csv")))));
    EXPECT_TRUE(handOff.err.contains("** FAILED: " + QFile::encodeName(folder)));
    EXPECT_TRUE(handOff.err.contains("** FAILED: " + QFile::encodeName(same)));
    EXPECT_EQ(readFile(waiting), "older");
    EXPECT_FALSE(handOff.err.contains("** FAILED: " + QFile::encodeName(good)));
    EXPECT_TRUE(waitUntil([&] { return readFile(outFolder() + QStringLiteral("/good.csv")).startsWith(kConvertedHeader); }));
}

// Nobody runs the workspace: the files are copied and this start becomes the
// instance, which converts them.
TEST_F(Program, HandOffWithoutInstanceStartsTheProgramAndConvertsIt)
{
    prepareWorkspace(QStringLiteral("n"));
    const QString list = inFile(QStringLiteral("alone.csv"), kList);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment(true));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(PALAVEX_PROGRAM), {QStringLiteral("-w"), QStringLiteral("n"), list});
    ASSERT_TRUE(process->waitForStarted(30000));
    EXPECT_TRUE(waitUntil([&] { return readFile(outFolder() + QStringLiteral("/alone.csv")).startsWith(kConvertedHeader); }));
    EXPECT_TRUE(runs(process.get()));
    process->kill();
    process->waitForFinished(10000);
}

// Without a display the files wait in the submit folder, which the next
// start takes.
TEST_F(Program, HandOffWithoutInstanceOrDisplayWaitsForTheNextStart)
{
    prepareWorkspace(QStringLiteral("d"));
    const QString list = inFile(QStringLiteral("later.csv"), kList);
    const Finished handOff = run({QStringLiteral("-w"), QStringLiteral("d"), list}, false);
    ASSERT_TRUE(handOff.ended);
    EXPECT_EQ(handOff.code, 0);
    EXPECT_TRUE(handOff.err.contains("wait"));
    EXPECT_TRUE(QFileInfo::exists(submitFolder(QStringLiteral("d")) + QStringLiteral("/later.csv")));

    startInstance({QStringLiteral("-w"), QStringLiteral("d")}, QStringLiteral("d"));
    EXPECT_TRUE(waitUntil([&] { return readFile(outFolder() + QStringLiteral("/later.csv")).startsWith(kConvertedHeader); }));
}

// A plain second start of a running workspace says so and ends with 0; the
// first one runs on. Another workspace starts.
TEST_F(Program, PlainSecondStartEndsWithZero)
{
    prepareWorkspace(QStringLiteral("p"));
    QProcess* first = startInstance({QStringLiteral("-w"), QStringLiteral("p")}, QStringLiteral("p"));
    const Finished second = run({QStringLiteral("-w"), QStringLiteral("p")});
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.code, 0);
    EXPECT_TRUE(second.err.contains("already runs workspace 'p'")) << second.err.constData();
    EXPECT_TRUE(runs(first));
}

// An owner that died without letting go does not keep the workspace.
TEST_F(Program, DeadOwnerLosesTheWorkspace)
{
    prepareWorkspace(QStringLiteral("k"));
    QProcess* first = startInstance({QStringLiteral("-w"), QStringLiteral("k")}, QStringLiteral("k"));
    first->kill();
    ASSERT_TRUE(first->waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(lockFile(QStringLiteral("k"))));
    const QString list = inFile(QStringLiteral("after.csv"), kList);
    const Finished handOff = run({QStringLiteral("-w"), QStringLiteral("k"), list}, false);
    ASSERT_TRUE(handOff.ended);
    EXPECT_TRUE(handOff.err.contains("wait")) << handOff.err.constData();
}

}  // namespace
