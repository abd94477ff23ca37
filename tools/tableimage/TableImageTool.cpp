// quillet_tableimage: compiles the six text tables, the extension table and the readings table
// into the image the programs convert with, and checks the surname table, which the programs
// embed as it is.
//
//   quillet_tableimage TABLE_FOLDER OUTPUT
//
// Reads TABLE_FOLDER/<name>.txt for the six tables, ExtensionHanzi.txt and HanziReadings.txt, loads
// them with the programs' loaders and their checks, compiles the passes, writes the image to OUTPUT
// (through a temporary beside it, renamed into place) and opens the written image once as the
// programs will. On any problem it prints the messages the programs would show, one per line,
// writes nothing and exits 1.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "dictionary/ExtensionTable.h"
#include "dictionary/HanziReadingsTable.h"
#include "dictionary/LoadTable.h"
#include "dictionary/SurnameTable.h"
#include "engine/HanziReadings.h"
#include "engine/MarkingPasses.h"
#include "engine/TableImage.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "quillet_tableimage: %s\n", message.c_str());
    return 1;
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE_FOLDER OUTPUT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path output = argv[2];

    std::vector<std::uint8_t> files[6];
    std::span<const std::uint8_t> stored[6];
    for (int i = 0; i < 6; ++i) {
        const auto path = folder / (std::string(quillet::kTableNames[i]) + ".txt");
        if (!ReadFile(path, files[i])) return Fail("cannot read " + path.string());
        stored[i] = files[i];
    }
    quillet::PinyinDictionary dictionary;
    auto problems = quillet::LoadPinyinDictionary(dictionary, stored);
    std::vector<std::uint8_t> extensionFile;
    const auto extensionPath = folder / (std::string(quillet::kExtensionTableName) + ".txt");
    if (!ReadFile(extensionPath, extensionFile))
        return Fail("cannot read " + extensionPath.string());
    const auto extensionProblems = quillet::LoadExtensionTable(extensionFile, dictionary.Extension);
    problems.insert(problems.end(), extensionProblems.begin(), extensionProblems.end());
    const quillet::MarkingPasses passes(dictionary);
    problems.insert(problems.end(), passes.Problems().begin(), passes.Problems().end());
    std::vector<std::uint8_t> readingsFile;
    const auto readingsPath = folder / (std::string(quillet::kReadingsTableName) + ".txt");
    if (!ReadFile(readingsPath, readingsFile)) return Fail("cannot read " + readingsPath.string());
    std::vector<quillet::HanziReadingRow> rows;
    if (problems.empty()) {
        const auto readingProblems = quillet::LoadHanziReadings(readingsFile, dictionary, rows);
        problems.insert(problems.end(), readingProblems.begin(), readingProblems.end());
    }
    // The surname table does not go into the image (the programs embed it as it is stored), but
    // it is checked here with the others, so that a damaged one fails the build.
    std::vector<std::uint8_t> surnamesFile;
    const auto surnamesPath = folder / (std::string(quillet::kSurnameTableName) + ".txt");
    if (!ReadFile(surnamesPath, surnamesFile)) return Fail("cannot read " + surnamesPath.string());
    std::vector<quillet::SurnameRow> surnames;
    const auto surnameProblems = quillet::LoadSurnames(surnamesFile, surnames);
    problems.insert(problems.end(), surnameProblems.begin(), surnameProblems.end());
    if (!problems.empty()) {
        for (const auto& p : problems) Fail("dictionary: " + p);
        return 1;
    }

    // Aligned as the programs hold it, so that opening it here checks what they will open.
    const std::vector<std::uint8_t> image =
        quillet::TableImage::Write(passes, quillet::HanziReadings(rows));
    std::vector<std::uint64_t> aligned((image.size() + 7) / 8);
    std::memcpy(aligned.data(), image.data(), image.size());
    std::string error;
    if (!quillet::TableImage::Open(
            {reinterpret_cast<const std::uint8_t*>(aligned.data()), image.size()}, error))
        return Fail(error);

    auto temporary = output;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return Fail("cannot write " + temporary.string());
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, output, renamed);
    if (renamed) return Fail("cannot replace " + output.string() + ": " + renamed.message());
    return 0;
}
