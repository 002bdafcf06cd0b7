// Replays, through the same target bodies the fuzzer programs run, every
// input a fuzzer found (fixtures/fuzz/<target>/) and every seed
// (tests/fuzz/corpus/<target>/). Each must end without a broken invariant
// or a leak; a finding named *.accepted must be read, one named *.rejected
// must be refused.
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
    return PALAVEX_FUZZ_CORPUS_DIR;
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

std::vector<Replay> Collect()
{
    std::vector<Replay> out;
    std::set<std::string> names;
    for (const auto& [kind, root] : {std::pair<std::string, std::string>{"finding", FindingsDir()},
                                     {"seed", SeedsDir()}}) {
        for (const fs::path& folder : Folders(root)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                const std::string target = folder.filename().string();
                std::string name = TestName(kind + "_" + target + "_" + file.filename().string());
                while (!names.insert(name).second) name += "_";
                out.push_back({kind, target, file, name});
            }
        }
    }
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

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(Collect()),
                         [](const testing::TestParamInfo<Replay>& info) {
                             return info.param.Name;
                         });

// A folder of findings or seeds that no target reads would never be replayed
// against anything; a target without seeds (its own folder, or folders named
// in <target>.dirs) starts its search blind.
TEST(FuzzTargets, EveryFolderHasATargetAndEveryTargetHasSeeds)
{
    for (const std::string& root : {FindingsDir(), SeedsDir()})
        for (const fs::path& folder : Folders(root))
            EXPECT_NE(fuzz::FindTarget(folder.filename().string()), nullptr) << folder;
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
