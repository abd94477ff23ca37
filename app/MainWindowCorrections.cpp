// Corrections: 改读音 on the result box, the user dictionary and its dialog.
#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <utility>

#include "app/MainWindow.h"
#include "app/ReadingDialog.h"
#include "app/ResultView.h"
#include "app/UserDictionaryDialog.h"
#include "app/UserDictionaryFile.h"
#include "engine/HanziReadings.h"
#include "tables/ShippedTables.h"

namespace quillet {

namespace {

// Passes the length explicitly, so the view needs no terminating null and an empty view gives an
// empty string.
QString FromU16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The readings the dialog offers for `hanzi`: as the result box writes them and as a row of the
// user dictionary does, the one the box shows (`current`) selected, first when it is none of
// them.
ReadingChoice ChoiceFor(const QString& hanzi, const QString& current,
                        const ConversionOptions& options) {
    ReadingChoice choice;
    choice.hanzi = hanzi;
    // When the shipped readings cannot be opened, `shown` and `toned` stay empty and `current`
    // ends up as the only entry.
    if (const HanziReadings* readings = OpenShippedReadings()) {
        const std::u16string text = hanzi.toStdU16String();
        const std::vector<std::u16string> shown = StyledReadings(*readings, options).Of(text);
        const std::u32string code = hanzi.toStdU32String();
        std::vector<std::u16string_view> toned;
        // Toned readings are looked up only when `hanzi` is a single code point; otherwise every
        // `toned` entry below stays empty.
        if (code.size() == 1) toned = readings->Of(code.front());
        for (const std::u16string& s : shown) {
            // Without tone marks a shown reading stands for the first of its toned readings.
            const QString written = FromU16(s);
            QString row;
            for (std::u16string_view t : toned) {
                const QString candidate = FromU16(t);
                // With marked tones the shown reading is compared as it is; with any other style
                // each toned candidate is first stripped of its mark. Case is ignored either way.
                if (options.ToneStyle == Tone::Marked
                        ? candidate.compare(written, Qt::CaseInsensitive) == 0
                        : FromU16(WithoutToneMark(t)).compare(written, Qt::CaseInsensitive) == 0) {
                    row = candidate;
                    break;
                }
            }
            // `shown` and `toned` grow in step, so index i of one belongs to index i of the other.
            // An empty `toned` entry means the reading cannot become a user dictionary row.
            choice.shown << written;
            choice.toned << row;
        }
    }
    // `indexOf` needs an exact, case-sensitive match with the text the box shows now.
    choice.current = static_cast<int>(choice.shown.indexOf(current));
    // A reading the tables do not offer (for example, one typed into the box) is put first. Its
    // row form is its normalised syllable, or empty when `NormalizeSyllable` rejects it.
    if (choice.current < 0) {
        std::u16string normal;
        choice.shown.prepend(current);
        choice.toned.prepend(NormalizeSyllable(current.toStdU16String(), normal) ? FromU16(normal)
                                                                                 : QString());
        choice.current = 0;
    }
    return choice;
}

}  // namespace

QString MainWindow::UserDictionaryPath() const { return environment_.userDictionaryPath(); }

// The file is opened at the first call. Its character test captures `passes_` as it stands then,
// so it answers false for every character if `passes_` was still null.
UserDictionaryFile* MainWindow::UserDictionary() {
    if (!userDictionary_) {
        const MarkingPasses* passes = passes_;
        userDictionary_ = std::make_unique<UserDictionaryFile>(
            UserDictionaryPath(),
            [passes](char32_t c) { return passes != nullptr && passes->ReadsChar(c); });
    }
    return userDictionary_.get();
}

ConversionWorker::PassesFn MainWindow::UserRowPasses() {
    UserDictionaryFile& file = *UserDictionary();
    QString problem;
    // A read problem is only reported: the run goes on with the rows read before.
    const bool read = file.Refresh(&problem, false);
    if (!problem.isEmpty()) {
        ShowMessage(tr("无法读取用户词典“%1”，这次转换照旧使用上次读到的词。\n\n%2")
                        .arg(QDir::toNativeSeparators(file.Path()), problem));
    }
    // The aliasing constructor with an empty owner points at `passes_` without owning it. The
    // tables can then travel in the same type as `userPasses_`, but they must outlive every run
    // that uses them.
    std::shared_ptr<const MarkingPasses> tables(std::shared_ptr<void>(), passes_);
    // When nothing was read again and no row changed, no parsing is done. The run reuses the
    // passes built last, or the bare tables before the first build.
    if (!read && !userRowsChanged_) {
        std::shared_ptr<const MarkingPasses> current = userPasses_ ? userPasses_ : tables;
        return [current] { return current; };
    }
    userRowsChanged_ = false;
    // The text is copied into a build shared with the worker's lambda, so `UserRowsMade` can still
    // see the parsed problems after the run.
    rowsBuild_ = std::make_shared<UserRowsBuild>();
    rowsBuild_->text = file.Text();
    rowsBuild_->report = read;
    return [build = rowsBuild_, tables]() -> std::shared_ptr<const MarkingPasses> {
        const MarkingPasses& passes = *tables;
        build->parsed =
            ParseUserDictionary(build->text, [&passes](char32_t c) { return passes.ReadsChar(c); });
        // A file with no usable rows leaves the tables untouched.
        if (build->parsed.rows.empty()) return tables;
        return std::make_shared<const MarkingPasses>(passes.WithUserRows(build->parsed.rows));
    };
}

void MainWindow::UserRowsMade(std::shared_ptr<const MarkingPasses> passes) {
    // The build is taken out whatever happens. When the run reused cached passes there is no
    // build, and nothing is done.
    std::shared_ptr<UserRowsBuild> build = std::exchange(rowsBuild_, nullptr);
    if (!build) return;
    if (!passes) {
        // The run ended before it made them: the next one does.
        userRowsChanged_ = true;
        return;
    }
    // These passes are reused by later runs until the file or the rows change.
    userPasses_ = std::move(passes);
    // The lines that are not usable rows are listed once for each reading of a changed file.
    if (build->report && !build->parsed.problems.empty() && !shutDown_) {
        ShowMessage(DescribeSkippedLines(UserDictionary()->Path(), build->parsed.problems));
    }
}

// The map is rebuilt at the next 改读音. Only the fresh result's text state is known, with no
// corrections.
void MainWindow::NewResult() {
    map_.reset();
    mapTried_ = false;
    corrections_.clear();
    latestCorrections_ = std::make_shared<const Corrections>();
    corrections_[resultBox_->TextState()] = latestCorrections_;
}

std::shared_ptr<const Corrections> MainWindow::CorrectionsNow() const {
    const auto known = corrections_.find(resultBox_->TextState());
    // For a text state the window did not make (hand edits), the latest corrections are returned.
    return known != corrections_.end() ? known->second : latestCorrections_;
}

void MainWindow::changeReading() {
    if (!last_ || !passes_) {
        ShowMessage(tr("还没有转换过。请先在上面的框里输入或导入汉字，按“转换”，再改读音。"));
        return;
    }
    const std::uint64_t state = resultBox_->TextState();
    const auto known = corrections_.find(state);
    // An unknown state means the box was edited by hand since the window last wrote it.
    if (known == corrections_.end()) {
        ShowMessage(
            tr("转换后内容已经改动过，对不上上次转换的汉字了。请先按“转换”重新转换，再改读音。"));
        return;
    }
    // The map is built at most once per result; a failed build stays failed until `NewResult`.
    if (!mapTried_) {
        mapTried_ = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Only the result as it came can be here: every other state the window knows it made
        // with the map.
        map_ = ResultMap::Build(*last_->passes, last_->options, last_->source,
                                resultBox_->Indexed().Text());
        QGuiApplication::restoreOverrideCursor();
    }
    if (!map_) {
        ShowMessage(tr("这次转换的结果找不出每个拼音对应的汉字，不能改读音。"));
        return;
    }
    const ResultMap& map = *map_;
    const Corrections& corrections = *known->second;
    // Offsets in the box are shifted by the length differences of earlier corrections, so they are
    // passed along to locate the caret.
    const std::optional<std::size_t> at = map.HanziAt(resultBox_->CaretOffset(), corrections);
    if (!at) {
        ShowMessage(tr("光标不在拼音或汉字上。请把光标放在要改的拼音（或它的汉字）上，再按 F2。"));
        return;
    }
    const bool toned = last_->options.ToneStyle != Tone::Plain;
    const auto [wordFirst, wordLast] = WordAround(*last_->passes, toned, last_->source, map, *at);
    // The hanzi side by side around the caret's, as far as a row's key can reach.
    std::size_t first = *at, last = *at;
    while (first > 0 && *at - first + 1 < kMaxUserKeyHanzi && Adjacent(map, first - 1)) --first;
    while (last - *at + 1 < kMaxUserKeyHanzi && Adjacent(map, last)) ++last;
    // The stretch is widened to cover the whole word. For example, caret hanzi 5, neighbours 3..7
    // and word 4..6 give 3..7. The dialog then receives word 1..2 relative...
    first = std::min(first, wordFirst);
    last = std::max(last, wordLast);

    const QString& text = resultBox_->Indexed().Text();
    // Returns a syllable as the box shows it now: the corrected text if it was changed before,
    // otherwise cut from the box at its shifted offset.
    auto syllableNow = [&](std::size_t k) {
        const auto corrected = corrections.find(static_cast<std::uint32_t>(k));
        if (corrected != corrections.end()) return FromU16(corrected->second);
        return text.mid(map.Shifted(map[k].syllable, corrections), map[k].syllableSize);
    };
    std::vector<ReadingChoice> stretch;
    // The stretch holds one choice per hanzi, at index `k - first`.
    for (std::size_t k = first; k <= last; ++k) {
        const QString hanzi =
            FromU16(std::u16string_view(last_->source).substr(map[k].source, map[k].hanziSize));
        stretch.push_back(ChoiceFor(hanzi, syllableNow(k), last_->options));
    }
    auto* dialog = new ReadingDialog(std::move(stretch), wordFirst - first, wordLast - first,
                                     *at - first, kMaxUserKeyHanzi, this);
    // `open()` returns at once. The work is done in the accepted slot, and the dialog deletes
    // itself on close.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // `before` and `run` are captured so the slot can tell whether a new run or an edit came in
    // while the dialog was open.
    const std::shared_ptr<const Corrections> before = known->second;
    const std::shared_ptr<const LastConversion> run = last_;
    connect(dialog, &QDialog::accepted, this, [this, dialog, state, before, run, first] {
        if (run != last_ || resultBox_->TextState() != state || !map_) {
            ShowMessage(tr("转换后内容在这期间变了，读音没有改。"));
            return;
        }
        const ResultMap& map = *map_;
        // The dialog reports the chosen range relative to the stretch; `first` makes it absolute.
        const std::size_t from = first + dialog->First(), to = first + dialog->Last();
        const std::vector<ReadingChoice>& choices = dialog->Stretch();
        // The box from the word's first syllable to the end of its last, with the chosen
        // syllables in place: one edit, which one Ctrl+Z takes back.
        const QString& text = resultBox_->Indexed().Text();
        auto sizeNow = [&](std::size_t k) {
            const auto corrected = before->find(static_cast<std::uint32_t>(k));
            return corrected != before->end() ? static_cast<qsizetype>(corrected->second.size())
                                              : static_cast<qsizetype>(map[k].syllableSize);
        };
        const qsizetype start = map.Shifted(map[from].syllable, *before);
        const qsizetype end = map.Shifted(map[to].syllable, *before) + sizeNow(to);
        QString replaced = text.mid(start, end - start);
        Corrections after = *before;
        std::u16string key;
        std::vector<std::u16string> syllables;
        bool rowComplete = true;
        // Goes from last to first, so replacing a later syllable never moves the offsets of
        // earlier ones within `replaced`. Prepending keeps `key` and `syllables` in source order.
        for (std::size_t k = to + 1; k-- > from;) {
            const ReadingChoice& choice = choices[k - first];
            const QString shown = choice.shown.value(choice.current);
            replaced.replace(map.Shifted(map[k].syllable, *before) - start, sizeNow(k), shown);
            after[static_cast<std::uint32_t>(k)] = shown.toStdU16String();
            key.insert(0, choice.hanzi.toStdU16String());
            const QString row = choice.toned.value(choice.current);
            if (row.isEmpty()) rowComplete = false;
            syllables.insert(syllables.begin(), row.toStdU16String());
        }
        // An unchanged choice makes no edit and registers no new state.
        if (replaced != text.mid(start, end - start)) {
            resultBox_->ReplaceRange(start, end, replaced);
            latestCorrections_ = std::make_shared<const Corrections>(std::move(after));
            corrections_[resultBox_->TextState()] = latestCorrections_;
        }
        // Without the dialog's `Remember`, only the box changes.
        if (!dialog->Remember()) return;
        // One chosen reading without a toned form keeps the whole row out of the file.
        if (!rowComplete) {
            ShowMessage(tr("这个读音写不进用户词典（不是带声调的拼音）。结果框里已经改好。"));
            return;
        }
        UserDictionaryFile& file = *UserDictionary();
        if (auto failure = file.SetRow(key, syllables)) {
            ShowMessage(tr("无法写入用户词典“%1”。\n\n%2\n\n结果框里已经改好，以后的转换不会记住。")
                            .arg(QDir::toNativeSeparators(file.Path()), *failure));
            return;
        }
        // The next run parses the file again and rebuilds the rows.
        userRowsChanged_ = true;
    });
    dialog->open();
}

void MainWindow::editUserDictionary() {
    // The user dictionary's character test relies on `passes_`, so editing is refused without it.
    if (!passes_) {
        ShowMessage(tr("拼音词库无法载入，不能编辑用户词典。\n\n") +
                    dictionaryProblems_.join(QLatin1Char('\n')));
        return;
    }
    auto* dialog = new UserDictionaryDialog(
        *UserDictionary(), environment_.showFileDialog, [this] { userRowsChanged_ = true; }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

}  // namespace quillet
