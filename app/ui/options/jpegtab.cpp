#include "ui/options/jpegtab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QPixmap>

JPEGTab::JPEGTab(QWidget* parent)
    : QualityTab(parent, false,
                 {QStringLiteral("jpeg/recompress"), QStringLiteral("jpeg/quality"),
                  QStringLiteral("jpeg/unhandled")})
{
    auto* help = new HelpBox(QPixmap(QStringLiteral(":/formats/jpeg.png")), tr("about JPEG"), this);
    help->setText(
        formatHelpText(tr("JPEG Joint Photographic Experts Group."),
                       tr("The") + QStringLiteral(" ") + QStringLiteral("<b>") + tr("JPEG") +
                           QStringLiteral("</b>") + QStringLiteral(" ") +
                           tr("standard defines how images are compressed; the files that carry "
                              "them follow the JFIF or the Exif file format. The compression is "
                              "lossy: every time an image is compressed again, some quality is "
                              "lost.")),
        tr("about JPEG file format"));
    finishLayout(help, new UnhandledBox(tr("On unhandled JPEG variant"), this));
}
