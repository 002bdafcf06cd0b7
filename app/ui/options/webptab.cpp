#include "ui/options/webptab.h"

#include "ui/options/boxes.h"
#include "ui/widgets.h"

#include <QPixmap>

WebPTab::WebPTab(QWidget* parent)
    : QualityTab(parent, true,
                 {QStringLiteral("webp/recompress"), QStringLiteral("webp/quality"),
                  QStringLiteral("webp/unhandled")})
{
    auto* help = new HelpBox(QPixmap(QStringLiteral(":/formats/webp.png")), tr("about WebP"), this);
    help->setText(
        formatHelpText(tr("WebP image format for the Web."),
                       tr("The") + QStringLiteral(" ") + QStringLiteral("<b>") + tr("WebP") +
                           QStringLiteral("</b>") + QStringLiteral(" ") +
                           tr("format compresses images with or without loss, and carries animation "
                              "and transparency. Its files are smaller than JPEG, PNG and GIF files "
                              "of the same image, and web browsers show them.")),
        tr("about WebP file format"));
    finishLayout(help, new UnhandledBox(tr("On unhandled WebP variant"), this));
}
