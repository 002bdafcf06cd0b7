/*
 * Supplies the empty defaults of the page interface and the boxes that format pages share. The two
 * radio boxes only fill themselves with buttons whose ids are the values of the setting. The
 * compression box keeps one quality in three controls at once: a change in the edit, the slider or
 * the preset ends in setQuality, which brings the other two into line and emits valueChanged.
 * Loading takes the same path, while saving reads the edit and the summary reads the controls.
 */
#include "ui/options/boxes.h"

#include "settings/settings.h"
#include "ui/options/abstracttab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSizePolicy>
#include <QSlider>

// These defaults do nothing, so a page overrides only what it has: one without a choices line or
// an unhandled box can still be asked like the others.
void AbstractTab::updateSummary(QSettings*)
{
}

void AbstractTab::setUnhandledEnabled(bool)
{
}

bool AbstractTab::perFormatUnhandled()
{
    return false;
}

namespace {

// Neither part is escaped, so callers pass text that is ready to be shown as rich text.
QString boldLead(const QString& lead, const QString& rest)
{
    return QStringLiteral("<b>") + lead + QStringLiteral("</b>") + QStringLiteral(" ") + rest;
}

// An integer validator that refuses numbers above its top outright: Qt's
// own lets them through as intermediate input, so "13" could be typed.
// Texts that may still become valid (an empty edit, a zero) stay
// intermediate.
class QualityValidator : public QIntValidator {
public:
    using QIntValidator::QIntValidator;
    State validate(QString& input, int& position) const override
    {
        // With a top of 12, Qt calls "13" intermediate because it has no more digits than the top;
        // here it becomes invalid and the keystroke is refused. "0" is not above the top and an
        // empty text is no number, so both keep Qt's answer and the user can go on typing.
        const State state = QIntValidator::validate(input, position);
        bool number = false;
        const int value = input.toInt(&number, 10);
        return state == Intermediate && number && value > top() ? Invalid : state;
    }
};

}  // namespace

UnhandledBox::UnhandledBox(const QString& title, AbstractTab* parent)
    : RadioBox(title,
               boldLead(tr("format variants"),
                        tr("not supported by this program are few, but possible. So, what to do when "
                           "an unknown variant is found? This setting refers only to this specific "
                           "format, but can be globally overriden for hot-folder operation.")),
               parent)
{
    addRadioButton(tr("Mark as error and continue."), 0,
                   boldLead(tr("Continue"), tr("will log an error in the list and continue with "
                                               "remaining jobs. The file will NOT be processed.")),
                   nullptr);
    addRadioButton(tr("Stop, put all files on pause."), 1,
                   boldLead(tr("Stop and notify"),
                            tr("will put everything on hold (paused) when an unhandled variant were "
                               "found in the translation list.")),
                   nullptr);
    addRadioButton(tr("Copy original."), 2,
                   boldLead(tr("Copy the original"),
                            tr("will copy the original, unchanged file into the destination.")),
                   nullptr);
}

PixelDepthBox::PixelDepthBox(QWidget* parent, int choices)
    : RadioBox(tr("Pixel depth"),
               boldLead(tr("Pixel depth"), tr("is the number of bits per component. On more bits "
                                              "you get more accuracy, but also bigger file sizes.")),
               parent)
{
    // This button does not depend on choices. The OpenEXR page, for example, asks for Half16 |
    // Float32, which is 4 + 8 = 12, and gets the ids -2, 16 and 32.
    addRadioButton(tr("Keep original depth"), -2, tr("Don't change the bits per pixel."), parent);
    if (choices & Reduce8)
        addRadioButton(tr("Reduce to 8 bits"), 8,
                       QStringLiteral("<b>") + tr("Force output to 8 bits per pixel") +
                           QStringLiteral("</b>") + tr(", which is more compatible and less accurate."),
                       parent);
    if (choices & Promote16)
        addRadioButton(tr("Promote to 16 bits"), 16,
                       QStringLiteral("<b>") + tr("Force output to 16 bits per pixel") +
                           QStringLiteral("</b>") + tr(", which is more accurate and less compatible."),
                       parent);
    if (choices & Half16)
        addRadioButton(tr("Save as 16 bit floating point (half)"), 16,
                       tr("Use 16 bits floating point."), parent);
    if (choices & Float32)
        addRadioButton(tr("Promote to 32 bit floating point"), 32,
                       boldLead(tr("Promote to floating point"),
                                tr("WARNING, this is is largely unsupported by apps. Won't, unless you "
                                   "know what are you doing.")),
                       parent);
}

JPEGCompressionBox::JPEGCompressionBox(QWidget* parent, bool webp)
    : QGroupBox(tr("Recompress"), parent),
      slider(new QSlider(Qt::Horizontal, this)),
      edit(new QLineEdit(this)),
      preset(new QComboBox(this)),
      webp(webp)
{
    setToolTip((webp ? tr("WebP") : tr("JPEG")) + QStringLiteral(" ") + tr("Compression"));
    setCheckable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // clicked comes from the user only, not from setChecked, so loading a setting does not pass
    // through here.
    connect(this, &QGroupBox::clicked, this, &JPEGCompressionBox::pass_valueChanged);

    auto* label = new QLabel(tr("Quality") + QStringLiteral(":"), this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);

    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->setMaximumSize(50, 25);
    // 13 (lossless) is reached by the slider or the preset only.
    edit->setValidator(new QualityValidator(1, 12, edit));
    // textEdited, unlike textChanged, stays silent when setText is called, so setQuality can write
    // the edit without being called back by it.
    connect(edit, &QLineEdit::textEdited, this, &JPEGCompressionBox::JPEGqualityEditChanged);

    // Each preset's value has to fall into its own bucket in setQuality: 3 is at most 4, 5 at most
    // 7, 8 at most 9, 10 lies above those and 13 is the lossless one. A value outside its bucket
    // would make the preset select another entry while it is still reporting its own, and the two
    // would call each other in turn.
    preset->addItem(tr("Low"), 3);
    preset->addItem(tr("Medium"), 5);
    preset->addItem(tr("High"), 8);
    preset->addItem(tr("Maximum"), 10);
    if (webp)
        preset->addItem(tr("Loseless"), 13);
    // Connected after the items are in, because adding the first item to an empty combo box
    // selects it and would already call setQuality.
    connect(preset, &QComboBox::currentIndexChanged, this,
            &JPEGCompressionBox::JPEGqualityComboChanged);

    auto* small = new QLabel(tr("Small file"), this);
    auto* large = new QLabel(tr("Large file"), this);

    // The range starts at 0, below the edit's 1, so that the slider can show the 0 that an emptied
    // edit stands for.
    slider->setRange(0, webp ? 13 : 12);
    slider->setPageStep(1);
    connect(slider, &QSlider::valueChanged, this, &JPEGCompressionBox::JPEGqualitySliderChanged);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(preset, 0, 2);
    grid->addWidget(small, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(large, 1, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(slider, 2, 0, 1, 3);
}

void JPEGCompressionBox::setQuality(int quality)
{
    // Moving the preset re-enters with the preset's own value, and so does
    // moving the slider; the writes after it put quality back, so every
    // entry ends with the edit and the slider at quality.
    int index = 3;
    // The buckets are up to 4, 5 to 7, 8 to 9, and 10 upwards; index 4 exists only in the WebP
    // variant, hence the test of webp before it is chosen.
    if (quality <= 4)
        index = 0;
    else if (quality <= 7)
        index = 1;
    else if (quality <= 9)
        index = 2;
    else if (webp && quality >= 13)
        index = 4;
    preset->setCurrentIndex(index);
    edit->setText(QString::number(quality));
    slider->setValue(quality);
    // One change can emit several times. Moving the slider from 8 to 7 switches the preset to
    // Medium, which first sets and reports 5 before 7 is restored and reported, so listeners
    // should rely on the state at the last signal.
    emit valueChanged();
}

bool JPEGCompressionBox::loadSettings(QSettings* settings, const QString& recompressKey,
                                      const QString& qualityKey)
{
    // The check mark is set first: setChecked does not raise clicked, and the signal from
    // setQuality then finds both values in place.
    setChecked(settingBool(settings, recompressKey));
    setQuality(settingInt(settings, qualityKey));
    return true;
}

void JPEGCompressionBox::saveSettings(QSettings* settings, const QString& recompressKey,
                                      const QString& qualityKey)
{
    settings->setValue(recompressKey, isChecked());
    // Stored even when the group is unchecked, so the number is still there when re-encoding is
    // turned on again.
    settings->setValue(qualityKey, edit->text().toInt());
}

QString JPEGCompressionBox::summary()
{
    if (!isChecked())
        return tr("You are guessing the image quality and compressing accordingly.");
    // Only the WebP slider reaches 13. Other values are shown on the scale of 12, so an edit
    // holding 8 gives "8/12".
    const QString quality =
        slider->value() == 13 ? tr("Loseless") : edit->text() + QStringLiteral("/12");
    return tr("You are reencoding images with quality") + QStringLiteral(" ") + quality +
           QStringLiteral(".");
}

void JPEGCompressionBox::JPEGqualityComboChanged(int index)
{
    // Runs only when the index changes: at quality 9 the preset already shows High, and picking
    // High again leaves the 9 alone.
    setQuality(preset->itemData(index).toInt());
}

void JPEGCompressionBox::JPEGqualitySliderChanged(int value)
{
    setQuality(value);
}

void JPEGCompressionBox::JPEGqualityEditChanged(const QString& value)
{
    // Anything that is no number (an emptied edit) is quality 0.
    setQuality(value.toInt(nullptr, 10));
}

void JPEGCompressionBox::pass_valueChanged()
{
    emit valueChanged();
}

QString formatHelpText(const QString& heading, const QString& paragraph)
{
    // Both parts go in unescaped, so a heading may bring markup of its own, as the OpenEXR page's
    // bold name does.
    return QStringLiteral("<h3>") + heading + QStringLiteral("</h3>") + QStringLiteral("<p>") +
           paragraph + QStringLiteral("</p>");
}
