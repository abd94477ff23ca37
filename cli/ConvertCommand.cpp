/*
 * Implements the quillet-convert command: ConvertCommandMain hands the arguments to
 * RunConvertCommand, which turns thrown errors into exit statuses around Run. Run parses the
 * arguments into a Request, checks which options may go together, then opens in order the input,
 * the -o target, the shipped tables, any user dictionaries and the surname list. ConvertStream
 * picks the stream and the writer for the format, and FeedInput reads the input in pieces, decodes
 * it and feeds the stream, whose output goes through one write callback. That callback throws
 * OutputFailed when the bytes cannot be written, and the -o file is committed only after the whole
 * result is written.
 */
#include "cli/ConvertCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "cli/OptionKeywords.h"
#include "cli/OutputFile.h"
#include "cli/Platform.h"
#include "dictionary/UserDictionary.h"
#include "engine/AnnotatedStream.h"
#include "engine/ConversionOptions.h"
#include "engine/ConversionStream.h"
#include "engine/HanziReadings.h"
#include "engine/MarkingPasses.h"
#include "engine/NameReading.h"
#include "export/InitialsWriter.h"
#include "export/RubyHtml.h"
#include "export/RunLists.h"
#include "tables/ShippedTables.h"
#include "text/StreamCodecs.h"
#include "text/Utf8.h"

namespace quillet::cli {

namespace {

// Where the window keeps the user dictionary, for --help.
#ifdef _WIN32
#define QUILLET_USER_DICTIONARY_HINT "%APPDATA%\\Quillet\\user-dictionary.txt"
#else
#define QUILLET_USER_DICTIONARY_HINT "~/.local/share/Quillet/user-dictionary.txt"
#endif

// The user dictionary hint is spliced between the two raw string literals by adjacent literal
// concatenation, so the help text shows the path for the platform it was built for.
constexpr const char* kUsage =
    R"(Usage: quillet-convert [OPTIONS] [FILE]

Converts Chinese text in hanzi to Hanyu Pinyin. Reads FILE, or standard input when FILE
is missing or "-", as UTF-8 (or as GB18030 with --input-encoding) and writes UTF-8 to
standard output.

Options:
  --format text|html|tsv|json|initials
                               text: the pinyin laid out in lines (default);
                               html: a web page with the pinyin above each hanzi;
                               tsv: a line per hanzi, hanzi TAB syllable, and a line
                               per piece of other text, text TAB (TAB, CR, LF and \ in
                               the text written as \t, \r, \n, \\);
                               json: an array of {"text": ..., "pinyin": ...}, one per
                               hanzi or piece of other text ("pinyin" empty);
                               initials: the first letter of each hanzi's syllable,
                               joined without spaces, other text as it is (你好，世界:
                               nh，sj), in lower case unless --case is given
  --names                      read each line as one personal name or a list of names
                               separated by spaces, commas or 、: a surname at the start
                               of a name is read as a surname (单田芳 Shàn Tián Fāng,
                               尉迟恭 Yù Chí Gōng), the given name as other text; a
                               --user-dict row still wins over the surname
  --readings                   tsv, json: every reading of each hanzi as well, everyday
                               readings first, in the tone style and letter case of its
                               syllable: a third column, the readings separated by spaces
                               (tsv), or "readings": [...] (json)
  --title TEXT                 html: the page title (default: the input file's name),
                               also shown as a title line above the text
  --hanzi-size PX              html: the size of the hanzi, 8 to 96 pixels (default 24)
  --pinyin-size PX             html: the size of the pinyin, 8 to 96 pixels (default 14)
  --even-columns               html: every hanzi in a cell of the same width, its
                               syllable centred above (a long one overhangs the gaps)
  --centre                     html: every line centred (a poem)
  --tone-colours               html: each syllable in the colour of its tone, with a
                               legend line (needs --tone marked or number)
  --tone marked|plain|number|first-letter
                               pinyin with tone marks (default), without, with the
                               tone as a digit after the syllable (Zhong1 Guo2), or
                               each syllable as its first letter (Z G; zh, ch and sh
                               give z, c and s); --format initials takes first-letter
                               only
  --neutral none|5             with --tone number: a neutral-tone syllable gets no digit
                               (default: Ma) or 5 (Ma5)
  --u-as u|v                   with --tone plain or number: write ü (default) or v (Lv4,
                               NV3); marked tones always keep ü (lǜ), so v with --tone
                               marked is a usage error
  --layout pinyin|pinyin-hanzi|pinyin-lines|pinyin-hanzi-lines
                               text: pinyin only (default), or each pinyin line followed
                               by a line with the hanzi, items separated by TAB; the
                               -lines layouts keep the input's lines: each line laid out
                               by itself in rows of up to --per-line items, punctuation
                               kept with its item, items separated by TAB
  --case capital|upper|lower   capital first letter (default), all upper, all lower
  --yi-bu teaching|original    tone marks of 一 and 不: changed before the next syllable as
                               teaching material writes them (default: 一个 yí gè, 不去 bú
                               qù), or their citation tones yī and bù where no word says
                               otherwise
  --per-line N                 text: items per line, a whole number other than 0
                               (default 10)
  --crlf                       text, tsv, json, initials: write line breaks as CR LF
                               instead of LF (the input's line breaks, and the lines
                               of text and tsv);
                               html is the same either way
  --input-encoding utf-8|gb18030
                               how the input is encoded (default utf-8); gb18030 also
                               reads code page 936 (GBK) text
  --user-dict FILE             read the user's own readings from FILE, a UTF-8 text with
                               one row a line: a word of 1 to 32 hanzi, then one syllable
                               per hanzi (一行人 yī xíng rén, 还书 huan2 shu1; # starts a
                               comment); may be given more than once, a later file's row
                               winning over an earlier one's; a file with a bad row is
                               refused. No file is read unless given here: the window keeps
                               its dictionary in )" QUILLET_USER_DICTIONARY_HINT R"(
  -o, --output FILE            write to FILE instead of standard output ("-" is standard
                               output); FILE is replaced only when the whole result is
                               written, keeping its permissions; a symbolic link is
                               followed; a FIFO, a device or /dev/stdout, /dev/fd/N is
                               written in place
  -h, --help                   show this help and exit
  --version                    show the version and exit

Exit status: 0 success, 1 input or output failure, 2 usage error, 3 damaged dictionary.
)";

// 64000000 as "64 million".
std::string FormatCount(std::size_t n) {
    // Only exact multiples of a million get the word form: 64000000 gives "64 million", while
    // 64500000 and 999999 are written as plain digits.
    if (n >= 1'000'000 && n % 1'000'000 == 0) return std::to_string(n / 1'000'000) + " million";
    return std::to_string(n);
}

// Thrown anywhere in argument parsing; RunConvertCommand catches it, prints the message with a
// pointer to --help and returns kExitUsage.
struct UsageError {
    std::string message;
};

// What the arguments ask for.
struct Request {
    enum class Action { Convert, Help, Version };
    enum class Format { Text, Html, Tsv, Json, Initials };
    Action action = Action::Convert;
    Format format = Format::Text;
    ConversionOptions options;
    // Each of the two options overwrites this, so it holds the name of the last one given, and
    // that name is quoted in the error.
    std::optional<std::string> layoutOption;  // --layout or --per-line, which only text takes
    std::optional<std::string> title;
    PageSettings page;  // of the html page
    std::optional<std::string>
        pageOption;  // the first option that sets page, which only html takes
    bool crlf = false;
    bool readings = false;   // --readings
    bool names = false;      // --names
    // The defaults cannot be told apart from values given explicitly, so these flags record
    // whether --tone and --case were written; --format initials needs to know.
    bool toneGiven = false;  // --tone
    bool caseGiven = false;  // --case
    bool gb18030Input = false;
    // A "-" argument is stored here at first and reset to nullopt once parsing ends.
    std::optional<std::string> inputPath;   // nullopt: standard input
    // "-o -" resets this, so a later "-o -" cancels an earlier "-o FILE".
    std::optional<std::string> outputPath;  // nullopt: standard output
    // Kept in command line order; the files are read in this order and their rows appended in it.
    std::vector<std::string> userDictionaries;
};

// The order here is also the order in which KeywordValue lists the choices in its error message.
inline constexpr OptionKeyword<Request::Format> kFormatKeywords[] = {
    {Request::Format::Text, "text"},         {Request::Format::Html, "html"},
    {Request::Format::Tsv, "tsv"},           {Request::Format::Json, "json"},
    {Request::Format::Initials, "initials"},
};

// Widens each byte as its unsigned value, so a byte 0xE9 becomes U+00E9 and no byte is lost; used
// for ASCII digits and for a title that is not valid UTF-8.
std::u16string Latin1ToUtf16(const std::string& s) {
    std::u16string out;
    for (const char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
}

std::int32_t ParsePerLine(const std::string& value) {
    // A whole number, optionally signed; anything else (or 0) is a usage error.
    std::size_t i = (value.size() > 1 && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
    // Rejects an empty value (i is 0 and equals its size) and a lone sign: "-" has size 1, so i
    // stays 0 and find_first_not_of finds the '-' itself. "+5" and "-3" pass on to ParseCount.
    if (i == value.size() || value.find_first_not_of("0123456789", i) != std::string::npos)
        throw UsageError{"--per-line needs a whole number other than 0, not \"" + value + "\""};
    const std::int32_t n = ParseCount(Latin1ToUtf16(value));
    if (n == 0) throw UsageError{"--per-line cannot be 0"};
    return n;
}

// A size of the page, in pixels: a whole number from PageSettings::kMinSize to kMaxSize.
int ParsePageSize(const std::string& option, const std::string& value) {
    // At most three digits keeps std::stoi clear of overflow; a sign, a space or an empty value
    // fails the test and leaves size 0, which is below the minimum. "024" reads as 24.
    const bool digits = !value.empty() && value.size() <= 3 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int size = digits ? std::stoi(value) : 0;
    if (size < PageSettings::kMinSize || size > PageSettings::kMaxSize)
        throw UsageError{option + " needs a whole number of pixels from " +
                         std::to_string(PageSettings::kMinSize) + " to " +
                         std::to_string(PageSettings::kMaxSize) + ", not \"" + value + "\""};
    return size;
}

// The value whose keyword `word` is, or a usage error that lists the keywords of `option`.
template <typename Value, std::size_t N>
Value KeywordValue(const std::string& option, const std::string& word,
                   const OptionKeyword<Value> (&names)[N]) {
    // On a miss the keywords are joined as "a, b or c", two of them as "a or b"; for formats:
    // "text, html, tsv, json or initials".
    if (const auto value = FromKeyword(names, word)) return *value;
    std::string choices;
    for (std::size_t k = 0; k < N; ++k) {
        if (k > 0) choices += k + 1 < N ? ", " : " or ";
        choices += names[k].keyword;
    }
    throw UsageError{option + " must be " + choices + ", not \"" + word + "\""};
}

// One pass from left to right, in which a later option overwrites an earlier one; the checks on
// how options combine run only after the loop, so they see the final values whatever the order
// given.
Request ParseArguments(const std::vector<std::string>& args) {
    Request request;
    // Moves i onto the value, so the loop never reads the value again as an option; a value that
    // starts with '-' is still taken as the value. An option in last place throws.
    auto valueOf = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
        return args[++i];
    };
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is not an option because of the size test, so it becomes the input path;
        // after "--" every argument is a file name.
        const bool option = !endOfOptions && a.size() > 1 && a[0] == '-';
        if (!option) {
            // A second file name is refused, whether it came before or after "--".
            if (request.inputPath) throw UsageError{"only one input file can be given"};
            request.inputPath = a;
        } else if (a == "--") {
            endOfOptions = true;
        } else if (a == "-h" || a == "--help") {
            // Returns at once, so options after --help or --version are neither parsed nor
            // checked.
            request.action = Request::Action::Help;
            return request;
        } else if (a == "--version") {
            request.action = Request::Action::Version;
            return request;
        } else if (a == "--tone") {
            request.options.ToneStyle = KeywordValue(a, valueOf(i), kToneKeywords);
            request.toneGiven = true;
        } else if (a == "--neutral") {
            request.options.NeutralTone = KeywordValue(a, valueOf(i), kNeutralKeywords);
        } else if (a == "--u-as") {
            request.options.UAs = KeywordValue(a, valueOf(i), kULetterKeywords);
        } else if (a == "--format") {
            request.format = KeywordValue(a, valueOf(i), kFormatKeywords);
        } else if (a == "--title") {
            request.title = valueOf(i);
        } else if (a == "--hanzi-size" || a == "--pinyin-size") {
            (a == "--hanzi-size" ? request.page.hanziSize : request.page.pinyinSize) =
                ParsePageSize(a, valueOf(i));
            // value_or keeps the first page option seen, so the error names the first html-only
            // option.
            request.pageOption = request.pageOption.value_or(a);
        } else if (a == "--even-columns" || a == "--centre" || a == "--tone-colours") {
            (a == "--even-columns" ? request.page.evenColumns
             : a == "--centre"     ? request.page.centred
                                   : request.page.toneColours) = true;
            request.pageOption = request.pageOption.value_or(a);
        } else if (a == "--layout") {
            request.options.DisplayMode = KeywordValue(a, valueOf(i), kLayoutKeywords);
            request.layoutOption = a;
        } else if (a == "--case") {
            request.options.LetterCase = KeywordValue(a, valueOf(i), kCaseKeywords);
            request.caseGiven = true;
        } else if (a == "--yi-bu") {
            request.options.YiBuTones = KeywordValue(a, valueOf(i), kYiBuKeywords);
        } else if (a == "--per-line") {
            request.options.ItemsPerLine = ParsePerLine(valueOf(i));
            request.layoutOption = a;
        } else if (a == "--crlf") {
            request.crlf = true;
        } else if (a == "--user-dict") {
            const std::string& v = valueOf(i);
            // An empty name is refused here rather than left to fail when the file is opened.
            if (v.empty()) throw UsageError{a + " needs a file name"};
            request.userDictionaries.push_back(v);
        } else if (a == "--names") {
            request.names = true;
        } else if (a == "--readings") {
            request.readings = true;
        } else if (a == "--input-encoding") {
            const std::string& v = valueOf(i);
            if (v != "utf-8" && v != "gb18030")
                throw UsageError{a + " must be utf-8 or gb18030, not \"" + v + "\""};
            request.gb18030Input = v == "gb18030";
        } else if (a == "-o" || a == "--output") {
            const std::string& v = valueOf(i);
            if (v.empty()) throw UsageError{a + " needs a file name (\"-\" for standard output)"};
            if (v == "-")
                request.outputPath.reset();
            else
                request.outputPath = v;
        } else {
            throw UsageError{"unknown option " + a};
        }
    }
    // Done after the loop so a "-" given after "--" also means standard input.
    if (request.inputPath == "-") request.inputPath.reset();
    if (request.format != Request::Format::Text && request.layoutOption)
        throw UsageError{*request.layoutOption + " applies to --format text only"};
    if (request.format != Request::Format::Html && request.title)
        throw UsageError{"--title applies to --format html only"};
    if (request.format != Request::Format::Html && request.pageOption)
        throw UsageError{*request.pageOption + " applies to --format html only"};
    if (request.page.toneColours && (request.options.ToneStyle == Tone::Plain ||
                                     request.options.ToneStyle == Tone::FirstLetter))
        throw UsageError{"--tone-colours needs --tone marked or --tone number"};
    if (request.readings && request.format != Request::Format::Tsv &&
        request.format != Request::Format::Json)
        throw UsageError{"--readings applies to --format tsv and --format json only"};
    // Initials always write first letters: the tone style is forced here, and a different --tone
    // given explicitly is a usage error rather than being overridden without notice.
    if (request.format == Request::Format::Initials) {
        if (request.toneGiven && request.options.ToneStyle != Tone::FirstLetter)
            throw UsageError{"--format initials writes first letters: --tone must be first-letter"};
        request.options.ToneStyle = Tone::FirstLetter;
        // Search keys and name tags are written in lower case unless --case says otherwise.
        if (!request.caseGiven) request.options.LetterCase = Casing::Lower;
    }
    // Read only after the initials block, so a forced first-letter style counts: --format initials
    // --u-as v gets the plain "needs --tone plain or number" message.
    const Tone tone = request.options.ToneStyle;
    if (request.options.NeutralTone == NeutralDigit::Five && tone != Tone::Number)
        throw UsageError{"--neutral 5 needs --tone number"};
    if (request.options.UAs == ULetter::V && tone != Tone::Plain && tone != Tone::Number)
        throw UsageError{tone == Tone::Marked
                             ? "--u-as v needs --tone plain or --tone number (marked tones keep ü)"
                             : "--u-as v needs --tone plain or --tone number"};
    return request;
}

// Writes --help or --version text; a stream that cannot take it is a failure.
int WriteInfo(std::string_view text, std::ostream& out, std::ostream& err) {
    out << text;
    // The flush makes a write failure show in the stream state now, before the status is chosen.
    out.flush();
    if (!out) {
        err << "quillet-convert: cannot write standard output\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

// Opens the input: the named file, or standard input. Returns the descriptor, or -1 after a
// message.
int OpenInput(const std::optional<std::string>& path, int stdinFd, std::ostream& err) {
    // Standard input is passed through unchecked; Run closes only a descriptor it opened from a
    // path.
    if (!path) return stdinFd;
    const int fd = platform::OpenForReading(*path);
    if (fd < 0)
        err << "quillet-convert: cannot read " << EscapeControls(*path) << ": "
            << std::strerror(errno) << "\n";
    return fd;
}

// Opens the compiled tables, or says what is wrong with them.
const ShippedTables* OpenTables(std::ostream& err) {
    const ShippedTables& tables = OpenShippedTables();
    if (!tables.passes) {
        err << "quillet-convert: dictionary: " << tables.error << "\n";
        return nullptr;
    }
    return &tables;
}

// The user dictionaries' rows, in the order of the files. Returns the exit status, after a
// message when a file cannot be read (kExitFailure) or is refused (kExitUsage: not UTF-8, too
// large, or a bad row, the first kMaxListedProblems of them listed).
int ReadUserDictionaries(const Request& request, const MarkingPasses& passes,
                         std::vector<UserRow>& rows, std::ostream& err) {
    // At most this many bad rows are printed per file; with 13 problems, 10 are listed, then "3
    // more bad rows".
    constexpr std::size_t kMaxListedProblems = 10;
    // 64 shifted by 20 bits is 64 MiB, 67108864 bytes.
    constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    for (const std::string& path : request.userDictionaries) {
        const std::string name = EscapeControls(path);
        const int fd = platform::OpenForReading(path);
        if (fd < 0) {
            err << "quillet-convert: cannot read " << name << ": " << std::strerror(errno) << "\n";
            return kExitFailure;
        }
        std::string bytes;
        char buffer[1 << 16];
        // Reads in 64 KiB blocks until end of file, or until the bytes so far pass the limit, so
        // at most one block past the limit is read before the file is refused.
        for (;;) {
            const auto got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || bytes.size() > kMaxBytes) {
                // errno is saved before close, which may change it, so the message names the
                // read's own error.
                const int error = errno;
                ::close(fd);
                if (got < 0) {
                    err << "quillet-convert: cannot read " << name << ": " << std::strerror(error)
                        << "\n";
                    return kExitFailure;
                }
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        // A file of exactly 64 MiB is accepted; one byte more is refused as a usage error.
        if (bytes.size() > kMaxBytes) {
            err << "quillet-convert: " << name << ": a user dictionary may hold at most 64 MB\n";
            return kExitUsage;
        }
        std::size_t badOffset = 0;
        const std::optional<std::u16string> text = DecodeUtf8(bytes, &badOffset);
        if (!text) {
            err << "quillet-convert: " << name << ": not valid UTF-8 (bad byte at offset "
                << badOffset << ")\n";
            return kExitUsage;
        }
        ParsedUserDictionary parsed =
            ParseUserDictionary(*text, [&](char32_t c) { return passes.ReadsChar(c); });
        if (!parsed.problems.empty()) {
            for (std::size_t i = 0; i < parsed.problems.size() && i < kMaxListedProblems; ++i)
                err << name << ":" << parsed.problems[i].line << ": "
                    << EscapeControls(DescribeUserRowProblem(parsed.problems[i])) << "\n";
            if (parsed.problems.size() > kMaxListedProblems)
                err << name << ": " << parsed.problems.size() - kMaxListedProblems
                    << " more bad rows\n";
            err << "quillet-convert: " << name << ": the user dictionary has bad rows\n";
            return kExitUsage;
        }
        // The first file's rows are moved in whole; later files are appended after them, keeping
        // the order in which the files were given.
        if (rows.empty())
            rows = std::move(parsed.rows);
        else
            rows.insert(rows.end(), std::make_move_iterator(parsed.rows.begin()),
                        std::make_move_iterator(parsed.rows.end()));
    }
    return kExitSuccess;
}

// Thrown by the output when it cannot take the bytes; the message is already known.
struct OutputFailed {};

// Added to the message about input that is not UTF-8 when its bytes from the bad one on read
// as GB18030 (or GBK) text with characters outside ASCII.
constexpr std::string_view kGb18030Hint = "; for GBK/GB18030 text add --input-encoding gb18030";

// Returns false when no byte has the high bit set. Otherwise it decodes with a fresh reader
// starting at the bad byte; last tells the reader whether the input ends with these bytes.
bool ReadsAsGb18030(std::string_view bytes, bool last) {
    if (std::none_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; }))
        return false;
    Gb18030Reader reader;
    std::u16string_view text;
    return reader.Decode(bytes, last, text);
}

// Reads the input in pieces and feeds it to `stream` (a ConversionStream or an
// AnnotatedStream), which writes its result as it is produced; then finishes the stream.
// Returns the exit status, after a message when it is not success.
template <typename Stream>
int FeedInput(const Request& request, int fd, Stream& stream, std::ostream& err,
              const StreamSizes& sizes) {
    const std::string name =
        request.inputPath ? EscapeControls(*request.inputPath) : "standard input";
    Utf8Reader utf8;
    Gb18030Reader gb18030;
    // At least one byte, so that even with a readBytes of 0 each read can bring data; a read into
    // an empty buffer would return 0 and be taken as end of input.
    std::string buffer(std::max<std::size_t>(sizes.readBytes, 1), '\0');
    std::u16string_view text;
    // Lets the decoder's offset, counted over the whole input, be mapped to a position in the
    // current buffer.
    std::uint64_t pieceStart = 0;  // offset in the input of the piece read last
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // EBADF on standard input gets its own message, since strerror alone would not say the
            // descriptor was closed or write-only.
            if (!request.inputPath && errno == EBADF)
                err << "quillet-convert: cannot read standard input: it is closed or not open "
                       "for reading\n";
            else
                err << "quillet-convert: cannot read " << name << ": " << std::strerror(errno)
                    << "\n";
            return kExitFailure;
        }
        // A read of 0 bytes ends the input; the decoder still gets that empty piece with last set,
        // so it can report a sequence cut off at the end.
        const bool last = n == 0;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(n));
        if (request.gb18030Input ? !gb18030.Decode(bytes, last, text)
                                 : !utf8.Decode(bytes, last, text)) {
            if (request.gb18030Input)
                err << "quillet-convert: " << name << " is not valid GB18030 (bad byte at offset "
                    << gb18030.BadOffset() << ")\n";
            else
                err << "quillet-convert: " << name << " is not valid UTF-8 (bad byte at offset "
                    << utf8.BadOffset() << ")"
                    << (utf8.BadOffset() >= pieceStart &&
                                utf8.BadOffset() - pieceStart < bytes.size() &&
                                ReadsAsGb18030(bytes.substr(utf8.BadOffset() - pieceStart), last)
                            ? kGb18030Hint
                            : platform::NotUtf8Hint())
                    << "\n";
            return kExitFailure;
        }
        pieceStart += bytes.size();
        stream.Feed(text);
        // HeldUnits counts text the stream keeps back because it cannot split it yet; once that
        // passes maxRunUnits the run fails instead of buffering without limit.
        if (stream.HeldUnits() > sizes.maxRunUnits) {
            err << "quillet-convert: " << name << " is too long to convert: more than "
                << FormatCount(sizes.maxRunUnits)
                << " characters in a row that all occur in dictionary words, with no other "
                   "character between them where the text could be split\n";
            return kExitFailure;
        }
        // Checked after Feed, so the text decoded from the final empty read is still fed.
        if (last) break;
    }
    // Finish runs only when every piece was read and decoded; each failing path returns before it.
    stream.Finish();
    return kExitSuccess;
}

// The runs with each line break of their text (CR LF: the input's line breaks are all read
// so) as LF, when the output's line breaks are LF.
class RunLineBreaks {
  public:
    explicit RunLineBreaks(bool crlf) : crlf_(crlf) {}

    // With CR LF output the runs are returned unchanged. Otherwise the runs are copied and each
    // text that holds a CR is rebuilt in texts_; the span returned stays valid only until the next
    // call.
    std::span<const AnnotatedRun> Apply(std::span<const AnnotatedRun> runs) {
        if (crlf_) return runs;
        runs_.assign(runs.begin(), runs.end());
        texts_.clear();
        std::size_t size = 0;
        for (const AnnotatedRun& run : runs)
            if (run.text.find(u'\r') != std::u16string_view::npos) size += run.text.size();
        // Removing CRs only shortens a text, so this reserve is never exceeded and push_back never
        // reallocates, which would leave earlier views pointing at freed memory.
        texts_.reserve(size);  // the views below stay valid
        for (AnnotatedRun& run : runs_) {
            if (run.text.find(u'\r') == std::u16string_view::npos) continue;
            const std::size_t from = texts_.size();
            for (std::size_t i = 0; i < run.text.size(); ++i)
                if (!(run.text[i] == u'\r' && i + 1 < run.text.size() && run.text[i + 1] == u'\n'))
                    texts_.push_back(run.text[i]);
            run.text = std::u16string_view(texts_).substr(from);
        }
        return runs_;
    }

  private:
    bool crlf_;
    std::vector<AnnotatedRun> runs_;
    std::u16string texts_;
};

// The page title: --title, else the input file's name without its folder.
std::u16string PageTitle(const Request& request) {
    // --title wins even when it is empty; only when it is absent is the input file's name used.
    std::string title = request.title.value_or("");
    if (!request.title && request.inputPath) {
        title = *request.inputPath;
        // Only '/' counts as a separator here: "poems/spring.txt" gives "spring.txt".
        if (const std::size_t slash = title.find_last_of('/'); slash != std::string::npos)
            title.erase(0, slash + 1);
    }
    // A name that is not valid UTF-8 falls back to the byte-by-byte widening, so a title is always
    // produced.
    if (auto decoded = DecodeUtf8(title)) return std::move(*decoded);
    return Latin1ToUtf16(title);
}

// Converts the input in the requested format, writing the result as it is produced.
int ConvertStream(const Request& request, int fd, const ShippedTables& tables,
                  const std::function<void(std::string_view)>& write, std::ostream& err,
                  const StreamSizes& sizes) {
    const MarkingPasses& passes = *tables.passes;
    using Format = Request::Format;
    if (request.format == Format::Text) {
        // The writer keeps partial state between chunks; the final Encode with true writes what it
        // still holds, and is done only after a successful feed.
        Utf8Writer writer(request.crlf ? u"\r\n" : u"\n");
        ConversionStream stream(
            passes, request.options,
            [&](std::u16string_view text) { write(writer.Encode(text, false)); }, {},
            sizes.chunkUnits);
        const int status = FeedInput(request, fd, stream, err, sizes);
        if (status == kExitSuccess) write(writer.Encode({}, true));
        return status;
    }
    // The runs go to the writer of the format, chunk by chunk.
    auto convert = [&](auto& writer, auto&& adapt) {
        AnnotatedStream stream(
            passes, request.options,
            [&](std::span<const AnnotatedRun> runs) { writer.Put(adapt(runs)); }, {},
            sizes.chunkUnits);
        const int status = FeedInput(request, fd, stream, err, sizes);
        if (status == kExitSuccess) writer.Finish();
        return status;
    };
    const auto asIs = [](std::span<const AnnotatedRun> runs) { return runs; };
    if (request.format == Format::Html) {
        PageSettings page = request.page;
        // The title line above the text appears only with --title, while the page title in the
        // head is always set, falling back to the file name.
        if (request.title) page.titleLine = PageTitle(request);
        RubyHtmlWriter writer(write, PageTitle(request), page);
        return convert(writer, asIs);
    }
    if (request.format == Format::Initials) {
        Utf8Writer utf8(request.crlf ? u"\r\n" : u"\n");
        InitialsWriter writer([&](std::u16string_view text) { write(utf8.Encode(text, false)); });
        const int status = convert(writer, asIs);
        if (status == kExitSuccess) write(utf8.Encode({}, true));
        return status;
    }
    // Only tsv and json pass their runs through the line break adaptation; html and initials take
    // the runs as they come.
    RunLineBreaks breaks(request.crlf);
    const auto adapt = [&](std::span<const AnnotatedRun> runs) { return breaks.Apply(runs); };
    std::optional<StyledReadings> readings;
    // Run has already checked that the readings open, so the dereference here follows a successful
    // OpenShippedReadings.
    if (request.readings) readings.emplace(*OpenShippedReadings(), request.options);
    const StyledReadings* wanted = readings ? &*readings : nullptr;
    if (request.format == Format::Tsv) {
        TsvRunWriter writer(write, request.crlf ? "\r\n" : "\n", wanted);
        return convert(writer, adapt);
    }
    JsonRunWriter writer(write, wanted);
    return convert(writer, adapt);
}

int Run(const std::vector<std::string>& args, int input, std::ostream& out, std::ostream& err,
        const StreamSizes& sizes) {
    const Request request = ParseArguments(args);
    if (request.action == Request::Action::Help) return WriteInfo(kUsage, out, err);
    if (request.action == Request::Action::Version)
        return WriteInfo("quillet-convert " QUILLET_VERSION "\n", out, err);

    const int fd = OpenInput(request.inputPath, input, err);
    // Only a named file that failed to open ends the run here, after OpenInput's message.
    if (fd < 0 && request.inputPath) return kExitFailure;
    // Closes only a descriptor opened from a path (standard input is held as -1), on every return
    // and also when an exception leaves Run.
    struct CloseInput {
        int fd;
        ~CloseInput() {
            if (fd >= 0) ::close(fd);
        }
    } closeInput{request.inputPath ? fd : -1};

    // The output is opened before the work, so a target that cannot be written fails at once.
    OutputFile file;
    // The target is opened before the tables and the input are touched, so an unwritable target
    // fails before any work.
    if (request.outputPath && !file.Open(*request.outputPath)) {
        err << "quillet-convert: " << EscapeControls(file.Error()) << "\n";
        return kExitFailure;
    }

    const ShippedTables* tables = OpenTables(err);
    if (!tables) return kExitDictionary;
    // The readings are opened here, before any input is read, so damaged readings give
    // kExitDictionary rather than failing midway.
    if (std::string error; request.readings && !OpenShippedReadings(&error)) {
        err << "quillet-convert: dictionary: " << error << "\n";
        return kExitDictionary;
    }
    // These three live in Run's scope because tables is repointed at the copy, which points at
    // withUserRows; both must outlive ConvertStream.
    std::optional<MarkingPasses> withUserRows;
    ShippedTables tablesWithUserRows;
    std::vector<UserRow> rows;
    if (!request.userDictionaries.empty()) {
        if (const int status = ReadUserDictionaries(request, *tables->passes, rows, err);
            status != kExitSuccess)
            return status;
        withUserRows = tables->passes->WithUserRows(rows);
        tablesWithUserRows = *tables;
        tablesWithUserRows.passes = &*withUserRows;
        tables = &tablesWithUserRows;
    }
    std::optional<NameReading> names;
    // A copy of the request, so that options.Names can point at the local names object while
    // request stays const.
    Request named = request;
    if (request.names) {
        std::string error;
        const std::vector<SurnameRow>* surnames = OpenShippedSurnames(&error);
        if (!surnames) {
            err << "quillet-convert: dictionary: " << error << "\n";
            return kExitDictionary;
        }
        // The user rows are handed to the name reader too, so that a --user-dict row can win over
        // a surname.
        names.emplace(*surnames, rows);
        named.options.Names = &*names;
    }

    // Standard output is written as the result is produced; the -o file is replaced only once
    // the whole result is written (a failed run leaves it as it was).
    const auto write = [&](std::string_view bytes) {
        // Empty pieces are skipped rather than passed on to the file or the stream.
        if (bytes.empty()) return;
        if (request.outputPath) {
            if (!file.Write(bytes)) throw OutputFailed{};
        } else if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            throw OutputFailed{};
        }
    };
    try {
        if (const int status = ConvertStream(named, fd, *tables, write, err, sizes);
            status != kExitSuccess)
            return status;
        // The -o file replaces its target only here, after a successful conversion; standard
        // output is flushed so a buffered write failure is caught.
        if (request.outputPath ? !file.Commit() : !out.flush()) throw OutputFailed{};
    } catch (const OutputFailed&) {
        if (request.outputPath)
            err << "quillet-convert: " << EscapeControls(file.Error()) << "\n";
        else
            err << "quillet-convert: cannot write standard output\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, int input, std::ostream& out,
                      std::ostream& err, const StreamSizes& sizes) {
    try {
        return Run(args, input, out, err, sizes);
    } catch (const UsageError& e) {
        err << "quillet-convert: " << EscapeControls(e.message)
            << "\nTry 'quillet-convert --help'.\n";
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        err << "quillet-convert: out of memory\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        err << "quillet-convert: " << e.what() << "\n";
        return kExitFailure;
    }
}

int ConvertCommandMain(int argc, char** argv) {
    platform::PrepareProcess();
    // Unties the C++ streams from C stdio, so std::cout keeps its own buffer.
    std::ios::sync_with_stdio(false);
    // Messages come only at the end of a run, and go out in one piece, so that a Windows
    // console can be given them as UTF-16.
    std::ostringstream messages;
    // Messages go to a string stream rather than to standard error, and are written in one piece
    // by platform::WriteMessages after the run ends.
    const int status =
        RunConvertCommand(platform::Arguments(argc, argv), STDIN_FILENO, std::cout, messages);
    platform::WriteMessages(messages.str());
    return status;
}

}  // namespace quillet::cli
