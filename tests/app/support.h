#pragma once

// What the program's tests share: temporary settings files and files with
// given bytes.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace apptest {

// Writes bytes to path, creating its folder; fails the test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A settings file in its own temporary folder, opened in a workspace group.
class TempSettings {
public:
    explicit TempSettings(const QString& workspace = QStringLiteral("ws"));
    QSettings* get() { return settings_.get(); }
    QString fileName() const { return fileName_; }
    QString workspace() const { return workspace_; }
    // The settings as another process reads them: the file is flushed and
    // copied to a new name, so nothing cached in this process is seen and
    // every scalar comes back as the text the file holds.
    std::unique_ptr<QSettings> asStored();

private:
    QTemporaryDir dir_;
    QString fileName_;
    QString workspace_;
    std::unique_ptr<QSettings> settings_;
    int copies_ = 0;
};

}  // namespace apptest
