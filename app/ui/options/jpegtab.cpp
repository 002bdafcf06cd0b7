/*
 * Supplies the JPEG page's picture, help text, titles and three setting keys to QualityTab and
 * adds no behaviour of its own.
 */
#include "ui/options/jpegtab.h"

#include "ui/options/boxes.h"

// The tags and spaces stay outside tr, so translators see plain text only; the bold name splits
// the sentence into pieces that are translated separately.
JPEGTab::JPEGTab(QWidget* parent)
    : QualityTab(parent, QStringLiteral(":/formats/jpeg.png"), tr("about JPEG"), tr("about JPEG file format"),
                 formatHelpText(tr("JPEG Joint Photographic Experts Group."),
                                tr("The") + QStringLiteral(" ") + QStringLiteral("<b>") + tr("JPEG") +
                                    QStringLiteral("</b>") + QStringLiteral(" ") +
                                    tr("standard defines how images are compressed; the files that carry "
                                       "them follow the JFIF or the Exif file format. The compression is "
                                       "lossy: every time an image is compressed again, some quality is "
                                       "lost.")),
                 tr("On unhandled JPEG variant"), false,
                 {QStringLiteral("jpeg/recompress"), QStringLiteral("jpeg/quality"),
                  QStringLiteral("jpeg/unhandled")})
{
}
