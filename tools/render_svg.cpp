// Renders an SVG drawing to a PNG picture of a given size: the build makes the
// program's pictures from the drawings under resources/ with it.
//
//   render_svg INPUT.svg OUTPUT.png WIDTHxHEIGHT
//
// The drawing is scaled to fill the picture (its view box keeps its aspect
// ratio, centred); what it leaves uncovered stays transparent.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "render_svg: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // No display is needed: the picture is painted into memory.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: render_svg INPUT.svg OUTPUT.png WIDTHxHEIGHT"));

    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$")).match(args[3]);
    if (!size.hasMatch())
        return fail(QStringLiteral("size '%1' is not WIDTHxHEIGHT (1 to 9999 each)").arg(args[3]));

    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid())
        return fail(QStringLiteral("'%1' is not a drawing that can be rendered").arg(args[1]));
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);

    QImage picture(size.captured(1).toInt(), size.captured(2).toInt(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }

    // Written under a temporary name and renamed, so a failed run never
    // leaves a half-written picture that the build takes as up to date.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write '%1': %2").arg(args[2], out.errorString()));
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(&out, "PNG") || !out.commit())
        return fail(QStringLiteral("cannot write '%1': %2").arg(args[2], out.errorString()));
    return 0;
}
