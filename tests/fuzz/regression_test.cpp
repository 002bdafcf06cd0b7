// Replays, through the same target bodies the fuzzer programs run, every
// input a fuzzer found (fixtures/fuzz/<target>/) and every seed
// (tests/fuzz/corpus/<target>/, and the seed folders of the checkout that
// tests/fuzz/corpus/<target>.dirs names). Each must end without a broken invariant
// or a leak; a finding named *.accepted must be read, one named *.rejected
// must be refused.
//
// Two test programs compile this file: engine_tests with the engine's
// targets (targets/*.cpp) and app_tests with the program's
// (app/targets/*.cpp). Each replays the folders of its own targets; both
// check that every folder belongs to exactly one of them.
#include "fuzz_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace cms {
namespace {

namespace fs = std::filesystem;

struct Replay {
    std::string Kind;  // "finding" or "seed"
    std::string Target;
    fs::path File;
    std::string Name;  // the test's name
};

// Failures name the file, not the bytes of the record.
void PrintTo(const Replay& replay, std::ostream* out)
{
    *out << replay.File.string();
}

std::string FindingsDir()
{
    return std::string(PALAVEX_FIXTURES_DIR) + "/fuzz";
}

std::string SeedsDir()
{
    return std::string(PALAVEX_FUZZ_DIR) + "/corpus";
}

// The folders of target sources under tests/fuzz/, each with the test
// program that links them.
struct TargetFolder {
    const char* Folder;
    const char* Program;
};
constexpr TargetFolder TargetFolders[] = {
    {"targets", "engine_tests"},
    {"app/targets", "app_tests"},
};
#ifdef PALAVEX_FUZZ_APP_TESTS
constexpr TargetFolder OwnTargets = TargetFolders[1];
#else
constexpr TargetFolder OwnTargets = TargetFolders[0];
#endif

fs::path TargetSources(const char* folder)
{
    return fs::path(PALAVEX_FUZZ_DIR) / folder;
}

// The programs whose target folder has a source <name>.cpp.
std::vector<std::string> ProgramsOfTarget(const std::string& name)
{
    std::vector<std::string> programs;
    for (const TargetFolder& folder : TargetFolders)
        if (fs::is_regular_file(TargetSources(folder.Folder) / (name + ".cpp")))
            programs.push_back(folder.Program);
    return programs;
}

std::string TestName(const std::string& text)
{
    std::string name;
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The subfolders of a folder, sorted.
std::vector<fs::path> Folders(const fs::path& root)
{
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error))
        if (entry.is_directory()) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The seed folders of the checkout that <target>.dirs names besides the
// target's own (folders beside the checkout, such as the shared profile
// corpus, are left to the fuzzers: too large to replay in every build).
std::vector<fs::path> ListedSeedFolders(const std::string& target)
{
    std::vector<fs::path> folders;
    std::ifstream list(fs::path(SeedsDir()) / (target + ".dirs"));
    const std::string prefix = "tests/fuzz/corpus/";
    for (std::string line; std::getline(list, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const fs::path folder = fs::path(SeedsDir()) / line.substr(prefix.size());
        if (fs::is_directory(folder)) folders.push_back(folder);
    }
    return folders;
}

std::vector<Replay> Collect()
{
    std::vector<Replay> out;
    std::set<std::string> names;
    auto replayFolder = [&](const std::string& kind, const std::string& target,
                            const fs::path& folder, const std::string& label) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::string name = TestName(kind + "_" + label + "_" + file.filename().string());
            while (!names.insert(name).second) name += "_";
            out.push_back({kind, target, file, name});
        }
    };
    for (const auto& [kind, root] : {std::pair<std::string, std::string>{"finding", FindingsDir()},
                                     {"seed", SeedsDir()}}) {
        for (const fs::path& folder : Folders(root)) {
            // The other program's targets are replayed there.
            const std::string target = folder.filename().string();
            if (!fuzz::FindTarget(target)) continue;
            replayFolder(kind, target, folder, target);
        }
    }
    for (const fuzz::Target& target : fuzz::Targets())
        for (const fs::path& folder : ListedSeedFolders(target.Name))
            replayFolder("seed", target.Name, folder,
                         std::string(target.Name) + "_" + folder.filename().string());
    return out;
}

std::vector<std::string>& Broken()
{
    static std::vector<std::string> messages;
    return messages;
}

void RecordBroken(const char* message)
{
    Broken().push_back(message);
}

class FuzzReplay : public testing::TestWithParam<Replay> {};

TEST_P(FuzzReplay, EndsCleanly)
{
    const Replay& replay = GetParam();
    const fuzz::Target* target = fuzz::FindTarget(replay.Target);
    ASSERT_NE(target, nullptr) << "no fuzz target named " << replay.Target;
    std::ifstream stream(replay.File, std::ios::binary);
    ASSERT_TRUE(stream) << replay.File;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                     std::istreambuf_iterator<char>()};

    Broken().clear();
    fuzz::SetFailureHandler(RecordBroken);
    const fuzz::Outcome outcome = target->Body(bytes.data(), bytes.size());
    fuzz::SetFailureHandler(nullptr);
    for (const std::string& message : Broken()) ADD_FAILURE() << message;

    const std::string extension = replay.File.extension().string();
    if (extension == ".accepted") {
        EXPECT_EQ(outcome, fuzz::Outcome::Accepted);
    } else if (extension == ".rejected") {
        EXPECT_EQ(outcome, fuzz::Outcome::Rejected);
    }
}

std::string ReplayName(const testing::TestParamInfo<Replay>& info)
{
    return info.param.Name;
}

// The two programs' tests are listed side by side by ctest: their names
// differ by the program.
#ifdef PALAVEX_FUZZ_APP_TESTS
INSTANTIATE_TEST_SUITE_P(Program, FuzzReplay, testing::ValuesIn(Collect()), ReplayName);
#define PALAVEX_FUZZ_TARGETS_SUITE ProgramFuzzTargets
#else
INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(Collect()), ReplayName);
#define PALAVEX_FUZZ_TARGETS_SUITE FuzzTargets
#endif

// A folder of findings or seeds, a seed list (<name>.dirs), an options file
// or a dictionary that no target reads would never be used; a folder whose
// name is a target of both programs would be replayed twice against two
// different bodies. A target without seeds (its own folder, or folders named
// in <target>.dirs) starts its search blind.
TEST(PALAVEX_FUZZ_TARGETS_SUITE, EveryFolderHasOneTargetAndEveryTargetHasSeeds)
{
    auto checkOwner = [](const fs::path& path, const std::string& name) {
        const std::vector<std::string> programs = ProgramsOfTarget(name);
        EXPECT_EQ(programs.size(), 1u) << path << ": no target or more than one is named " << name;
        if (programs.size() == 1 && programs.front() == OwnTargets.Program) {
            EXPECT_NE(fuzz::FindTarget(name), nullptr)
                << path << ": the target of " << OwnTargets.Program
                << " is not registered under its file's name";
        }
    };
    for (const std::string& root : {FindingsDir(), SeedsDir()})
        for (const fs::path& folder : Folders(root)) checkOwner(folder, folder.filename().string());
    for (const std::string& root : {SeedsDir(), std::string(PALAVEX_FUZZ_DIR) + "/dict"}) {
        for (const auto& entry : fs::directory_iterator(root)) {
            const fs::path& file = entry.path();
            if (entry.is_regular_file() &&
                (file.extension() == ".dirs" || file.extension() == ".options" ||
                 file.extension() == ".dict"))
                checkOwner(file, file.stem().string());
        }
    }

    // Every source of this program's folder registers under its own name.
    std::set<std::string> sources;
    for (const auto& entry : fs::directory_iterator(TargetSources(OwnTargets.Folder)))
        if (entry.path().extension() == ".cpp") sources.insert(entry.path().stem().string());
    std::set<std::string> registered;
    for (const fuzz::Target& target : fuzz::Targets()) registered.insert(target.Name);
    EXPECT_EQ(registered, sources) << "the targets registered in " << OwnTargets.Program
                                   << " and the sources of " << TargetSources(OwnTargets.Folder);

    ASSERT_FALSE(fuzz::Targets().empty());
    for (const fuzz::Target& target : fuzz::Targets()) {
        const fs::path seeds = fs::path(SeedsDir()) / target.Name;
        const fs::path listed = fs::path(SeedsDir()) / (std::string(target.Name) + ".dirs");
        std::error_code error;
        EXPECT_TRUE((fs::is_directory(seeds) && !fs::is_empty(seeds, error)) ||
                    fs::is_regular_file(listed))
            << seeds;
    }
}

}  // namespace
}  // namespace cms
