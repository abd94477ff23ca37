// Speed of the conversion engine on real prose.
//
//   build/tools/bench/quillet_bench [--benchmark_filter=...]
//
// The prose comes from the annotated sentences the table generator learns from (their
// marks removed), repeated to length. QUILLET_PROSE overrides the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "dictionary/LoadTable.h"
#include "dictionary/UserDictionary.h"
#include "engine/AnnotatedStream.h"
#include "engine/ConversionStream.h"
#include "engine/ConvertText.h"
#include "engine/MarkingPasses.h"
#include "engine/TableImage.h"
#include "export/RubyHtml.h"
#include "export/RunLists.h"
#include "support/LiteralOracle.h"
#include "tables/ShippedTables.h"
#include "text/Utf8.h"

namespace {

using namespace quillet;

// The prose as the engine reads it: UTF-8 decoded, the annotation marks (U+2581) dropped and
// every LF a CR LF.
std::u16string ProseText(const std::string& bytes) {
    const std::optional<std::u16string> decoded = DecodeUtf8(bytes);
    if (!decoded) throw std::runtime_error("the prose file is not UTF-8");
    std::u16string out;
    out.reserve(decoded->size());
    for (const char16_t c : *decoded) {
        if (c == u'\u2581') continue;
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

const std::u16string& Prose() {
    static const std::u16string prose = [] {
        const char* path = std::getenv("QUILLET_PROSE");
        std::ifstream in(path ? path : QUILLET_DEFAULT_PROSE, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read the prose file");
        std::ostringstream s;
        s << in.rdbuf();
        return ProseText(s.str());
    }();
    return prose;
}

std::u16string ProseOfLength(std::size_t n) {
    std::u16string text;
    while (text.size() < n) text += Prose();
    text.resize(n);
    if (!text.empty() && text.back() == u'\r') text.back() = u'。';
    return text;
}

// The passes the programs convert with: the image compiled into the program.
const MarkingPasses& Passes() {
    const ShippedTables& tables = OpenShippedTables();
    if (!tables.passes) throw std::runtime_error(tables.error);
    return *tables.passes;
}

// What the programs did at start-up before the tables were compiled at build time.
void BM_LoadAndCompile(benchmark::State& state) {
    for (auto _ : state) {
        PinyinDictionary d;
        LoadPinyinDictionary(d);
        MarkingPasses passes(d);
        benchmark::DoNotOptimize(passes.Problems().size());
    }
}
BENCHMARK(BM_LoadAndCompile)->Unit(benchmark::kMillisecond);

// What they do now: open the image in place, with all its checks.
void BM_OpenImage(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto passes = TableImage::Open(ShippedTableImage(), error);
        if (!passes) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(passes);
    }
}
BENCHMARK(BM_OpenImage)->Unit(benchmark::kMillisecond);

void BM_WordPassToned(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Passes().ConvertWordsPYSD(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WordPassToned)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CharPassToned(benchmark::State& state) {
    const auto text =
        Passes().ConvertWordsPYSD(ProseOfLength(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Passes().ConvertCharsPYSD(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CharPassToned)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MarkHanzi(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Passes().MarkHanzi(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MarkHanzi)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ConvertText(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    ConversionOptions options;
    options.DisplayMode = state.range(1) ? Display::PinyinHanzi : Display::PinyinOnly;
    for (auto _ : state) benchmark::DoNotOptimize(ConvertText(Passes(), options, text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(state.range(1) ? "pinyin-hanzi, toned" : "pinyin only, toned");
}
BENCHMARK(BM_ConvertText)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// The conversion as quillet-convert runs it: the source fed in pieces, the result handed on as
// it is produced (here only counted).
void BM_ConversionStream(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    ConversionOptions options;
    options.DisplayMode = Display::PinyinHanzi;
    for (auto _ : state) {
        std::size_t written = 0;
        ConversionStream stream(Passes(), options,
                                [&](std::u16string_view piece) { written += piece.size(); });
        for (std::size_t i = 0; i < text.size(); i += 32768)
            stream.Feed(std::u16string_view(text).substr(i, 32768));
        stream.Finish();
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("pinyin-hanzi, toned, in pieces of 32768");
}
BENCHMARK(BM_ConversionStream)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A user dictionary of 10,000 rows as a user might grow it: every sixth word of the tables with
// its toned reading, and one hanzi in ten of the character table with its reading (UTF-8 text
// as the file holds it).
const std::u16string& UserDictionaryText() {
    static const std::u16string text = [] {
        PinyinDictionary d;
        LoadPinyinDictionary(d);
        std::u16string out = u"# 10,000 rows\n";
        auto syllables = [](std::u16string_view stored) {
            std::u16string line;
            for (std::size_t i = 0; i < stored.size(); ++i) {
                if (stored.substr(i, 3) == u" @$") {
                    i += 2;
                    line.push_back(u' ');
                    continue;
                }
                line.push_back(stored[i]);
            }
            while (!line.empty() && (line.back() == u' ' || line.back() == u'\r')) line.pop_back();
            return line;
        };
        std::size_t rows = 0;
        for (std::size_t i = 0; i < d.MuchWord.size() && rows < 8000; i += 6) {
            const std::u16string line = syllables(d.MuchWordPYSD[i]);
            // a word read with more or fewer syllables than it has hanzi (儿 words) is no row
            if (std::count(line.begin(), line.end(), u' ') + 1 !=
                static_cast<std::ptrdiff_t>(d.MuchWord[i].size()))
                continue;
            out += d.MuchWord[i] + u" " + line + u"\n";
            ++rows;
        }
        for (std::size_t i = 0; i < d.DistinctWord.size() && rows < 10000; i += 10, ++rows)
            out += d.DistinctWord[i] + u" " + d.OnlyWordPYSD[i] + u"\n";
        return out;
    }();
    return text;
}

MarkingPasses PassesWithUserDictionary(const std::u16string& text) {
    const MarkingPasses& passes = Passes();
    const ParsedUserDictionary parsed =
        ParseUserDictionary(text, [&](char32_t c) { return passes.ReadsChar(c); });
    if (!parsed.problems.empty())
        throw std::runtime_error(DescribeUserRowProblem(parsed.problems.front()));
    return passes.WithUserRows(parsed.rows);
}

// What a 10,000-row user dictionary adds to the start of a conversion: decoding the file's
// bytes, reading its rows and building the passes with them.
void BM_UserDictionaryStart(benchmark::State& state) {
    const std::string bytes = EncodeUtf8WithReplacement(UserDictionaryText());
    for (auto _ : state) {
        const std::optional<std::u16string> text = DecodeUtf8(bytes);
        if (!text) throw std::runtime_error("the user dictionary is not UTF-8");
        benchmark::DoNotOptimize(PassesWithUserDictionary(*text));
    }
    state.SetLabel("10,000 rows, from UTF-8");
}
BENCHMARK(BM_UserDictionaryStart)->Unit(benchmark::kMillisecond);

// ConvertText with the 10,000 rows in front of the tables (compare BM_ConvertText).
void BM_ConvertTextWithUserDictionary(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    const MarkingPasses passes = PassesWithUserDictionary(UserDictionaryText());
    ConversionOptions options;
    options.DisplayMode = state.range(1) ? Display::PinyinHanzi : Display::PinyinOnly;
    for (auto _ : state) benchmark::DoNotOptimize(ConvertText(passes, options, text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(state.range(1) ? "pinyin-hanzi, toned, 10,000 user rows"
                                  : "pinyin only, toned, 10,000 user rows");
}
BENCHMARK(BM_ConvertTextWithUserDictionary)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// A whole result as UTF-8 bytes, as quillet-convert writes it, in each format: the text
// layouts, and the annotated runs as a page, JSON and TSV (only counted here).
void BM_Export(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    enum { PinyinOnly, PinyinHanzi, Html, Json, Tsv };
    const auto format = state.range(1);
    ConversionOptions options;
    options.DisplayMode = format == PinyinHanzi ? Display::PinyinHanzi : Display::PinyinOnly;
    std::size_t written = 0;
    const auto count = [&](std::string_view bytes) { written += bytes.size(); };
    auto feed = [&](auto& stream) {
        for (std::size_t i = 0; i < text.size(); i += 32768)
            stream.Feed(std::u16string_view(text).substr(i, 32768));
        stream.Finish();
    };
    auto runs = [&](auto& writer) {
        AnnotatedStream stream(Passes(), options,
                               [&](std::span<const AnnotatedRun> r) { writer.Put(r); });
        feed(stream);
        writer.Finish();
    };
    for (auto _ : state) {
        written = 0;
        if (format == Html) {
            RubyHtmlWriter writer(count, u"");
            runs(writer);
        } else if (format == Json) {
            JsonRunWriter writer(count);
            runs(writer);
        } else if (format == Tsv) {
            TsvRunWriter writer(count);
            runs(writer);
        } else {
            ConversionStream stream(Passes(), options, [&](std::u16string_view piece) {
                count(EncodeUtf8WithReplacement(piece));
            });
            feed(stream);
        }
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(written);
    state.SetLabel(std::array{"text, pinyin only", "text, pinyin-hanzi", "html", "json",
                              "tsv"}[static_cast<std::size_t>(format)]);
}
BENCHMARK(BM_Export)->ArgsProduct({{1000000}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

// The row-by-row definition, for the ratio: one whole-text replace per table row.
void BM_LiteralRowByRow(benchmark::State& state) {
    const auto text = ProseOfLength(static_cast<std::size_t>(state.range(0)));
    static const PinyinDictionary d = [] {
        PinyinDictionary loaded;
        LoadPinyinDictionary(loaded);
        return loaded;
    }();
    for (auto _ : state) {
        auto converted = oracle::ConvertCharsPYSD(d, oracle::ConvertWordsPYSD(d, text));
        benchmark::DoNotOptimize(converted);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LiteralRowByRow)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
