#pragma once

// The progress indicator on the program's button in the taskbar or dock.

#include <QtGui/qwindowdefs.h>

#include <memory>

// The values are the Windows shell's progress-state flags.
enum class TaskbarState {
    None = 0,     // no indicator
    Normal = 2,   // progress shown
    Error = 4,    // a failure put the work on hold
    Paused = 8,   // the user paused the work
};

class TaskbarButton {
public:
    virtual ~TaskbarButton();
    virtual void setState(TaskbarState state) = 0;
    // completed of total; the indicator is full at total.
    virtual void setValue(int completed, int total) = 0;
};

// The platform's indicator for the button of window, null when the platform
// offers none now (then the program runs without taskbar progress).
std::unique_ptr<TaskbarButton> createTaskbarButton(WId window);
