/*
 * Builds the dialogs' common base in layers: a window whose topmost state follows the settings of
 * the AppHost passed in, a warning box with OK and Cancel on top of it, and a dialog with an
 * optional help pane. Ok() saves before it accepts, while Cancel() only rejects.
 */
#include "dialogs.h"

#include "apphost.h"
#include "settings/settings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

DecoratedDialog::DecoratedDialog(AppHost* app, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), app(app), settings(app->settings())
{
    setWindowTitle(QStringLiteral("Varnelo color palavex RGB"));
    setWindowIcon(QIcon(QStringLiteral(":/icon/palavex64rgb.png")));
    // The setting decides, whatever the caller asked for.
    setTopMostState();
}

void DecoratedDialog::setTopMostState()
{
    // With "gui/topmost" off, the Qt::WindowStaysOnTopHint that DecoratedMessageBox asks for is
    // removed again here, since the base constructor calls this after passing the flags on.
    const Qt::WindowFlags current = windowFlags();
    const Qt::WindowFlags wanted = settingBool(settings, QStringLiteral("gui/topmost"))
                                       ? current | Qt::WindowStaysOnTopHint
                                       : current & ~Qt::WindowStaysOnTopHint;
    // setWindowFlags() hides a visible window, so unchanged flags are left alone and a window that
    // was showing is shown again.
    if (wanted == current)
        return;
    const bool wasVisible = isVisible();
    setWindowFlags(wanted);
    if (wasVisible)
        show();
}

DecoratedMessageBox::DecoratedMessageBox(const QString& html, AppHost* app, QWidget* parent)
    : DecoratedDialog(app, parent,
                      Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    resize(400, 200);
    setSizeGripEnabled(false);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/buttons/warn.png")));
    picture->setMargin(12);
    auto* text = new QLabel(html, this);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(text, 1);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    // These end exec() with 1 for OK and 0 for Cancel, the value Palavex::restart() and
    // askResetDefaults() test.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

PalavexDialog::PalavexDialog(AppHost* app, bool noHelpPane, QWidget* parent, Qt::WindowFlags flags)
    : DecoratedDialog(app, parent, flags)
{
    // Without a help pane neither the splitter nor helpPane is created, so showHints() tests
    // helpPane before writing to it.
    if (noHelpPane)
        return;
    splitter = new QSplitter(Qt::Vertical, this);
    helpPane = new QTextBrowser(splitter);
    helpPane->setFrameShape(QFrame::NoFrame);
    helpPane->setToolTip(QStringLiteral("<b>") + tr("Tip area") + QStringLiteral("</b>") +
                         QStringLiteral(": ") +
                         tr("see some clues here. When you have already mastered the program, you "
                            "can resize or hide this help by moving the mid splitter."));
    splitter->addWidget(helpPane);
}

QString PalavexDialog::hintsHtml(const QString& items)
{
    // The items go in unescaped, as the markup of the list's entries; a less-than sign in plain
    // text could be read as a tag.
    return QStringLiteral("<html>") + QStringLiteral("<body>") + QStringLiteral("<h3>") +
           QStringLiteral("<u>") + tr("Hints") + QStringLiteral("</u>") + QStringLiteral("</h3>") +
           QStringLiteral("<ul>") + items + QStringLiteral("</ul></body></html>");
}

void PalavexDialog::showHints(const QString& items)
{
    if (helpPane)
        helpPane->setHtml(hintsHtml(items));
}

void PalavexDialog::hint()
{
}

void PalavexDialog::Ok()
{
    // Saving comes first, so whoever continues after exec() finds the new values already stored.
    saveSettings();
    accept();
}

void PalavexDialog::Cancel()
{
    reject();
}
