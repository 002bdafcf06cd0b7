#pragma once

// The application object as the windows and widgets see it. The dialogs and
// controls reach the application only through this, never through a global,
// so a test builds them with a fake.

class QSettings;

class AppHost {
public:
    virtual ~AppHost() = default;
    // The one settings object of the process, in the workspace's group.
    virtual QSettings* settings() const = 0;
};
