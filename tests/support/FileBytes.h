#pragma once

// Reading and writing a whole file as raw bytes, for suites that check what a program wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillet::testing {

inline std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace quillet::testing
