// The user-interface translations: the catalogues are current with the
// sources, keep every placeholder and tag, and compile; the language chosen
// in the settings reaches the windows the start-up builds, the job messages
// made on the pool's threads too, and comes back after a restart. And the
// manual: built, well-formed, and handed to the desktop.

#include "uisupport.h"
#include "ui/program/launcher.h"
#include "ui/program/programsupport.h"

#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "platform/identity.h"
#include "settings/settings.h"
#include "ui/application.h"
#include "ui/appwindow.h"
#include "ui/launch.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

// The languages whose catalogues are complete: no entry may be unfinished.
// A translator who finishes a language adds its code here.
const QStringList kCompleteLanguages = {
    QStringLiteral("de"), QStringLiteral("ca"), QStringLiteral("fr"),
    QStringLiteral("es"), QStringLiteral("zh"), QStringLiteral("ru"),
    QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("pt")};

// Every catalogue the build compiles.
const QStringList kLanguages = {QStringLiteral("de"), QStringLiteral("ca"), QStringLiteral("fr"),
                                QStringLiteral("es"), QStringLiteral("zh"), QStringLiteral("ru"),
                                QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("pt")};

QString catalogueFile(const QString& code)
{
    return QStringLiteral(PALAVEX_SOURCE_DIR "/resources/translations/palavex_") + code + QStringLiteral(".ts");
}

struct Entry {
    QString context;
    QString source;
    QString comment;
    QStringList translations;  // one, or one per plural form
    bool unfinished = false;
};

// The messages of a .ts file; an unreadable or malformed file gives none and
// fails the test.
QList<Entry> readCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << qPrintable(path);
        return {};
    }
    QList<Entry> entries;
    QString context;
    Entry entry;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = Entry{context, {}, {}, {}, false};
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QStringView type = xml.attributes().value(QLatin1String("type"));
            entry.unfinished = type == QLatin1String("unfinished");
            const bool vanished = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            // Either text, or one numerusform per plural form.
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    entry.translations.append(xml.readElementText());
                else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
            }
            if (entry.translations.isEmpty())
                entry.translations.append(text);
            if (!vanished)
                entries.append(entry);
        }
    }
    if (xml.hasError())
        ADD_FAILURE() << qPrintable(path) << ": " << qPrintable(xml.errorString());
    return entries;
}

QSet<QString> keysOf(const QList<Entry>& entries)
{
    QSet<QString> keys;
    for (const Entry& e : entries)
        keys.insert(e.context + QLatin1Char('\x1f') + e.source + QLatin1Char('\x1f') + e.comment);
    return keys;
}

// The placeholders (%1, %L2) and the HTML tags of a text, sorted: a
// translation may move them, never drop, add or change one.
QStringList markupOf(const QString& text)
{
    static const QRegularExpression markup(QStringLiteral("%L?[0-9]+|<[^<>]*>"));
    QStringList found;
    for (auto it = markup.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

using programtest::runTool;

// The lines of a file the build writes for the tests.
QStringList buildList(const QString& name)
{
    QFile file(QStringLiteral(PALAVEX_BINARY_DIR "/translations/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// lupdate over a copy of each catalogue, with the build's sources and
// options, neither adds nor drops a source text: the catalogues in the
// repository say what the program shows.
TEST(TranslationCatalogues, AreCurrentWithTheSources)
{
    const QStringList sources = buildList(QStringLiteral("lupdate_sources.txt"));
    const QStringList options = buildList(QStringLiteral("lupdate_options.txt"));
    ASSERT_FALSE(sources.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile list(dir.filePath(QStringLiteral("sources.lst")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(sources.join(QLatin1Char('\n')).toUtf8());
    list.close();

    for (const QString& code : kLanguages) {
        const QString copy = dir.filePath(QStringLiteral("palavex_") + code + QStringLiteral(".ts"));
        ASSERT_TRUE(QFile::copy(catalogueFile(code), copy)) << qPrintable(code);
        const programtest::ToolRun update =
            runTool(QStringLiteral(PALAVEX_LUPDATE),
                options + QStringList{QStringLiteral("-I"), QStringLiteral(PALAVEX_SOURCE_DIR "/app"),
                                      QLatin1Char('@') + list.fileName(), QStringLiteral("-ts"), copy});
        ASSERT_EQ(update.code, 0) << qPrintable(update.output);
        const QSet<QString> before = keysOf(readCatalogue(catalogueFile(code)));
        const QSet<QString> after = keysOf(readCatalogue(copy));
        for (const QString& added : after - before)
            ADD_FAILURE() << qPrintable(code) << ": new source text (run update_translations): "
                          << qPrintable(added.section(QLatin1Char('\x1f'), 0, 1));
        for (const QString& dropped : before - after)
            ADD_FAILURE() << qPrintable(code) << ": source text gone from the sources (run update_translations): "
                          << qPrintable(dropped.section(QLatin1Char('\x1f'), 0, 1));
        EXPECT_GT(after.size(), 200) << qPrintable(code);
    }
}

// Every translation written keeps its source's placeholders and tags; the
// complete languages leave no entry unfinished or empty.
TEST(TranslationCatalogues, KeepMarkupAndCompleteLanguagesAreFinished)
{
    for (const QString& code : kLanguages) {
        const bool complete = kCompleteLanguages.contains(code);
        const QList<Entry> entries = readCatalogue(catalogueFile(code));
        ASSERT_FALSE(entries.isEmpty()) << qPrintable(code);
        for (const Entry& e : entries) {
            const bool written = !e.unfinished && !e.translations.join(QString()).isEmpty();
            if (complete) {
                EXPECT_TRUE(written) << qPrintable(code) << ": unfinished " << qPrintable(e.context) << " \""
                                     << qPrintable(e.source) << '"';
            }
            if (e.translations.join(QString()).isEmpty())
                continue;
            for (const QString& translation : e.translations)
                EXPECT_EQ(markupOf(translation), markupOf(e.source))
                    << qPrintable(code) << ": " << qPrintable(e.source) << " -> " << qPrintable(translation);
        }
    }
}

// lrelease compiles every catalogue without complaint, and leaves nothing of
// a complete one out.
TEST(TranslationCatalogues, CompileWithoutError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& code : kLanguages) {
        const QString qm = dir.filePath(code + QStringLiteral(".qm"));
        const programtest::ToolRun release = runTool(QStringLiteral(PALAVEX_LRELEASE), {catalogueFile(code), QStringLiteral("-qm"), qm});
        EXPECT_EQ(release.code, 0) << qPrintable(code) << ": " << qPrintable(release.output);
        EXPECT_FALSE(release.output.contains(QLatin1String("rror"))) << qPrintable(release.output);
        EXPECT_FALSE(release.output.contains(QLatin1String("arning"))) << qPrintable(release.output);
        EXPECT_TRUE(QFileInfo(qm).size() > 0) << qPrintable(code);
        if (kCompleteLanguages.contains(code)) {
            EXPECT_FALSE(release.output.contains(QLatin1String("Ignored"))) << qPrintable(release.output);
        }
    }
}

// Qt's own catalogues, where the system has them, come in the language of
// the program's: a small stand-in "qtbase" catalogue, compiled here, is found
// under the locale's full name or its language alone; without the program's
// catalogue, or without the file, nothing is loaded.
TEST(QtCatalogue, FollowsTheProgramsLanguageWhenInstalled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes qtbase_<suffix>.qm into dir, saying "Cancel" as answer.
    const auto install = [&](const QString& suffix, const QString& answer) {
        const QString ts = dir.filePath(QStringLiteral("qtbase_") + suffix + QStringLiteral(".ts"));
        QFile file(ts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                  "<TS version=\"2.1\" language=\"%1\"><context><name>QPlatformTheme</name>"
                                  "<message><source>Cancel</source><translation>%2</translation></message>"
                                  "</context></TS>\n")
                       .arg(suffix, answer)
                       .toUtf8());
        file.close();
        const programtest::ToolRun release = runTool(QStringLiteral(PALAVEX_LRELEASE),
                                    {ts, QStringLiteral("-qm"), dir.filePath(QStringLiteral("qtbase_") + suffix +
                                                                             QStringLiteral(".qm"))});
        ASSERT_EQ(release.code, 0) << qPrintable(release.output);
    };
    install(QStringLiteral("de"), QStringLiteral("Abbrechen (Qt)"));
    install(QStringLiteral("pt_BR"), QStringLiteral("Cancelar (Qt)"));

    struct Case {
        const char* program;  // the program's catalogue, "" for none
        const char* answer;   // what Qt's says for "Cancel", "" for nothing loaded
    };
    const Case cases[] = {
        {"de", "Abbrechen (Qt)"},  // de_DE falls back to de
        {"pt", "Cancelar (Qt)"},   // pt_BR exactly
        {"fr", ""},                // no such file
        {"", ""},                  // English: none wanted
    };
    for (const Case& c : cases) {
        QTranslator ui;
        if (*c.program) {
            ASSERT_TRUE(ui.load(QStringLiteral(":/translations/palavex_") + QLatin1String(c.program)));
        }
        QTranslator qt;
        const bool loaded = loadQtTranslation(&qt, ui, dir.path());
        EXPECT_EQ(loaded, *c.answer != 0) << c.program;
        EXPECT_EQ(qt.translate("QPlatformTheme", "Cancel"), QLatin1String(c.answer)) << c.program;
    }
    // A folder without Qt's catalogues (the package is optional).
    QTranslator ui;
    ASSERT_TRUE(ui.load(QStringLiteral(":/translations/palavex_de")));
    QTranslator qt;
    EXPECT_FALSE(loadQtTranslation(&qt, ui, dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(qt.isEmpty());
}

// What a catalogue says for one text, as the program would show it: the
// English text where the catalogue has no translation (or there is none).
class Catalogue {
public:
    explicit Catalogue(const QString& code)
    {
        if (kLanguages.contains(code))
            loaded_ = translator_.load(QStringLiteral(":/translations/palavex_") + code);
    }
    bool loaded() const { return loaded_; }
    QString text(const char* context, const char* source) const
    {
        const QString translated = loaded_ ? translator_.translate(context, source) : QString();
        return translated.isEmpty() ? QString::fromUtf8(source) : translated;
    }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

// The catalogue code of a language index, from the application's table.
QString codeOf(int language)
{
    return translationResource(language).section(QLatin1Char('_'), -1);
}

// The texts the windows show that the checks compare: one from each place a
// translation must reach.
struct Shown {
    QString optionsTooltip;  // the main window's options button
    QString hintsHeading;    // the main window's help pane
    QString firstTab;        // the options dialog
    QString restartHeading;  // the restart confirmation
    QString jobMessage;      // a job the worker failed
};

// The same texts as the catalogue says them.
Shown expected(const Catalogue& c)
{
    return {QStringLiteral("<b>") + c.text("StatusDialog", "Options") + QStringLiteral("</b>: ") +
                c.text("StatusDialog", "Go to configuration dialog."),
            c.text("PalavexDialog", "Hints"), c.text("OptsDialog", "Output"),
            QStringLiteral("Varnelo color palavex ") + c.text("Palavex", "restart needed."),
            c.text("TransformJobState", "Unrecognized file format")};
}

void PrintTo(const Shown& s, std::ostream* out)
{
    *out << '{' << qPrintable(s.optionsTooltip) << " | " << qPrintable(s.hintsHeading) << " | "
         << qPrintable(s.firstTab) << " | " << qPrintable(s.restartHeading) << " | " << qPrintable(s.jobMessage)
         << '}';
}

bool operator==(const Shown& a, const Shown& b)
{
    return a.optionsTooltip == b.optionsTooltip && a.hintsHeading == b.hintsHeading && a.firstTab == b.firstTab &&
           a.restartHeading == b.restartHeading && a.jobMessage == b.jobMessage;
}

class Language : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out_.isValid());
        ASSERT_TRUE(sources_.isValid());
        setApplicationIdentity();
    }
    void TearDown() override { setQueueOnHold(false); }

    void prepare(const QString& workspace, int language)
    {
        QSettings settings;
        settings.beginGroup(workspace);
        resetToDefaults(&settings, QString());
        settings.setValue(QStringLiteral("dirs/destfolder"), out_.path());
        settings.setValue(QStringLiteral("language"), language);
        settings.sync();
    }

    // Reads the texts off the windows of a running application: the main
    // window as built, the options dialog and the restart box as they open
    // (both cancelled), and the message of a job the worker fails.
    Shown shown(Palavex& app, const QString& name)
    {
        Shown s;
        QWidget* window = app.mainWindow()->widget();
        // The options button is the one whose tooltip the catalogue predicts;
        // when no button has it, all the tooltips are kept for the report.
        QStringList tips;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            tips << button->toolTip();
        s.optionsTooltip = tips.contains(expectedTooltip_) ? expectedTooltip_ : tips.join(QLatin1String(" / "));
        if (auto* pane = window->findChild<QTextBrowser*>())
            s.hintsHeading = pane->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();

        uitest::answerModal([&](QWidget* modal) {
            if (auto* tabs = modal->findChild<QTabWidget*>())
                s.firstTab = tabs->tabText(0);
            qobject_cast<QDialog*>(modal)->reject();
        });
        app.mainWindow()->options();

        uitest::answerModal([&](QWidget* modal) {
            static const QRegularExpression heading(QStringLiteral("<h3>(.*)</h3>"));
            for (QLabel* label : modal->findChildren<QLabel*>()) {
                const auto match = heading.match(label->text());
                if (match.hasMatch())
                    s.restartHeading = match.captured(1);
            }
            qobject_cast<QDialog*>(modal)->reject();
        });
        app.restart();

        // Bytes of no file type the program converts, dropped on the window.
        const QString junk = sources_.filePath(name);
        {
            QFile file(junk);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("no picture in here\n");
        }
        EXPECT_TRUE(uitest::dropOn(window, uitest::urlData({QUrl::fromLocalFile(junk)})).dropped);
        auto* model = window->findChild<TransformJobStateModel*>();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (int row = 0; row < model->rowCount(); ++row) {
                    auto* job = model->data(model->index(row)).value<TransformJobState*>();
                    if (job && job->source().endsWith(name) && job->status() == JobStatus::Failed) {
                        s.jobMessage = job->message();
                        return true;
                    }
                }
                return false;
            },
            60000));
        return s;
    }

    // The check of one language index: what the windows show equals what the
    // catalogue of that index says; a complete language differs from English
    // in every one of them.
    void expectLanguage(Palavex& app, int language, const QString& name)
    {
        const QString code = codeOf(language);
        const Catalogue catalogue(code);
        const Catalogue english{QString()};
        const Shown want = expected(catalogue);
        expectedTooltip_ = want.optionsTooltip;
        EXPECT_EQ(shown(app, name), want) << "language " << language;
        if (kCompleteLanguages.contains(code)) {
            ASSERT_TRUE(catalogue.loaded()) << qPrintable(code);
            const Shown plain = expected(english);
            EXPECT_NE(want.optionsTooltip.toStdString(), plain.optionsTooltip.toStdString());
            EXPECT_NE(want.hintsHeading.toStdString(), plain.hintsHeading.toStdString());
            EXPECT_NE(want.firstTab.toStdString(), plain.firstTab.toStdString());
            EXPECT_NE(want.restartHeading.toStdString(), plain.restartHeading.toStdString());
            EXPECT_NE(want.jobMessage.toStdString(), plain.jobMessage.toStdString());
        }
    }

    QTemporaryDir out_;
    QTemporaryDir sources_;
    QString expectedTooltip_;
};

// The catalogue the start-up loaded, by the file it came from; empty when
// none was loaded.
QString loadedCatalogue(Palavex& app)
{
    for (QTranslator* translator : app.findChildren<QTranslator*>()) {
        if (!translator->isEmpty() || !translator->filePath().isEmpty())
            return translator->filePath();
    }
    return QString();
}

// Every index of the table, and indices outside it: the windows speak the
// language of the index's catalogue (English where it has none); 3 and 8
// load the one Portuguese catalogue.
TEST_F(Language, EveryIndexReachesTheWindows)
{
    struct Case {
        int language;
        const char* catalogue;  // the file the start-up loads, "" for none
    };
    const Case cases[] = {
        {0, ""},
        {1, ":/translations/palavex_zh.qm"},
        {2, ":/translations/palavex_ja.qm"},
        {3, ":/translations/palavex_pt.qm"},
        {4, ":/translations/palavex_ca.qm"},
        {5, ":/translations/palavex_fr.qm"},
        {6, ":/translations/palavex_de.qm"},
        {7, ":/translations/palavex_it.qm"},
        {8, ":/translations/palavex_pt.qm"},
        {9, ":/translations/palavex_ru.qm"},
        {10, ":/translations/palavex_es.qm"},
        {11, ""},
        {12, ""},
        {-1, ""},
        {99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString workspace = QStringLiteral("lang%1").arg(c.language + 1);
        prepare(workspace, c.language);
        Launch launch(workspace);
        auto app = launch.start();
        EXPECT_EQ(loadedCatalogue(*app), QLatin1String(c.catalogue));
        expectLanguage(*app, c.language, QStringLiteral("junk%1.bin").arg(c.language + 1));
    }
}

// A language chosen while the program runs takes effect through the restart:
// the loop main runs builds the next windows in the new language.
TEST_F(Language, RestartBringsTheWindowsBackInTheNewLanguage)
{
    prepare(QStringLiteral("switch"), 0);
    Launch launch(QStringLiteral("switch"));
    int result = 0;
    {
        auto app = launch.start();
        expectLanguage(*app, 0, QStringLiteral("before.bin"));
        // What the preferences page saves when German is chosen.
        app->settings()->setValue(QStringLiteral("language"), 6);
        uitest::answerModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
        QTimer::singleShot(0, app.get(), &Palavex::restart);
        result = app->exec();
    }
    ASSERT_EQ(result, kRestartExitCode);
    auto app = launch.start();
    EXPECT_EQ(loadedCatalogue(*app), QStringLiteral(":/translations/palavex_de.qm"));
    expectLanguage(*app, 6, QStringLiteral("after.bin"));
}

// The manual is built beside the program, qpdf finds nothing wrong with it,
// and the application hands its file to the desktop's handler.
TEST(Manual, BuiltBesideTheProgramAndWellFormed)
{
    const QString manual = QStringLiteral(PALAVEX_BINARY_DIR "/bin/manual.pdf");
    ASSERT_TRUE(QFileInfo(manual).isFile());
    EXPECT_EQ(userManualPath(QStringLiteral(PALAVEX_BINARY_DIR "/bin")), manual);
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    const programtest::ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), manual});
    EXPECT_EQ(check.code, 0) << "qpdf (scripts/setup installs it): " << qPrintable(check.output);
    EXPECT_TRUE(check.output.contains(QLatin1String("No syntax or stream encoding errors found")))
        << qPrintable(check.output);
}

TEST_F(Language, UserManualOpensThroughTheDesktop)
{
    prepare(QStringLiteral("manual"), 0);
    Launch launch(QStringLiteral("manual"));
    auto app = launch.start();
    uitest::UrlCatcher catcher({QStringLiteral("file")});
    app->userManual();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front(),
              QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/manual.pdf")));
}

}  // namespace
