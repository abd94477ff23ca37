/*
 * FirstLineOf and WithoutFirstLine share one idea of the first line: leading spaces and line
 * breaks skipped, then everything up to the next CR or LF. WithoutFirstLine wraps a sink in a
 * state machine that walks the runs character by character until the body starts, dropping the
 * line and the breaks after it. The state lives behind a shared pointer, so it survives between
 * calls and is shared by copies of the returned function; once in the body, chunks pass through
 * unchanged.
 */
#include "export/TitleLine.h"

#include <memory>
#include <vector>

namespace quillet {

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || IsBreak(c); }

}  // namespace

std::u16string FirstLineOf(std::u16string_view source) {
    // Leading blank lines count as spaces here, so they never become the title.
    std::size_t start = 0;
    while (start < source.size() && IsSpace(source[start])) ++start;
    std::size_t end = start;
    while (end < source.size() && !IsBreak(source[end])) ++end;
    while (end > start && IsSpace(source[end - 1])) --end;
    return std::u16string(source.substr(start, end - start));
}

AnnotatedStream::Sink WithoutFirstLine(AnnotatedStream::Sink sink) {
    // Before the line's first character, inside the line, on the breaks after it, past them.
    enum class Where { kBefore, kInLine, kAfter, kBody };
    struct State {
        Where where = Where::kBefore;
        std::vector<AnnotatedRun> runs;
    };
    // A shared pointer keeps the state alive after this function returns and shared between copies
    // of the returned sink.
    auto state = std::make_shared<State>();
    return [sink = std::move(sink), state](std::span<const AnnotatedRun> runs) {
        // Past the title, chunks are forwarded as they are, with no copying.
        if (state->where == Where::kBody) {
            sink(runs);
            return;
        }
        // The buffer is reused from call to call and collects only this chunk's body part.
        state->runs.clear();
        for (const AnnotatedRun& run : runs) {
            if (state->where == Where::kBody) {
                state->runs.push_back(run);
                continue;
            }
            if (!run.pinyin.empty()) {
                // A hanzi: part of the line, or the first of the body.
                if (state->where == Where::kAfter) {
                    state->where = Where::kBody;
                    state->runs.push_back(run);
                } else {
                    state->where = Where::kInLine;
                }
                continue;
            }
            const std::u16string_view text = run.text;
            std::size_t i = 0;
            for (; i < text.size() && state->where != Where::kBody; ++i) {
                const char16_t c = text[i];
                switch (state->where) {
                    case Where::kBefore:
                        if (!IsSpace(c)) state->where = Where::kInLine;
                        break;
                    case Where::kInLine:
                        if (IsBreak(c)) state->where = Where::kAfter;
                        break;
                    case Where::kAfter:
                        if (!IsBreak(c)) {
                            state->where = Where::kBody;
                            // Undoes the loop's ++i so i points at this character: for "A\r\nB"
                            // the loop ends with i at 3 and the body run is "B".
                            --i;  // the body starts with this character
                        }
                        break;
                    case Where::kBody:
                        break;
                }
            }
            // The rest of this text becomes a run of its own with an empty syllable.
            if (state->where == Where::kBody && i < text.size())
                state->runs.push_back({text.substr(i), {}});
        }
        // A chunk that lies wholly within the title line or its breaks produces no call to the
        // sink.
        if (!state->runs.empty()) sink(state->runs);
    };
}

}  // namespace quillet
