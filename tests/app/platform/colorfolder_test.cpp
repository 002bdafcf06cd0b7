#include "platform/colorfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one scope (empty value: unset).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// The user's profile folder of the XDG data home, made when missing; a data
// home that is not absolute is ignored, as the XDG rules say.
TEST(SystemColorDirectory, IsTheIccFolderOfTheDataHome)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString dataHome = root.filePath(QStringLiteral("xdg data"));
    ASSERT_TRUE(QDir().mkpath(home));
    const struct {
        const char* name;
        QByteArray xdgDataHome;
        QString expected;
    } cases[] = {
        {"data home set", QFile::encodeName(dataHome), dataHome + QStringLiteral("/icc")},
        {"data home unset", QByteArray(), home + QStringLiteral("/.local/share/icc")},
        {"data home relative", QByteArray("relative/data"), home + QStringLiteral("/.local/share/icc")},
    };
    ScopedEnv homeEnv("HOME", QFile::encodeName(home));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        QDir(c.expected).removeRecursively();
        EXPECT_EQ(systemColorDirectory(), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
        // Already there: the same folder again.
        EXPECT_EQ(systemColorDirectory(), c.expected);
    }
}

TEST(SystemColorDirectory, EmptyWhenTheFolderCannotBeMade)
{
    QTemporaryDir root;
    const QString blocker = root.filePath(QStringLiteral("data"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(blocker));
    EXPECT_EQ(systemColorDirectory(), QString());
}

// The profile folders of the sidebar: the user's own, then the "color/icc"
// folders of the data folders that have one, absolute and each once.
TEST(ProfileFolders, AreTheOwnFolderThenTheDataFoldersProfiles)
{
    QTemporaryDir root;
    const QString dataHome = root.filePath(QStringLiteral("home data"));
    const QString first = root.filePath(QStringLiteral("first"));
    const QString second = root.filePath(QStringLiteral("second"));
    const QString without = root.filePath(QStringLiteral("without"));
    for (const QString& data : {first, second})
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/color/icc")));
    ASSERT_TRUE(QDir().mkpath(without));
    ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString own = dataHome + QStringLiteral("/icc");

    const QByteArray dirs = QFile::encodeName(first + QStringLiteral(":") + without +
                                              QStringLiteral(":relative/data::") + second +
                                              QStringLiteral("/:") + first);
    ScopedEnv dataDirs("XDG_DATA_DIRS", dirs);
    EXPECT_EQ(profileFolders(),
              (QStringList{own, first + QStringLiteral("/color/icc"), second + QStringLiteral("/color/icc")}));

    // Unset: the standard data folders, where they hold profiles.
    ScopedEnv unset("XDG_DATA_DIRS", QByteArray());
    QStringList expected{own};
    for (const char* standard : {"/usr/local/share/color/icc", "/usr/share/color/icc"})
        if (QFileInfo(QString::fromLatin1(standard)).isDir())
            expected.append(QString::fromLatin1(standard));
    EXPECT_EQ(profileFolders(), expected);
}

}  // namespace
