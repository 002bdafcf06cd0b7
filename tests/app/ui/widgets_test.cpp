/*
 * Tests the option widgets of the settings dialogs by driving them as a user or the settings store
 * would, then reading back their values, layout and stored keys. The choice tests build a box with
 * depthBox(), change it by a click or by loadSettings(), and check value(), summary() and what
 * saveSettings() writes. Tests that reload read both from the live settings object and from the
 * one asStored() returns, or from the latter alone. Each test makes its own widgets and
 * TempSettings, so no state passes between them and their order does not matter.
 */
#include "uisupport.h"

#include "settings/scramble.h"
#include "ui/widgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using apptest::TempSettings;

// The grid cell a widget of the box sits in.
QPair<int, int> cellOf(QWidget* box, QWidget* widget)
{
    // The pair is (row, column), the reverse of addRadioButton(), whose last two arguments are
    // column, then row. A box without a grid layout, or a widget outside the grid, gives (-1, -1),
    // which matches no cell expected here.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    const int index = grid ? grid->indexOf(widget) : -1;
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column};
}

// Depth-like ids: -2 is the "keep the source's" value and must stay -2.
std::unique_ptr<RadioBox> depthBox()
{
    // The order of the additions matters: tests fetch buttons from findChildren() by position, so
    // 0 is Keep (-2), 1 is 8 bits and 2 is 16 bits. A button inserted between them would make
    // those tests act on the wrong one.
    auto box = std::make_unique<RadioBox>(QStringLiteral("Depth"), QStringLiteral("Output depth"));
    box->addRadioButton(QStringLiteral("Keep"), -2, QStringLiteral("keep the source's depth"), nullptr, 0, 0);
    box->addRadioButton(QStringLiteral("8 bits"), 8, QStringLiteral("8 bits per sample"), nullptr, 1, 0);
    box->addRadioButton(QStringLiteral("16 bits"), 16, QStringLiteral("16 bits per sample"), nullptr, 2, 0);
    return box;
}

// With no button checked, value() is -1. That is why no button may use -1 as its id: it could not
// be told from "nothing chosen".
TEST(RadioBox, AFreshBoxHasNoValueAndNoSummary)
{
    auto box = depthBox();
    EXPECT_EQ(box->value(), -1);
    EXPECT_EQ(box->summary(), QString());
    EXPECT_EQ(box->title(), QStringLiteral("Depth"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Output depth"));
}

// The stored id in each form a key can hold, read through the box.
struct LoadCase {
    // Ends up in the generated test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* name;
    // An invalid QVariant means that the key is not written at all.
    QVariant stored;
    // The result expected from loadSettings(): true only if the stored value is the id of one of
    // the box's buttons.
    bool found;
    int value;  // after loading over a box where 8 was checked
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure.
// Without it the struct would be shown as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class RadioBoxLoad : public testing::TestWithParam<LoadCase> {};

// Each case is loaded into a fresh box and into one with 8 checked. The pair separates "left
// alone" from "reset": after a failed load the first must still read -1 and the second 8.
TEST_P(RadioBoxLoad, ChecksTheStoredIdOrLeavesThePreviousChoice)
{
    const LoadCase& c = GetParam();
    TempSettings settings;
    // A neighbouring key holds 16, a valid id, so a load that read the wrong key would check a
    // button and be noticed.
    settings.get()->setValue(QStringLiteral("other"), 16);
    if (c.stored.isValid())
        settings.get()->setValue(QStringLiteral("png/outbps"), c.stored);
    auto stored = settings.asStored();

    for (QSettings* from : {settings.get(), stored.get()}) {
        auto box = depthBox();
        EXPECT_EQ(box->loadSettings(from, QStringLiteral("png/outbps")), c.found);
        EXPECT_EQ(box->value(), c.found ? c.value : -1) << "fresh box";

        auto chosen = depthBox();
        chosen->findChildren<QRadioButton*>().at(1)->setChecked(true);
        ASSERT_EQ(chosen->value(), 8);
        EXPECT_EQ(chosen->loadSettings(from, QStringLiteral("png/outbps")), c.found);
        EXPECT_EQ(chosen->value(), c.value);
    }
}

// The last three cases must fail and keep 8: 32 is no button's id, -1 is the "nothing checked"
// value, and an absent key must not pick a button. The text "16" has to load just like the number.
INSTANTIATE_TEST_SUITE_P(
    Stored, RadioBoxLoad,
    testing::Values(LoadCase{"keep_minus_2", -2, true, -2},
                    LoadCase{"sixteen", 16, true, 16},
                    LoadCase{"sixteen_as_text", QStringLiteral("16"), true, 16},
                    LoadCase{"no_such_id", 32, false, 8},
                    LoadCase{"minus_1", -1, false, 8},
                    LoadCase{"missing_reads_0", QVariant(), false, 8}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Saving with nothing checked writes -1, a value that loadSettings() refuses, so reloading it
// leaves the box's choice as it was.
TEST(RadioBox, SavesTheCheckedIdAsAnInt)
{
    TempSettings settings;
    auto box = depthBox();
    box->saveSettings(settings.get(), QStringLiteral("fresh"));
    EXPECT_EQ(settings.get()->value(QStringLiteral("fresh")), QVariant(-1));

    box->findChildren<QRadioButton*>().at(0)->click();
    box->saveSettings(settings.get(), QStringLiteral("png/outbps"));
    // The type is checked apart from the value because QVariant equality converts between numeric
    // types and would accept another one holding the same number.
    EXPECT_EQ(settings.get()->value(QStringLiteral("png/outbps")).typeId(), QMetaType::Int);
    auto stored = settings.asStored();
    auto reread = depthBox();
    ASSERT_TRUE(reread->loadSettings(stored.get(), QStringLiteral("png/outbps")));
    EXPECT_EQ(reread->value(), -2);
    EXPECT_EQ(reread->summary(), QStringLiteral("keep the source's depth"));
}

TEST(RadioBox, AClickChangesTheValueAndSaysSo)
{
    auto box = depthBox();
    QSignalSpy changed(box.get(), &RadioBox::valueChanged);
    QRadioButton* sixteen = box->findChildren<QRadioButton*>().at(2);
    sixteen->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box->value(), 16);
    EXPECT_EQ(box->summary(), QStringLiteral("16 bits per sample"));

    // Loading a setting is no click.
    TempSettings settings;
    settings.get()->setValue(QStringLiteral("k"), 8);
    ASSERT_TRUE(box->loadSettings(settings.get(), QStringLiteral("k")));
    // The value went from 16 to 8, yet the count stays at 1. Code that reacts to valueChanged
    // therefore has to refresh itself after loading settings.
    EXPECT_EQ(changed.count(), 1);
}

// Coordinates go in as column, row and are read back as row, column: "e" is added with 1, 4 and
// found at (4, 1). If either coordinate is -1 the other is ignored too. The grid has two columns
// once "b" is at (0, 1), so "c" wraps to (1, 0) and "d" follows at (1, 1).
TEST(RadioBox, PlacesButtonsInCellsOnlyWhenBothCoordinatesAreGiven)
{
    RadioBox box(QStringLiteral("Compression"), QString());
    QRadioButton* a = box.addRadioButton(QStringLiteral("a"), 0, QString(), nullptr, 0, 0);
    QRadioButton* b = box.addRadioButton(QStringLiteral("b"), 1, QString(), nullptr, 1, 0);
    QRadioButton* columnOnly = box.addRadioButton(QStringLiteral("c"), 2, QString(), nullptr, 2, -1);
    QRadioButton* rowOnly = box.addRadioButton(QStringLiteral("d"), 3, QString(), nullptr, -1, 3);
    QRadioButton* placed = box.addRadioButton(QStringLiteral("e"), 4, QString(), nullptr, 1, 4);

    EXPECT_EQ(cellOf(&box, a), qMakePair(0, 0));
    EXPECT_EQ(cellOf(&box, b), qMakePair(0, 1));
    // Appended: the next free cell after the last one used, not column 2.
    EXPECT_EQ(cellOf(&box, columnOnly), qMakePair(1, 0));
    EXPECT_EQ(cellOf(&box, rowOnly), qMakePair(1, 1));
    EXPECT_EQ(cellOf(&box, placed), qMakePair(4, 1));
    for (QRadioButton* button : {a, b, columnOnly, rowOnly, placed})
        EXPECT_EQ(button->parent(), &box);
}

// The check box is a child of the box but not a member of its button group. Were it in the group,
// clicking it would count as a choice and change value().
TEST(RadioBox, ACheckBoxInTheBoxIsNoChoice)
{
    auto box = depthBox();
    HintedCheckBox* check = box->addCheckBox(QStringLiteral("Dither"), QStringLiteral("dither"), nullptr);
    EXPECT_EQ(check->parent(), box.get());
    EXPECT_EQ(box->findChild<QButtonGroup*>()->buttons().size(), 3);
    check->click();
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(box->value(), -1);
}

TEST(RadioBox, EnablesButtonsByIdAndTheWholeBox)
{
    auto box = depthBox();
    QRadioButton* eight = box->findChildren<QRadioButton*>().at(1);
    EXPECT_TRUE(box->setButtonEnabled(8, false));
    EXPECT_FALSE(eight->isEnabled());
    EXPECT_TRUE(box->setButtonEnabled(8, true));
    EXPECT_TRUE(eight->isEnabled());
    // An id without a button is reported by false, and so is -1, which stands for no choice.
    EXPECT_FALSE(box->setButtonEnabled(32, false));
    EXPECT_FALSE(box->setButtonEnabled(-1, false));

    // Disabling the box disables its children through Qt's inheritance. "8 bits" comes back with
    // the box only because it was enabled by itself before; a button disabled explicitly would
    // stay disabled.
    box->setActive(false);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(eight->isEnabled());
    box->setActive(true);
    EXPECT_TRUE(eight->isEnabled());
}

TEST(HintedCheckBox, SummaryIsItsTooltipAndItsParentTheReceiver)
{
    QWidget receiver;
    HintedCheckBox check(QStringLiteral("Linearize"), QStringLiteral("linearized PDF"), &receiver);
    EXPECT_EQ(check.text(), QStringLiteral("Linearize"));
    EXPECT_EQ(check.summary(), QStringLiteral("linearized PDF"));
    EXPECT_EQ(check.parent(), &receiver);
    // A parent deletes its children, but this check box lives on the stack. Detaching it keeps its
    // lifetime independent of the receiver's.
    check.setParent(nullptr);

    HintedCheckBox alone(QStringLiteral("x"), QStringLiteral("y"), nullptr);
    alone.click();
    EXPECT_TRUE(alone.isChecked());
}

TEST(HelpBox, ChoicesFollowTheExplanation)
{
    QPixmap picture(90, 60);
    picture.fill(Qt::red);
    HelpBox box(picture, QStringLiteral("Output"));
    box.setText(QStringLiteral("<p>Choose the profile.</p>"), QStringLiteral("about the output"));
    box.setChoices(QStringLiteral("sRGB, perceptual"));

    const QList<QLabel*> labels = box.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // The labels are told apart by their pixmap, so the test does not depend on the order in which
    // the box creates them.
    QLabel* pictureLabel = labels.at(0)->pixmap().isNull() ? labels.at(1) : labels.at(0);
    QLabel* text = pictureLabel == labels.at(0) ? labels.at(1) : labels.at(0);
    EXPECT_EQ(text->text(),
              QStringLiteral("<p>Choose the profile.</p><p>Your choices: sRGB, perceptual</p>"));
    EXPECT_TRUE(text->wordWrap());
    EXPECT_EQ(text->toolTip(), QStringLiteral("about the output"));
    EXPECT_EQ(pictureLabel->minimumWidth(), 110);
    EXPECT_EQ(pictureLabel->maximumWidth(), 110);
    auto* row = qobject_cast<QHBoxLayout*>(box.layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(pictureLabel), 0);
    EXPECT_EQ(row->indexOf(text), 1);

    // A later summary replaces the choices line, not the explanation.
    box.setChoices(QStringLiteral("Lab"));
    EXPECT_EQ(text->text(), QStringLiteral("<p>Choose the profile.</p><p>Your choices: Lab</p>"));
}

TEST(HelpBox, TheTextOnlyFormHasNoPicture)
{
    HelpBox box(QStringLiteral("Adjustment"));
    EXPECT_EQ(box.title(), QStringLiteral("Adjustment"));
    EXPECT_EQ(box.findChildren<QLabel*>().size(), 1);
}

TEST(PasswordBox, ShowsThePasswordOnlyWhileEdited)
{
    PasswordBox box(QStringLiteral("Protected PDF"), QStringLiteral("password of protected files"));
    auto* label = box.findChild<QLabel*>();
    auto* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Password:"));
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::PasswordEchoOnEdit);
    EXPECT_EQ(box.toolTip(), QStringLiteral("password of protected files"));
}

// The expected text is built in steps: UTF-8 bytes, scramble(), then Base64. The samples cover an
// empty password, plain ASCII, and umlauts with a character outside the 16-bit range, which must
// all survive the way back.
TEST(PasswordBox, StoresTheScrambledPasswordAsBase64Text)
{
    const QString passwords[] = {QString(), QStringLiteral("s3cret"),
                                 QStringLiteral("pässwörd mit Leerzeichen \U0001F511")};
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        TempSettings settings;
        PasswordBox box(QStringLiteral("PDF"), QString());
        box.findChild<QLineEdit*>()->setText(password);
        box.saveSettings(settings.get(), QStringLiteral("pdf/password"));

        const QVariant written = settings.get()->value(QStringLiteral("pdf/password"));
        EXPECT_EQ(written.typeId(), QMetaType::QString);
        const QByteArray expected = scramble(password.toUtf8(), QString()).toBase64();
        EXPECT_EQ(written.toString().toLatin1(), expected);
        // The empty password is left out because every string contains the empty string.
        if (!password.isEmpty()) {
            EXPECT_FALSE(written.toString().contains(password));
        }

        auto stored = settings.asStored();
        PasswordBox reread(QStringLiteral("PDF"), QString());
        // The old text shows that loading overwrites the field; otherwise the empty password would
        // pass even if nothing were loaded.
        reread.findChild<QLineEdit*>()->setText(QStringLiteral("old"));
        EXPECT_TRUE(reread.loadSettings(stored.get(), QStringLiteral("pdf/password")));
        EXPECT_EQ(reread.findChild<QLineEdit*>()->text(), password);
    }
}

// Unlike RadioBox, which keeps its choice and returns false, a missing key here returns true and
// clears the field.
TEST(PasswordBox, AMissingKeyReadsAsAnEmptyPassword)
{
    TempSettings settings;
    PasswordBox box(QStringLiteral("PDF"), QString());
    box.findChild<QLineEdit*>()->setText(QStringLiteral("old"));
    EXPECT_TRUE(box.loadSettings(settings.get(), QStringLiteral("pdf/password")));
    EXPECT_EQ(box.findChild<QLineEdit*>()->text(), QString());
}

// loadCheckBox() returns the state it has set, not whether the key was found: a missing key and a
// stored false both give false. A stored 2 counts as checked.
TEST(CheckBoxSettings, ReadEveryStoredFormAndWriteABool)
{
    const struct {
        const char* name;
        QVariant stored;
        bool checked;
    } cases[] = {
        {"bool_true", true, true},        {"bool_false", false, false}, {"int_1", 1, true},
        {"int_0", 0, false},              {"int_2", 2, true},           {"text_true", QStringLiteral("true"), true},
        {"text_false", QStringLiteral("false"), false}, {"missing", QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings settings;
        // Another key holds true, so reading the wrong one would show up in the cases that expect
        // false.
        settings.get()->setValue(QStringLiteral("pdf/purge"), true);
        if (c.stored.isValid())
            settings.get()->setValue(QStringLiteral("pdf/linearize"), c.stored);
        auto stored = settings.asStored();
        for (QSettings* from : {settings.get(), stored.get()}) {
            QCheckBox box;
            // Starting from the opposite state makes sure that loading really sets the box in each
            // case.
            box.setChecked(!c.checked);
            EXPECT_EQ(loadCheckBox(&box, from, QStringLiteral("pdf/linearize")), c.checked);
            EXPECT_EQ(box.isChecked(), c.checked);
        }
    }

    TempSettings settings;
    QCheckBox box;
    box.setChecked(true);
    saveCheckBox(&box, settings.get(), QStringLiteral("pdf/purge"));
    EXPECT_EQ(settings.get()->value(QStringLiteral("pdf/purge")), QVariant(true));
    box.setChecked(false);
    saveCheckBox(&box, settings.get(), QStringLiteral("pdf/purge"));
    EXPECT_EQ(settings.get()->value(QStringLiteral("pdf/purge")), QVariant(false));
    auto stored = settings.asStored();
    QCheckBox reread;
    reread.setChecked(true);
    EXPECT_FALSE(loadCheckBox(&reread, stored.get(), QStringLiteral("pdf/purge")));
}

// Qt style sheets select widgets by the class name in the meta-object. Without a Q_OBJECT macro of
// its own, a button would report its base class's name and a rule for OkButton or CancelButton
// would not match.
TEST(DialogButtons, AreClassesOfTheirOwnForTheStyleSheet)
{
    OkButton ok(QStringLiteral("OK"));
    CancelButton cancel(QStringLiteral("Cancel"));
    EXPECT_STREQ(ok.metaObject()->className(), "OkButton");
    EXPECT_STREQ(cancel.metaObject()->className(), "CancelButton");
    EXPECT_EQ(ok.text(), QStringLiteral("OK"));
}

}  // namespace
