/*
 * Draws the rows of the job list and tells the view how large they are. A paint takes the job
 * pointer from the index and turns the job's status into a colour, a picture and a text. It hands
 * these to paintIconAndText or, for a running job, draws the picture, a progress bar and the text
 * itself. The wait picture follows one frame counter shared by the whole process; advanceAnimation
 * moves it on, but the change shows only once the view is repainted.
 */
#include "ui/jobdelegate.h"

#include "convert/hold.h"
#include "convert/job.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <atomic>

namespace {

// The ticker and the painting both run on the GUI thread; the atomic only
// keeps a stray reader on another thread well defined.
std::atomic<int> phase{0};

constexpr int kBarWidth = 200;
constexpr int kTextGap = 3;

}  // namespace

TransformJobDelegate::TransformJobDelegate(QListView* view)
    : QStyledItemDelegate(view),
      view(view),
      hold(QStringLiteral(":/hold.png")),
      ok(QStringLiteral(":/ok.png")),
      fail(QStringLiteral(":/fail.png")),
      folder(QStringLiteral(":/buttons/folder.png"))
{
    // The pictures are wait0.png to wait7.png. Their number must agree with the % 8 in
    // advanceAnimation and the & 7 in paint, which index this array unchecked.
    for (int i = 0; i < int(wait.size()); ++i)
        wait[size_t(i)] = QPixmap(QStringLiteral(":/wait/wait%1.png").arg(i));
}

int TransformJobDelegate::animationPhase()
{
    return phase.load(std::memory_order_relaxed);
}

void TransformJobDelegate::advanceAnimation()
{
    // The load and the store are two separate steps, so a second writer could lose a frame. Frame
    // 7 is followed by (7 + 1) % 8 = 0.
    phase.store((phase.load(std::memory_order_relaxed) + 1) % 8, std::memory_order_relaxed);
}

void TransformJobDelegate::paintIconAndText(QPainter* painter, const QRect& rect, const QPixmap& pixmap,
                                            const QString& text, const QColor& colour) const
{
    QStyle* style = view ? view->style() : QApplication::style();
    const QRect pixmapRect = style->itemPixmapRect(rect, Qt::AlignLeft | Qt::AlignVCenter, pixmap);
    painter->drawPixmap(pixmapRect, pixmap);
    QRect textRect = rect;
    // QRect::right() is the last column inside the rectangle, hence the + 1: a 16 px picture at x
    // = 0 has right() = 15, and its text starts at 15 + 1 + 3 = 19.
    textRect.setLeft(pixmapRect.right() + 1 + kTextGap);
    // The pen is not put back here; paint calls this between save and restore.
    painter->setPen(colour);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TransformJobDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A row without a job (one the model no longer has) paints nothing.
    const TransformJobState* job = index.data().value<TransformJobState*>();
    if (!job)
        return;
    // Read once, so that colour, picture and text all follow the same status even if it changes
    // during the painting.
    const JobStatus status = job->status();
    if (status == JobStatus::Blank)
        return;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QString path = QDir::fromNativeSeparators(job->source());
    QColor colour = Qt::black;
    const QPixmap* pixmap = &hold;
    QString text = path;
    bool running = false;
    switch (status) {
    case JobStatus::HotFolder:
        colour = Qt::darkBlue;
        pixmap = &folder;
        break;
    case JobStatus::Queued:
        break;
    case JobStatus::Running:
        // While the queue is on hold, a running job keeps the hold picture and gets no progress
        // bar.
        if (!queueOnHold.load()) {
            running = true;
            // The mask wraps the sum into the array: frame 6 with a job phase of 3 gives 9 & 7 =
            // 1.
            pixmap = &wait[size_t((animationPhase() + job->animationPhase()) & 7)];
        }
        break;
    case JobStatus::Done:
        colour = job->archived() ? Qt::gray : Qt::black;
        pixmap = &ok;
        break;
    case JobStatus::Cancelled:
    case JobStatus::Failed:
        colour = Qt::red;
        pixmap = &fail;
        text = job->message() + QStringLiteral(" : ") + path;
        break;
    case JobStatus::Blank:
        break;
    }

    // Selected rows are drawn in white on the status colour.
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    // A selected failed job is thus white on red, and a selected queued one white on black.
    const QColor pen = selected ? QColor(Qt::white) : colour;
    painter->fillRect(opt.rect, selected ? colour : QColor(Qt::white));

    if (!running) {
        paintIconAndText(painter, opt.rect, *pixmap, text, pen);
        painter->restore();
        return;
    }

    QStyle* style = view ? view->style() : QApplication::style();
    const QRect pixmapRect = style->itemPixmapRect(opt.rect, Qt::AlignLeft | Qt::AlignVCenter, *pixmap);
    painter->drawPixmap(pixmapRect, *pixmap);
    const QRect barCell(pixmapRect.right() + 1, opt.rect.top(), kBarWidth, opt.rect.height());
    QStyleOptionProgressBar bar;
    if (view)
        bar.initFrom(view);
    // initFrom sets rect to the whole view's, so the bar's own must come after it. The 200 px cell
    // leaves a bar 192 px wide, with 2 px free above and below.
    bar.rect = barCell.adjusted(4, 2, -4, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = job->progress();
    bar.textVisible = false;
    // Added to the state that initFrom has set; the style takes the bar's direction from this
    // flag.
    bar.state |= QStyle::State_Horizontal;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    QRect textRect = opt.rect;
    textRect.setLeft(barCell.right() + 1);
    painter->setPen(pen);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize TransformJobDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Every row is as high as a status icon or a line of text, whichever is
    // higher, with room for the progress bar's margins.
    const TransformJobState* job = index.data().value<TransformJobState*>();
    const QString text = job ? QDir::fromNativeSeparators(job->source()) : QString();
    // The 4 px are the bar's two margins of 2: a 16 px icon with a 14 px font gives a row of 20 px
    // and a bar of 16.
    const int height = qMax(hold.height(), option.fontMetrics.height()) + 4;
    const int width = hold.width() + kTextGap + kBarWidth + option.fontMetrics.horizontalAdvance(text);
    return {width, height};
}
