#pragma once

// The wait cursor for as long as the object lives: the slow steps of a
// window (reading a folder of profiles, taking a dropped folder) show it and
// cannot leave it on by an early return.

#include <QApplication>

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
