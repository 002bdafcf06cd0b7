/*
 * Supplies the WebP texts, picture and settings keys to QualityTab, which does all the work of
 * building, loading and saving the page.
 */
#include "ui/options/webptab.h"

#include "ui/options/boxes.h"

// The flag true puts the quality box in its WebP mode. The last argument fills Keys by position
// (recompress, quality, unhandled); all three are strings, so a swapped pair would still compile.
WebPTab::WebPTab(QWidget* parent)
    : QualityTab(parent, QStringLiteral(":/formats/webp.png"), tr("about WebP"), tr("about WebP file format"),
                 formatHelpText(tr("WebP image format for the Web."),
                                tr("The") + QStringLiteral(" ") + QStringLiteral("<b>") + tr("WebP") +
                                    QStringLiteral("</b>") + QStringLiteral(" ") +
                                    tr("format compresses images with or without loss, and carries animation "
                                       "and transparency. Its files are smaller than JPEG, PNG and GIF files "
                                       "of the same image, and web browsers show them.")),
                 tr("On unhandled WebP variant"), true,
                 {QStringLiteral("webp/recompress"), QStringLiteral("webp/quality"),
                  QStringLiteral("webp/unhandled")})
{
}
