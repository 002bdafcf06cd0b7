// The taskbar button's progress through the shell's ITaskbarList3 object.
// Built only on Windows.

#include "taskbar.h"

#include <windows.h>
#include <shobjidl.h>

TaskbarButton::~TaskbarButton() = default;

namespace {

class ShellTaskbarButton final : public TaskbarButton {
public:
    ShellTaskbarButton(HWND window, ITaskbarList3* taskbar) : window_(window), taskbar_(taskbar) {}
    ~ShellTaskbarButton() override { taskbar_->Release(); }
    ShellTaskbarButton(const ShellTaskbarButton&) = delete;
    ShellTaskbarButton& operator=(const ShellTaskbarButton&) = delete;

    void setState(TaskbarState state) override
    {
        // The enumeration's values are the shell's TBPFLAG values.
        taskbar_->SetProgressState(window_, static_cast<TBPFLAG>(state));
    }

    void setValue(int completed, int total) override
    {
        taskbar_->SetProgressValue(window_, ULONGLONG(completed < 0 ? 0 : completed),
                                   ULONGLONG(total < 0 ? 0 : total));
    }

private:
    HWND window_;
    ITaskbarList3* taskbar_;
};

}  // namespace

std::unique_ptr<TaskbarButton> createTaskbarButton(WId window)
{
    // Called on the GUI thread, whose COM apartment the windowing system has
    // already set up.
    ITaskbarList3* taskbar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITaskbarList3, reinterpret_cast<void**>(&taskbar))))
        return nullptr;
    // The object must not be used when its initialisation failed.
    if (FAILED(taskbar->HrInit())) {
        taskbar->Release();
        return nullptr;
    }
    return std::make_unique<ShellTaskbarButton>(reinterpret_cast<HWND>(window), taskbar);
}
