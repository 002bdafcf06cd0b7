// The job list's rows painted into an image: the colours of each status,
// the swap of text and background on a selected row, the progress bar of a
// running row, nothing for a blank row or a row without a job. Fonts are not
// guaranteed offscreen: the tests look at colours and regions, never at
// text metrics.
#include "uisupport.h"

#include "convert/hold.h"
#include "convert/jobmodel.h"
#include "ui/jobdelegate.h"
#include "ui/joblistview.h"

#include <QFileSystemWatcher>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 22;
// What the row's own painting never uses: left where nothing was drawn.
const QColor kUnpainted(255, 0, 255);
// The text of a row of icon and text starts here (16 px icon, 3 px gap).
const QRect kTextArea(19, 0, kWidth - 19, kHeight);
const QRect kIconArea(0, 0, 16, kHeight);

const QColor kDarkBlue(Qt::darkBlue);
const QColor kGray(Qt::gray);

// The pixels of a region whose colour lies between background and pen
// (anti-aliased text), at least 60 % of the way to the pen.
struct Ink {
    int inked = 0;  // near the pen
    int stray = 0;  // neither background nor on the way to the pen
};

Ink inkIn(const QImage& image, const QRect& region, const QColor& pen, const QColor& background)
{
    Ink ink;
    const int dr = pen.red() - background.red();
    const int dg = pen.green() - background.green();
    const int db = pen.blue() - background.blue();
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red() - background.red();
            const int g = c.green() - background.green();
            const int b = c.blue() - background.blue();
            if (std::abs(r) + std::abs(g) + std::abs(b) <= 6)
                continue;
            // The share of the pen along its largest channel difference.
            double a = 0;
            if (std::abs(dr) >= std::abs(dg) && std::abs(dr) >= std::abs(db))
                a = double(r) / dr;
            else if (std::abs(dg) >= std::abs(db))
                a = double(g) / dg;
            else
                a = double(b) / db;
            const bool onTheWay = std::abs(r - a * dr) <= 24 && std::abs(g - a * dg) <= 24 &&
                                  std::abs(b - a * db) <= 24 && a > 0 && a <= 1.05;
            if (!onTheWay)
                ++ink.stray;
            else if (a >= 0.6)
                ++ink.inked;
        }
    }
    return ink;
}

int pixelsOf(const QImage& image, const QRect& region, const QColor& colour)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

class JobDelegate : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<ContextedListView>(nullptr, &watcher, nullptr);
        view->resize(kWidth, 300);
        model = view->jobModel();
        delegate = qobject_cast<TransformJobDelegate*>(view->itemDelegate());
        ASSERT_NE(delegate, nullptr);
    }
    void TearDown() override { setQueueOnHold(false); }

    QImage paintRow(const QModelIndex& index, bool selected) const
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(kUnpainted);
        QStyleOptionViewItem option;
        option.initFrom(view.get());
        option.rect = QRect(0, 0, kWidth, kHeight);
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        QPainter painter(&image);
        delegate->paint(&painter, option, index);
        return image;
    }
    QImage paintRow(int row, bool selected = false) const { return paintRow(model->index(row), selected); }
    int addJob(const QString& source)
    {
        model->addJob(source, QStringLiteral("/out/x.png"), false);
        return model->rowCount() - 1;
    }
    TransformJobState* job(int row) const { return model->index(row).data().value<TransformJobState*>(); }

    QFileSystemWatcher watcher;
    std::unique_ptr<ContextedListView> view;
    TransformJobStateModel* model = nullptr;
    TransformJobDelegate* delegate = nullptr;
};

// The pictures the rows and tooltips name are in the catalogue, drawn at
// the size of a line.
TEST(JobListPictures, AreInTheCatalogue)
{
    QStringList names = {QStringLiteral(":/hold.png"), QStringLiteral(":/ok.png"), QStringLiteral(":/fail.png"),
                         QStringLiteral(":/buttons/folder.png")};
    for (int frame = 0; frame < 8; ++frame)
        names.append(QStringLiteral(":/wait/wait%1.png").arg(frame));
    for (const QString& name : names) {
        const QImage picture(name);
        EXPECT_EQ(picture.size(), QSize(16, 16)) << name.toStdString();
    }
    for (const char* name : {":/mini_icc2.png", ":/mini_icc4.png", ":/mini_smart.png"})
        EXPECT_FALSE(QImage(QString::fromLatin1(name)).isNull()) << name;
    // The frames differ: the animation moves.
    EXPECT_NE(QImage(QStringLiteral(":/wait/wait0.png")), QImage(QStringLiteral(":/wait/wait1.png")));
}

// Each status in its colour: the text in the status colour on white, or
// white on the status colour when the row is selected.
TEST_F(JobDelegate, StatusColours)
{
    const int queued = addJob(QStringLiteral("/in/queued.png"));
    const int done = addJob(QStringLiteral("/in/done.png"));
    const int failed = addJob(QStringLiteral("/in/failed.png"));
    const int cancelled = addJob(QStringLiteral("/in/cancelled.png"));
    job(done)->markDone();
    job(failed)->markFailed(JobError::FileCorrupted, QString());
    job(cancelled)->markCancelled();
    watcher.addPath(QDir::tempPath());
    view->refreshHotFolderRows();  // on top: the rows above move down by one
    const int hot = 0;
    const struct {
        const char* name;
        int row;
        QColor colour;
    } cases[] = {
        {"hot folder", hot, kDarkBlue},    {"queued", queued + 1, Qt::black},
        {"done", done + 1, Qt::black},     {"failed", failed + 1, Qt::red},
        {"cancelled", cancelled + 1, Qt::red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage plain = paintRow(c.row);
        // The whole row is painted: no pixel is left as it was.
        EXPECT_EQ(pixelsOf(plain, plain.rect(), kUnpainted), 0);
        EXPECT_EQ(plain.pixelColor(kWidth - 1, kHeight / 2), QColor(Qt::white));
        const Ink text = inkIn(plain, kTextArea, c.colour, Qt::white);
        EXPECT_GT(text.inked, 20);
        EXPECT_EQ(text.stray, 0);

        const QImage selected = paintRow(c.row, true);
        EXPECT_EQ(selected.pixelColor(kWidth - 1, kHeight / 2), c.colour);
        const Ink white = inkIn(selected, kTextArea, Qt::white, c.colour);
        EXPECT_GT(white.inked, 20);
        EXPECT_EQ(white.stray, 0);
    }
}

// A failed row shows its message, " : " and the path in red: longer than
// the path alone, and red all along.
TEST_F(JobDelegate, FailedRowShowsItsMessageInRed)
{
    const int plain = addJob(QStringLiteral("/in/a.png"));
    const int failed = addJob(QStringLiteral("/in/a.png"));
    job(failed)->markFailed(JobError::FileCorrupted, QString());
    auto extent = [](const QImage& image) {
        int right = 0;
        for (int x = kTextArea.left(); x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    right = x;
        return right;
    };
    const QImage red = paintRow(failed);
    EXPECT_GT(extent(red), extent(paintRow(plain)) + 50);
    EXPECT_GT(inkIn(red, kTextArea, Qt::red, Qt::white).inked, 100);
    EXPECT_EQ(inkIn(red, kTextArea, Qt::red, Qt::white).stray, 0);
}

// A finished batch turns grey; its archived failed rows stay red.
TEST_F(JobDelegate, ArchivedDoneRowsAreGrey)
{
    const int done = addJob(QStringLiteral("/in/done.png"));
    const int failed = addJob(QStringLiteral("/in/failed.png"));
    job(done)->markDone();
    job(failed)->markFailed(JobError::FileCorrupted, QString());
    model->computeProgress();
    ASSERT_TRUE(job(done)->archived());
    const Ink grey = inkIn(paintRow(done), kTextArea, kGray, Qt::white);
    EXPECT_GT(grey.inked, 20);
    EXPECT_EQ(grey.stray, 0);  // no black
    EXPECT_GT(inkIn(paintRow(failed), kTextArea, Qt::red, Qt::white).inked, 20);
}

// A running row: the wait frame, then a progress bar in the 200 px after it
// whose filled part grows with the job's progress, then the path. On hold
// it is drawn as a queued row.
TEST_F(JobDelegate, RunningRowShowsItsProgress)
{
    const int row = addJob(QString());  // no path: the bar's region holds the bar alone
    const QRect barRegion(16 + 4, 2, 200 - 8, kHeight - 4);
    const QImage queued = paintRow(row);
    EXPECT_EQ(pixelsOf(queued, barRegion, Qt::white), barRegion.width() * barRegion.height());

    job(row)->setProgress(10);
    const QImage little = paintRow(row);
    job(row)->setProgress(90);
    const QImage much = paintRow(row);
    EXPECT_LT(pixelsOf(little, barRegion, Qt::white), barRegion.width() * barRegion.height());
    // Along the bar's middle line the filled part grows from a tenth to
    // nine tenths: some 80 % of the columns change, all inside the bar.
    int changed = 0;
    for (int x = 0; x < kWidth; ++x) {
        if (little.pixelColor(x, kHeight / 2) == much.pixelColor(x, kHeight / 2))
            continue;
        EXPECT_TRUE(barRegion.contains(x, kHeight / 2) || kIconArea.contains(x, kHeight / 2)) << x;
        changed += barRegion.contains(x, kHeight / 2);
    }
    EXPECT_GT(changed, barRegion.width() * 6 / 10);
    EXPECT_LT(changed, barRegion.width() * 9 / 10);
    // The wait frame is not the hold icon.
    EXPECT_NE(much.copy(kIconArea), queued.copy(kIconArea));

    setQueueOnHold(true);
    EXPECT_EQ(paintRow(row), queued);
}

// The wait frame is the process-wide phase plus the job's own.
TEST_F(JobDelegate, WaitFrameFollowsThePhase)
{
    const int row = addJob(QString());
    job(row)->setProgress(50);
    QList<QImage> frames;
    for (int tick = 0; tick < 8; ++tick) {
        frames.append(paintRow(row).copy(kIconArea));
        TransformJobDelegate::advanceAnimation();
    }
    EXPECT_EQ(paintRow(row).copy(kIconArea), frames.first());  // eight ticks: round
    for (int i = 1; i < 8; ++i)
        EXPECT_NE(frames.at(i), frames.at(i - 1)) << i;
    // Another phase of its own shows another frame at the same tick.
    const int before = job(row)->animationPhase();
    job(row)->setAnimationPhase(before + 1);
    EXPECT_EQ(paintRow(row).copy(kIconArea), frames.at(1));
}

// Nothing is drawn for a blank row, nor for a row that holds no job.
TEST_F(JobDelegate, BlankAndJoblessRowsPaintNothing)
{
    ASSERT_TRUE(model->insertRows(0, 1));
    const QImage blank = paintRow(0, true);
    EXPECT_EQ(pixelsOf(blank, blank.rect(), kUnpainted), kWidth * kHeight);

    QStringListModel strings({QStringLiteral("not a job")});
    const QImage jobless = paintRow(strings.index(0), true);
    EXPECT_EQ(pixelsOf(jobless, jobless.rect(), kUnpainted), kWidth * kHeight);
    const QImage invalid = paintRow(QModelIndex(), false);
    EXPECT_EQ(pixelsOf(invalid, invalid.rect(), kUnpainted), kWidth * kHeight);
}

// The whole list repaints from the view without a file access or a crash,
// the running rows animating (the ticker's own repaint).
TEST_F(JobDelegate, ListPaintsEveryStatus)
{
    for (int i = 0; i < 6; ++i)
        addJob(QStringLiteral("/in/%1.png").arg(i));
    job(1)->setProgress(20);
    job(2)->markDone();
    job(3)->markFailed(JobError::CannotOpenFile, QString());
    job(4)->markCancelled();
    ASSERT_TRUE(model->insertRows(5, 1));
    QPixmap page(view->size());
    view->doItemsLayout();
    view->ticker();
    view->render(&page);
    const QImage image = page.toImage();
    EXPECT_GT(inkIn(image, image.rect(), Qt::red, Qt::white).inked, 20);
}

}  // namespace
