/*
 * Two streaming writers turn annotated runs into TSV lines or a JSON array. Each Put builds its
 * chunk in buffer_, hands it to out_ in one call and clears the buffer. A readings column is added
 * only for runs with a syllable, from readings_->Of(run.text). JsonRunWriter's first_ records
 * whether the opening bracket has been written, which Finish needs to close the array.
 */
#include "export/RunLists.h"

#include <cstdio>

#include "export/Utf8Escape.h"

namespace quillet {

TsvRunWriter::TsvRunWriter(Out out, std::string_view lineEnd, const StyledReadings* readings)
    : out_(std::move(out)), lineEnd_(lineEnd), readings_(readings) {}

void TsvRunWriter::Put(std::span<const AnnotatedRun> runs) {
    // Only TAB, CR, LF and backslash are escaped; the backslash itself must be, or a text holding
    // a backslash and a t would read back as a TAB.
    auto escape = [](UChar32 c, std::string& out) {
        switch (c) {
            case u'\t':
                out += "\\t";
                return true;
            case u'\r':
                out += "\\r";
                return true;
            case u'\n':
                out += "\\n";
                return true;
            case u'\\':
                out += "\\\\";
                return true;
            default:
                return false;
        }
    };
    for (const AnnotatedRun& run : runs) {
        AppendUtf8(buffer_, run.text, escape);
        buffer_ += '\t';
        AppendUtf8(buffer_, run.pinyin, escape);
        // Only a run with a syllable gets the third column, so lines of other text keep two
        // columns.
        if (readings_ && !run.pinyin.empty()) {
            buffer_ += '\t';
            // The separator is empty before the first reading and a space after it: readings hǎo
            // and hào give "hǎo hào".
            const char* separator = "";
            for (const std::u16string& reading : readings_->Of(run.text)) {
                buffer_ += separator;
                AppendUtf8(buffer_, reading, escape);
                separator = " ";
            }
        }
        buffer_ += lineEnd_;
    }
    // An empty span of runs produces no call to out_.
    if (!buffer_.empty()) out_(buffer_);
    buffer_.clear();
}

void TsvRunWriter::Finish() {}

JsonRunWriter::JsonRunWriter(Out out, const StyledReadings* readings)
    : out_(std::move(out)), readings_(readings) {}

void JsonRunWriter::Put(std::span<const AnnotatedRun> runs) {
    auto escape = [](UChar32 c, std::string& out) {
        switch (c) {
            case u'"':
                out += "\\\"";
                return true;
            case u'\\':
                out += "\\\\";
                return true;
            case u'\b':
                out += "\\b";
                return true;
            case u'\f':
                out += "\\f";
                return true;
            case u'\n':
                out += "\\n";
                return true;
            case u'\r':
                out += "\\r";
                return true;
            case u'\t':
                out += "\\t";
                return true;
            default:
                break;
        }
        // Every other code point of 0x20 or more goes to AppendUtf8's plain UTF-8 path.
        if (c >= 0x20 && !U_IS_SURROGATE(c)) return false;
        // Other control characters, and a lone surrogate, which UTF-8 cannot carry.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
        out += escaped;
        return true;
    };
    for (const AnnotatedRun& run : runs) {
        // The bracket is written together with the first object, so a result with no runs never
        // opens the array.
        buffer_ += first_ ? "[\n{\"text\": \"" : ",\n{\"text\": \"";
        first_ = false;
        AppendUtf8(buffer_, run.text, escape);
        buffer_ += "\", \"pinyin\": \"";
        AppendUtf8(buffer_, run.pinyin, escape);
        buffer_ += '"';
        if (readings_ && !run.pinyin.empty()) {
            buffer_ += ", \"readings\": [";
            bool any = false;
            for (const std::u16string& reading : readings_->Of(run.text)) {
                // The first reading is opened with a quote, each later one with a closing quote, a
                // comma and an opening quote; no readings give [].
                buffer_ += any ? "\", \"" : "\"";
                AppendUtf8(buffer_, reading, escape);
                any = true;
            }
            buffer_ += any ? "\"]" : "]";
        }
        buffer_ += '}';
    }
    if (!buffer_.empty()) out_(buffer_);
    buffer_.clear();
}

// With first_ still set nothing was written, so the whole array is []; otherwise only the closing
// bracket is missing.
void JsonRunWriter::Finish() { out_(first_ ? "[]\n" : "\n]\n"); }

}  // namespace quillet
