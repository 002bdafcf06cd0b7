/*
 * Passes the job list's state and counts to the indicator made in init, dropping them while there
 * is none.
 */
#include "progress.h"

Progress::~Progress() = default;

bool Progress::init(WId window, const TaskbarFactory& create)
{
    this->window = window;
    // An empty factory counts as having no indicator.
    taskbar = create ? create(window) : nullptr;
    return taskbar != nullptr;
}

void Progress::setState(TaskbarState state)
{
    if (taskbar)
        taskbar->setState(state);
}

void Progress::setValue(int completed, int total)
{
    if (taskbar)
        taskbar->setValue(completed, total);
}
