#pragma once

// Paints one row of the job list: a status icon, the file's path, a progress
// bar and a turning wait icon while the job runs, the message of a failed
// job. The list is repainted every 90 ms, so painting reads only the job's
// fields and the pictures loaded once by the constructor, never a file.

#include <QPixmap>
#include <QStyledItemDelegate>

#include <array>

class QListView;

class TransformJobDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TransformJobDelegate(QListView* view);

    // The frame of the wait animation, 0..7, shared by every row; each job
    // adds its own phase so that neighbouring rows do not turn in step.
    static int animationPhase();
    // One step on (the list's 90 ms ticker).
    static void advanceAnimation();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The pixmap at the left of rect, vertically centred, then text in
    // colour, left and vertically centred, 3 px to the right of the pixmap.
    void paintIconAndText(QPainter* painter, const QRect& rect, const QPixmap& pixmap, const QString& text,
                          const QColor& colour) const;

private:
    QListView* view;
    QPixmap hold;
    QPixmap ok;
    QPixmap fail;
    QPixmap folder;
    std::array<QPixmap, 8> wait;
};
