/*
 * Tests the program's dialogs against a fake host whose settings store supplies the value that
 * decides whether a dialog stays on top. Most tests build a host, write "gui/topmost" if it
 * matters, and then construct the dialog, since the constructor already applies the setting. A
 * later change is applied by calling setTopMostState(). ProbeDialog opens up the protected side of
 * PalavexDialog and logs its virtual calls in order, so the tests can compare whole call
 * sequences. The message box is run through a real exec(), answered by a callback set up
 * beforehand.
 */
#include "uisupport.h"

#include "ui/dialogs.h"
#include "ui/widgets.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using uitest::FakeHost;

// A dialog as the program's windows derive it: records the protocol's calls
// and overrides the hint slot.
class ProbeDialog : public PalavexDialog {
    Q_OBJECT

public:
    // With the default argument the dialog gets both help pane and splitter; with true, both
    // accessors below return null.
    ProbeDialog(AppHost* app, bool noHelpPane = false) : PalavexDialog(app, noHelpPane) {}
    QTextBrowser* pane() const { return helpPane; }
    QSplitter* paneSplitter() const { return splitter; }
    // Holds the calls in order of arrival. Tests compare the complete list, so an extra call fails
    // as surely as a lost one.
    QStringList calls;
    using PalavexDialog::Cancel;
    using PalavexDialog::Ok;

protected slots:
    void hint() override { calls << QStringLiteral("hint"); }

protected:
    // A virtual call made from the base constructor would not reach this override, so the list
    // shows only calls made after construction.
    void loadSettings() override { calls << QStringLiteral("load"); }
    void saveSettings() override { calls << QStringLiteral("save"); }
    void done(int result) override
    {
        calls << QStringLiteral("done %1").arg(result);
        // The base has to run as well: it sets result(), which the Ok and Cancel test reads after
        // checking the list.
        PalavexDialog::done(result);
    }
};

// Counts the hide and show events a widget gets.
class VisibilityCounter : public QObject {
public:
    int hides = 0;
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        else if (event->type() == QEvent::Show)
            ++shows;
        // False passes the event on to the widget, so counting does not change how it behaves.
        return false;
    }
};

bool staysOnTop(const QWidget& widget)
{
    return widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// "gui/topmost" as the factory reset writes it (an int), as the preferences
// page writes it (a bool), and as another process reads either (text).
struct TopMostCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    QVariant stored;
    // True makes the dialogs read through store().asStored(), where the value arrives as text;
    // false hands them the live settings with the type as written.
    bool asStored;
    bool onTop;
};

// Must stay in the namespace of TopMostCase, because gtest finds it by argument-dependent lookup.
void PrintTo(const TopMostCase& c, std::ostream* out)
{
    *out << c.name;
}

class StayOnTop : public testing::TestWithParam<TopMostCase> {};

TEST_P(StayOnTop, EveryDialogFollowsTheSettingWhateverItsCallerAsked)
{
    const TopMostCase& c = GetParam();
    FakeHost host;
    host.settings()->setValue(QStringLiteral("gui/topmost"), c.stored);
    // Declared ahead of the host and the dialogs that use it, so it is destroyed after them.
    std::unique_ptr<QSettings> stored;
    if (c.asStored)
        stored = host.store().asStored();
    uitest::SettingsHost storedHost(c.asStored ? stored.get() : host.settings());

    DecoratedDialog plain(&storedHost);
    // The caller's own flag must lose: with the setting at 0 this dialog has to end up without the
    // hint it asked for.
    DecoratedDialog askedOnTop(&storedHost, nullptr, Qt::WindowStaysOnTopHint);
    DecoratedMessageBox box(QStringLiteral("<p>x</p>"), &storedHost);
    ProbeDialog withPane(&storedHost);
    EXPECT_EQ(staysOnTop(plain), c.onTop);
    EXPECT_EQ(staysOnTop(askedOnTop), c.onTop);
    EXPECT_EQ(staysOnTop(box), c.onTop);
    EXPECT_EQ(staysOnTop(withPane), c.onTop);
}

// The text cases matter because "0" is a non-empty string that still has to read as off:
// stored_int_0 writes the int 0, reads it back as text and expects no hint.
INSTANTIATE_TEST_SUITE_P(
    Settings, StayOnTop,
    testing::Values(TopMostCase{"factory_int_0", 0, false, false},
                    TopMostCase{"int_1", 1, false, true},
                    TopMostCase{"bool_false", false, false, false},
                    TopMostCase{"bool_true", true, false, true},
                    TopMostCase{"stored_int_0", 0, true, false},
                    TopMostCase{"stored_bool_true", true, true, true},
                    TopMostCase{"missing", QVariant(), false, false}),
    [](const testing::TestParamInfo<TopMostCase>& info) { return std::string(info.param.name); });

TEST(DecoratedDialog, CarriesTheProgramsTitleAndIcon)
{
    FakeHost host;
    DecoratedDialog dialog(&host);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Varnelo color palavex RGB"));
    const QIcon icon = dialog.windowIcon();
    ASSERT_FALSE(icon.isNull());
    // QIcon does not scale a pixmap up, so a full 64 by 64 result shows that the icon's source is
    // at least that large.
    EXPECT_EQ(icon.pixmap(64, 64).size(), QSize(64, 64));
    // The picture the icon comes from is the rendered drawing.
    EXPECT_EQ(QPixmap(QStringLiteral(":/icon/palavex64rgb.png")).size(), QSize(64, 64));
}

TEST(DecoratedDialog, MatchingFlagsLeaveAVisibleDialogAlone)
{
    for (const bool topMost : {false, true}) {
        SCOPED_TRACE(topMost);
        FakeHost host;
        host.settings()->setValue(QStringLiteral("gui/topmost"), topMost);
        DecoratedDialog dialog(&host);
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
        VisibilityCounter counter;
        // Installed after show(), so the first Show event is not counted and both counters start
        // from a dialog at rest.
        dialog.installEventFilter(&counter);
        const Qt::WindowFlags before = dialog.windowFlags();

        // Changing a widget's window flags makes Qt hide it. Zero hides and shows therefore mean
        // that the flags were left alone, not set again to the same value.
        dialog.setTopMostState();

        EXPECT_EQ(counter.hides, 0);
        EXPECT_EQ(counter.shows, 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowFlags(), before);
        dialog.removeEventFilter(&counter);
    }
}

TEST(DecoratedDialog, AChangedSettingShowsAVisibleDialogAgainAndKeepsAHiddenOneHidden)
{
    FakeHost host;
    host.settings()->setValue(QStringLiteral("gui/topmost"), 0);
    DecoratedDialog shown(&host);
    DecoratedDialog hidden(&host);
    shown.show();
    ASSERT_FALSE(staysOnTop(shown));

    host.settings()->setValue(QStringLiteral("gui/topmost"), true);
    shown.setTopMostState();
    // Both dialogs get new flags, but only the one that was visible may be shown again afterwards.
    hidden.setTopMostState();
    EXPECT_TRUE(staysOnTop(shown));
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(staysOnTop(hidden));
    EXPECT_FALSE(hidden.isVisible());

    host.settings()->setValue(QStringLiteral("gui/topmost"), false);
    shown.setTopMostState();
    EXPECT_FALSE(staysOnTop(shown));
    EXPECT_TRUE(shown.isVisible());
}

TEST(DecoratedMessageBox, ShowsTheWarningBesideTheHtml)
{
    FakeHost host;
    const QString html = QStringLiteral("<h3>Varnelo color palavex restart needed.</h3><p><b>Sure?</b></p>");
    DecoratedMessageBox box(html, &host);
    EXPECT_EQ(box.size(), QSize(400, 200));
    EXPECT_FALSE(box.isSizeGripEnabled());
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));

    QLabel* picture = nullptr;
    QLabel* text = nullptr;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        // The label that carries a pixmap is the picture and the other one is the text; the two
        // null checks below catch a box that lacks either.
        if (!label->pixmap().isNull())
            picture = label;
        else
            text = label;
    }
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(picture->margin(), 12);
    EXPECT_EQ(picture->pixmap().size(), QPixmap(QStringLiteral(":/buttons/warn.png")).size());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/buttons/warn.png")).isNull());
    EXPECT_EQ(text->text(), html);
    // The format is set outright, so the HTML does not depend on Qt guessing it from the text.
    EXPECT_EQ(text->textFormat(), Qt::RichText);
}

// exec() ends with 1 for OK and 0 for Cancel or closing the box.
TEST(DecoratedMessageBox, ExecReturnsOneOnlyForOk)
{
    const struct {
        const char* name;
        std::function<void(QWidget*)> answer;
        int result;
    } cases[] = {
        {"ok",
         [](QWidget* modal) {
             modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
         },
         1},
        {"cancel",
         [](QWidget* modal) {
             modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
         },
         0},
        {"close", [](QWidget* modal) { modal->close(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        DecoratedMessageBox box(QStringLiteral("<p>Sure?</p>"), &host);
        QWidget* answered = nullptr;
        // Has to be arranged before exec(), which blocks until the box is closed. The captured
        // locals outlive the callback because exec() returns within the same pass of the loop.
        uitest::answerModal([&](QWidget* modal) {
            answered = modal;
            c.answer(modal);
        });
        EXPECT_EQ(box.exec(), c.result);
        // Fails if the callback never ran (still null) or was given a window other than the box.
        EXPECT_EQ(answered, &box);
    }
}

TEST(PalavexDialog, HelpPaneSitsInAVerticalSplitterWithItsTip)
{
    FakeHost host;
    ProbeDialog dialog(&host);
    ASSERT_NE(dialog.paneSplitter(), nullptr);
    ASSERT_NE(dialog.pane(), nullptr);
    EXPECT_EQ(dialog.paneSplitter()->orientation(), Qt::Vertical);
    EXPECT_EQ(dialog.paneSplitter()->parent(), &dialog);
    // Index 0 of a vertical splitter is the top place, so the help sits above whatever is added
    // later.
    EXPECT_EQ(dialog.paneSplitter()->indexOf(dialog.pane()), 0);
    EXPECT_EQ(dialog.pane()->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(dialog.pane()->toolTip(),
              QStringLiteral("<b>Tip area</b>: see some clues here. When you have already mastered "
                             "the program, you can resize or hide this help by moving the mid "
                             "splitter."));

    ProbeDialog bare(&host, true);
    EXPECT_EQ(bare.pane(), nullptr);
    EXPECT_EQ(bare.paneSplitter(), nullptr);
    // Passes by not crashing: without a pane the call must do nothing.
    bare.showHints(QStringLiteral("<li>nothing to show it in</li>"));
}

TEST(PalavexDialog, ShowHintsPutsTheItemsUnderTheHeading)
{
    const QString items = QStringLiteral("<li>Place the cursor over anything to get help on it.</li>"
                                         "<li>Click options to set your preferences.</li>");
    EXPECT_EQ(PalavexDialog::hintsHtml(items),
              QStringLiteral("<html><body><h3><u>Hints</u></h3><ul>") + items +
                  QStringLiteral("</ul></body></html>"));

    FakeHost host;
    ProbeDialog dialog(&host);
    dialog.showHints(items);
    // The pane holds a parsed document, not the HTML it was given, so the expected text goes
    // through the same Qt parser before the two are compared.
    QTextDocument expected;
    expected.setHtml(PalavexDialog::hintsHtml(items));
    EXPECT_EQ(dialog.pane()->toPlainText(), expected.toPlainText());
    EXPECT_TRUE(dialog.pane()->toPlainText().startsWith(QStringLiteral("Hints")));
}

TEST(PalavexDialog, OkSavesThenAcceptsAndCancelRejectsWithoutSaving)
{
    FakeHost host;
    ProbeDialog ok(&host);
    ok.Ok();
    // Saving comes before done(), so the settings are stored by the time the dialog ends with 1.
    EXPECT_EQ(ok.calls, QStringList({QStringLiteral("save"), QStringLiteral("done 1")}));
    EXPECT_EQ(ok.result(), QDialog::Accepted);

    ProbeDialog cancel(&host);
    cancel.Cancel();
    EXPECT_EQ(cancel.calls, QStringList({QStringLiteral("done 0")}));
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
}

// Buttons and check boxes reach the dialog's hint slot by its name; the
// override is the one called.
TEST(PalavexDialog, ClicksReachTheOverriddenHintSlot)
{
    FakeHost host;
    ProbeDialog dialog(&host);
    auto* check = new HintedCheckBox(QStringLiteral("Strip"), QStringLiteral("Strip metadata"), &dialog);
    auto* radios = new RadioBox(QStringLiteral("Depth"), QString(), &dialog);
    QRadioButton* radio = radios->addRadioButton(QStringLiteral("8"), 8, QString(), &dialog, 0, 0);
    HintedCheckBox* boxed = radios->addCheckBox(QStringLiteral("Also"), QString(), &dialog);

    check->click();
    radio->click();
    boxed->click();
    // Three clicks on three kinds of control give exactly three entries, so no click is lost or
    // reported twice.
    EXPECT_EQ(dialog.calls, QStringList(3, QStringLiteral("hint")));
}

}  // namespace

#include "dialogs_test.moc"
