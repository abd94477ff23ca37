// quillet-convert: converts hanzi text to pinyin exactly as the window's convert button
// does, for batches and scripts.
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dictionary/LoadTable.h"
#include "engine/ConversionRun.h"
#include "engine/LineLayout.h"
#include "engine/MarkingPasses.h"

namespace {

using namespace quillet;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDictionary = 3;

constexpr const char* kUsage =
    R"(Usage: quillet-convert [OPTIONS] [FILE]

Converts Chinese text in hanzi to Hanyu Pinyin. Reads FILE, or standard input when FILE
is missing or "-", as UTF-8 and writes UTF-8 to standard output.

Options:
  --tone marked|plain          pinyin with tone marks (default) or without
  --layout pinyin|pinyin-hanzi pinyin only (default), or each pinyin line followed by
                               a line with the hanzi, items separated by TAB
  --case capital|upper|lower   capital first letter (default), all upper, all lower
  --per-line N                 items per line, a whole number other than 0 (default 10)
  --crlf                       end output lines with CR LF instead of LF
  -o, --output FILE            write to FILE instead of standard output; FILE is
                               replaced only when the whole result is ready
  -h, --help                   show this help and exit
  --version                    show the version and exit

Exit status: 0 success, 1 input or output failure, 2 usage error, 3 damaged dictionary.
)";

struct UsageError {
    std::string message;
};

std::u16string Utf16(const char* s) {
    std::u16string out;
    for (const char* p = s; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
    return out;
}

// Strict UTF-8 to UTF-16 with ICU. On bad input returns nullopt with the offset of the
// first bad byte.
std::optional<std::u16string> DecodeUtf8(const std::string& bytes, std::size_t& badOffset) {
    std::u16string out(bytes.size(), u'\0');  // never more UTF-16 units than bytes
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<std::int32_t>(out.size()),
                  &length, bytes.data(), static_cast<std::int32_t>(bytes.size()), &status);
    if (U_SUCCESS(status)) {
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    // Find where it went wrong, for the message.
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto total = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t i = 0; i < total;) {
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, total, c);
        if (c < 0) {
            badOffset = static_cast<std::size_t>(start);
            return std::nullopt;
        }
    }
    badOffset = 0;
    return std::nullopt;
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string out(text.size() * 3, '\0');
    std::int32_t length = 0;
    std::int32_t substitutions = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Unpaired surrogates cannot come from UTF-8 input; write U+FFFD should one appear.
    u_strToUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()),
                       static_cast<std::int32_t>(text.size()), 0xFFFD, &substitutions, &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot encode the result as UTF-8");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// A lone LF is a line break as well; the engine expects CR LF.
std::u16string NormaliseLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out.push_back(u'\r');
        out.push_back(text[i]);
    }
    return out;
}

std::u16string ToLfLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

std::int32_t ParsePerLine(const std::string& value) {
    // A whole number, optionally signed; anything else (or 0) is a usage error.
    std::size_t i = (value.size() > 1 && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
    if (i == value.size() || value.find_first_not_of("0123456789", i) != std::string::npos)
        throw UsageError{"--per-line needs a whole number other than 0, not \"" + value + "\""};
    const std::int32_t n = ParseCount(Utf16(value.c_str()));
    if (n == 0) throw UsageError{"--per-line cannot be 0"};
    return n;
}

bool ReadAll(std::istream& in, std::string& out) {
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes next to the target and renames, so a failure never leaves a half-written file.
bool WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                         std::string& error) {
    namespace fs = std::filesystem;
    fs::path temp = target;
    temp += ".quillet-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + temp.string() + ": " + std::strerror(errno);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string() + ": " + std::strerror(errno);
            std::error_code ignored;
            out.close();
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot replace " + target.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

int Run(int argc, char** argv) {
    ConversionOptions options;
    bool crlf = false;
    std::optional<std::string> inputPath, outputPath;

    const std::vector<std::string> args(argv + 1, argv + argc);
    auto valueOf = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
        return args[++i];
    };
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!endOfOptions && (a == "-h" || a == "--help")) {
            std::cout << kUsage;
            return 0;
        } else if (!endOfOptions && a == "--version") {
            std::cout << "quillet-convert " << QUILLET_VERSION << "\n";
            return 0;
        } else if (!endOfOptions && a == "--tone") {
            const std::string& v = valueOf(i);
            if (v == "marked")
                options.ToneStyle = std::u16string(kToneMarked);
            else if (v == "plain")
                options.ToneStyle = std::u16string(kTonePlain);
            else
                throw UsageError{"--tone must be marked or plain, not \"" + v + "\""};
        } else if (!endOfOptions && a == "--layout") {
            const std::string& v = valueOf(i);
            if (v == "pinyin")
                options.DisplayMode = std::u16string(kDisplayPinyin);
            else if (v == "pinyin-hanzi")
                options.DisplayMode = std::u16string(kDisplayPinyinHanzi);
            else
                throw UsageError{"--layout must be pinyin or pinyin-hanzi, not \"" + v + "\""};
        } else if (!endOfOptions && a == "--case") {
            const std::string& v = valueOf(i);
            if (v == "capital")
                options.LetterCase = std::u16string(kCaseCapital);
            else if (v == "upper")
                options.LetterCase = std::u16string(kCaseUpper);
            else if (v == "lower")
                options.LetterCase = std::u16string(kCaseLower);
            else
                throw UsageError{"--case must be capital, upper or lower, not \"" + v + "\""};
        } else if (!endOfOptions && a == "--per-line") {
            options.ItemsPerLine = ParsePerLine(valueOf(i));
        } else if (!endOfOptions && a == "--crlf") {
            crlf = true;
        } else if (!endOfOptions && (a == "-o" || a == "--output")) {
            outputPath = valueOf(i);
        } else if (!endOfOptions && a == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else if (!inputPath) {
            inputPath = a;
        } else {
            throw UsageError{"only one input file can be given"};
        }
    }

    std::string input;
    if (!inputPath || *inputPath == "-") {
        if (!ReadAll(std::cin, input)) {
            std::cerr << "quillet-convert: cannot read standard input\n";
            return kExitFailure;
        }
    } else {
        std::ifstream in(*inputPath, std::ios::binary);
        std::error_code ec;
        if (!in || std::filesystem::is_directory(*inputPath, ec) || !ReadAll(in, input)) {
            std::cerr << "quillet-convert: cannot read " << *inputPath << ": "
                      << std::strerror(errno) << "\n";
            return kExitFailure;
        }
    }
    if (input.size() > 4 * kMaxTextLength) {
        std::cerr << "quillet-convert: the input is too large (over "
                  << 4 * kMaxTextLength / 1000000 << " MB)\n";
        return kExitFailure;
    }
    std::size_t skipped = 0;
    if (input.size() >= 3 && input.compare(0, 3, "\xEF\xBB\xBF") == 0) skipped = 3;
    std::size_t badOffset = 0;
    auto text = DecodeUtf8(input.substr(skipped), badOffset);
    if (!text) {
        std::cerr << "quillet-convert: " << (inputPath ? *inputPath : "standard input")
                  << " is not valid UTF-8 (bad byte at offset " << badOffset + skipped << ")\n";
        return kExitFailure;
    }

    PinyinDictionary dictionary;
    auto problems = LoadPinyinDictionary(dictionary);
    const MarkingPasses passes(dictionary);
    problems.insert(problems.end(), passes.Problems().begin(), passes.Problems().end());
    if (!problems.empty()) {
        for (const auto& p : problems) std::cerr << "quillet-convert: dictionary: " << p << "\n";
        return kExitDictionary;
    }

    std::u16string result;
    if (!text->empty()) {
        auto converted = FinishConversion(passes, options, NormaliseLineBreaks(*text));
        result = converted ? std::move(*converted) : std::u16string();
    }
    const std::string bytes = EncodeUtf8(crlf ? result : ToLfLineBreaks(result));

    if (outputPath) {
        std::string error;
        if (!WriteFileAtomically(*outputPath, bytes, error)) {
            std::cerr << "quillet-convert: " << error << "\n";
            return kExitFailure;
        }
    } else {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "quillet-convert: cannot write standard output\n";
            return kExitFailure;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        return Run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "quillet-convert: " << e.message << "\nTry 'quillet-convert --help'.\n";
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "quillet-convert: out of memory\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        std::cerr << "quillet-convert: " << e.what() << "\n";
        return kExitFailure;
    }
}
