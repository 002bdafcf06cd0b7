// Helpers shared by the CGATS document tests.
#pragma once

#include "test_support.h"
#include "cgats/document.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace cms::test {

// Builds CGATS text, parses it into handles that free themselves, and moves text between strings
// and files. A test can assemble a one-table document as a string, parse it from memory and keep
// the result in a unique pointer whose deleter releases the handle. The file helpers open their
// streams in binary mode, so line ends and control characters reach the comparisons unchanged.
struct CgatsDeleter {
    void operator()(CgatsHandle* h) const { FreeCgatsHandle(h); }
};
using CgatsPtr = std::unique_ptr<CgatsHandle, CgatsDeleter>;

inline CgatsPtr ParseCgats(EngineContext* context, const std::string& text)
{
    // A load that returns null gives a null pointer here, so callers check it before use.
    return CgatsPtr(LoadCgatsMemory(context, text.data(), uint32_t(text.size())));
}

// A one-table document: the header lines, the column names, the rows.
inline std::string CgatsTableText(const std::vector<std::string>& columns,
                                  const std::vector<std::vector<std::string>>& rows,
                                  const std::string& extraHeader = "")
{
    std::ostringstream out;
    out << "CGATS.17\n" << extraHeader;
    // Both counts come from the outer vectors; a row with more or fewer cells than there are
    // columns produces a document that contradicts its own header.
    out << "NUMBER_OF_FIELDS " << columns.size() << "\n";
    out << "NUMBER_OF_SETS " << rows.size() << "\n";
    out << "BEGIN_DATA_FORMAT\n";
    for (size_t i = 0; i < columns.size(); ++i) out << (i ? " " : "") << columns[i];
    out << "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) out << (i ? " " : "") << row[i];
        out << "\n";
    }
    out << "END_DATA\n";
    return out.str();
}

// Older name of the shared temporary directory.
using CgatsTempDir = TempDir;

inline void WriteTextFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace cms::test
