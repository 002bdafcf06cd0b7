// Runs the built make_resource_profiles program: the profiles it makes are
// the same on every run and the same as the ones the program ships.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kProfiles[] = {"sRGBV4.icc", "AdobeRGBV4.icc", "SwopV4.icc", "named.icc"};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

// A fresh folder for one run of the tool.
fs::path makeProfiles(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) /
                            ("resource_profiles_" + std::to_string(getpid()) + "_" + name);
    // Process ids are reused, so a folder of the same name may be left from an earlier run; old
    // profiles in it could pass for new ones.
    fs::remove_all(folder);
    const std::string command =
        std::string("'") + MAKE_RESOURCE_PROFILES_PATH + "' '" + folder.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, which has to be unpacked before the exit code can be
    // compared. A failure is recorded but the folder is still returned.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return folder;
}

TEST(MakeResourceProfiles, RunsAgainToTheShippedBytes)
{
    const fs::path first = makeProfiles("first");
    const fs::path second = makeProfiles("second");
    for (const char* name : kProfiles) {
        SCOPED_TRACE(name);
        const std::vector<char> made = readAll(first / name);
        // An ICC header alone takes 128 bytes. Without this check, files missing on both sides
        // would read as empty and compare equal.
        ASSERT_GT(made.size(), 128u);
        EXPECT_EQ(made, readAll(second / name));
        EXPECT_EQ(made, readAll(fs::path(RESOURCE_PROFILES_DIR) / name));
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(MakeResourceProfiles, RefusesAMissingFolderArgument)
{
    const std::string command = std::string("'") + MAKE_RESOURCE_PROFILES_PATH + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // A tool killed by a signal has no exit code, so that must not count as a refusal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
