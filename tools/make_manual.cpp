// Typesets the user manual: the Markdown chapters under docs/manual/, joined
// in the order given, become one A4 PDF. The build makes manual.pdf beside the
// program with it.
//
//   make_manual OUTPUT.pdf CHAPTER.md [CHAPTER.md ...]
//
// The file is written whole or not at all (an older one stays on failure).

#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and layout need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: make_manual OUTPUT.pdf CHAPTER.md [CHAPTER.md ...]"));

    QString markdown;
    for (qsizetype i = 2; i < args.size(); ++i) {
        QFile chapter(args[i]);
        if (!chapter.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(args[i], chapter.errorString()));
        // A blank line between chapters, so a heading never runs into the
        // paragraph before it.
        markdown += QString::fromUtf8(chapter.readAll()) + QStringLiteral("\n\n");
    }

    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(args[1], out.errorString()));
    {
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("Varnelo Color Palavex: user manual"));
        writer.setCreator(QStringLiteral("Varnelo Color Palavex 5.0"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        writer.setResolution(300);

        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        if (document.isEmpty())
            return fail(QStringLiteral("the chapters are empty"));
        document.print(&writer);
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args[1], out.errorString()));
    return 0;
}
