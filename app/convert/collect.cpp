/*
 * Walks a folder tree depth first and fills two lists in step, so that one index names the same
 * file in both. The set of folders already walked lives for a single collectFiles call and is
 * passed down through every level of the recursion.
 */
#include "convert/collect.h"

#include <QFileInfo>
#include <QSet>

namespace {

void walk(QStringList& absolutePaths, QStringList& relativePaths, const QString& prefix, const QDir& folder,
          QSet<QString>& walked)
{
    const QString canonical = QFileInfo(folder.absolutePath()).canonicalFilePath();
    if (canonical.isEmpty() || walked.contains(canonical))
        return;
    // Entered before the descent, so a link further down that leads back here is turned away.
    walked.insert(canonical);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString relative = prefix + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            walk(absolutePaths, relativePaths, relative, QDir(entry.absoluteFilePath()), walked);
        } else if (entry.isFile()) {
            absolutePaths.append(entry.absoluteFilePath());
            relativePaths.append(relative);
        }
    }
}

}  // namespace

void collectFiles(QStringList& absolutePaths, QStringList& relativePaths, const QString& prefix,
                  const QDir& folder)
{
    QSet<QString> walked;
    walk(absolutePaths, relativePaths, prefix, folder, walked);
}
