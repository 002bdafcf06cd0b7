#pragma once

// The job list's overall progress on the main window's taskbar button.

#include "platform/taskbar.h"

#include <functional>
#include <memory>

class Progress {
public:
    using TaskbarFactory = std::function<std::unique_ptr<TaskbarButton>(WId window)>;

    Progress() = default;
    virtual ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Keeps the window and makes the platform's indicator for it; false when
    // there is none, and every later call then does nothing.
    bool init(WId window, const TaskbarFactory& create = createTaskbarButton);
    // Both do nothing before init or after a failed one.
    void setState(TaskbarState state);
    void setValue(int completed, int total);

private:
    WId window = 0;
    std::unique_ptr<TaskbarButton> taskbar;
};
