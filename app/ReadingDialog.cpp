/*
 * Builds the 改读音 dialog and keeps the word it shows, stretch_[first_..last_], in step with its
 * buttons. Widen and Narrow each move one end by one hanzi after checking the limits, and then
 * ShowWord rebuilds the whole grid of hanzi labels and reading lists. Each list writes its chosen
 * index straight into stretch_[i].current, so a choice made for a hanzi outlives any widening or
 * narrowing around it, and Stretch() hands the choices back once the dialog closes. Remember()
 * reads the check box, which starts checked.
 */
#include "app/ReadingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Fonts.h"

namespace quillet {

// ShowWord runs last, once every button and the grid exist, because it sets the buttons' enabled
// states and the tab order through them.
ReadingDialog::ReadingDialog(std::vector<ReadingChoice> stretch, std::size_t first,
                             std::size_t last, std::size_t caret, std::size_t maxHanzi,
                             QWidget* parent)
    : QDialog(parent),
      stretch_(std::move(stretch)),
      first_(first),
      last_(last),
      caret_(caret),
      maxHanzi_(maxHanzi) {
    setObjectName(QStringLiteral("readingDialog"));
    setWindowTitle(tr("改读音"));
    setFont(SongFont(9));
    auto* layout = new QVBoxLayout(this);

    word_ = new QLabel(this);
    word_->setObjectName(QStringLiteral("wordLabel"));
    layout->addWidget(word_);

    auto* buttons = new QHBoxLayout;
    // Each button gets autoDefault off, so Enter pressed while one of them has the focus still
    // goes to the OK button, which is made the default below.
    auto button = [&](const char* name, const QString& caption, auto action) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    widenLeft_ = button("widenLeft", tr("左边加一字(&A)"), [this] { Widen(true); });
    widenRight_ = button("widenRight", tr("右边加一字(&D)"), [this] { Widen(false); });
    narrowLeft_ = button("narrowLeft", tr("去掉左边一字(&Q)"), [this] { Narrow(true); });
    narrowRight_ = button("narrowRight", tr("去掉右边一字(&E)"), [this] { Narrow(false); });
    layout->addLayout(buttons);

    lists_ = new QWidget(this);
    grid_ = new QGridLayout(lists_);
    grid_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lists_);

    remember_ = new QCheckBox(tr("记住（写入用户词典）(&R)"), this);
    remember_->setObjectName(QStringLiteral("rememberBox"));
    remember_->setChecked(true);
    layout->addWidget(remember_);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->setObjectName(QStringLiteral("dialogButtons"));
    box->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    ShowWord();
}

bool ReadingDialog::Remember() const { return remember_->isChecked(); }

// Example: with maxHanzi_ 4 and the word at 2..5, the size 5-2+1 = 4 already reaches the limit, so
// neither side grows. The first_ == 0 test must come before --first_ because first_ is unsigned
// and would wrap below 0.
bool ReadingDialog::Widen(bool left) {
    if (last_ - first_ + 1 >= maxHanzi_) return false;
    if (left ? first_ == 0 : last_ + 1 >= stretch_.size()) return false;
    if (left) {
        --first_;
    } else {
        ++last_;
    }
    ShowWord();
    return true;
}

// The caret's hanzi always stays inside the word. Narrowing the left needs first_ below caret_,
// and narrowing the right needs last_ above it. With first_ 3, caret_ 3 and last_ 5, only the
// right side can shrink, to 4.
bool ReadingDialog::Narrow(bool left) {
    if (left ? first_ >= caret_ : last_ <= caret_) return false;
    if (left) {
        ++first_;
    } else {
        --last_;
    }
    ShowWord();
    return true;
}

// One row per hanzi of the word: the hanzi and the list of its readings.
void ReadingDialog::ShowWord() {
    QString word;
    for (std::size_t i = first_; i <= last_; ++i) word += stretch_[i].hanzi;
    word_->setText(tr("词语：%1").arg(word));

    QWidget* focused = nullptr;
    // The old rows' labels and lists are deleted before the new ones go in. Their connections,
    // which capture stretch indexes of the previous word, end with them.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont hanziFont = SongFont(14);
    for (std::size_t i = first_; i <= last_; ++i) {
        const int row = static_cast<int>(i - first_);
        ReadingChoice& choice = stretch_[i];
        auto* list = new QComboBox(lists_);
        list->setObjectName(QStringLiteral("reading%1").arg(row));
        list->addItems(choice.shown);
        // The index is set before the connection is made, so this initial setting does not write
        // back into stretch_.
        list->setCurrentIndex(choice.current);
        // The lambda captures the stretch index i, not the row, so a choice lands on the same
        // hanzi whatever the word's bounds are.
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, i](int index) { stretch_[i].current = index; });
        auto* label = new QLabel(choice.hanzi, lists_);
        label->setFont(hanziFont);
        label->setBuddy(list);
        grid_->addWidget(label, row, 0);
        grid_->addWidget(list, row, 1);
        if (i == caret_) focused = list;
    }
    // The tab order follows the rows; the caret's hanzi has the focus.
    QWidget* previous = widenLeft_;
    for (QWidget* w : {widenRight_, narrowLeft_, narrowRight_}) {
        setTabOrder(previous, w);
        previous = w;
    }
    // The rows are walked in order, so Tab goes from the last narrow button down through the lists
    // and then to the check box. itemAtPosition gives null for a row that holds nothing, and the
    // check skips such rows.
    for (int row = 0; row < grid_->rowCount(); ++row) {
        if (QLayoutItem* item = grid_->itemAtPosition(row, 1)) {
            setTabOrder(previous, item->widget());
            previous = item->widget();
        }
    }
    setTabOrder(previous, remember_);
    // These enabled states repeat the checks in Widen and Narrow, so a button is enabled exactly
    // when its call would return true.
    widenLeft_->setEnabled(first_ > 0 && last_ - first_ + 1 < maxHanzi_);
    widenRight_->setEnabled(last_ + 1 < stretch_.size() && last_ - first_ + 1 < maxHanzi_);
    narrowLeft_->setEnabled(first_ < caret_);
    narrowRight_->setEnabled(last_ > caret_);
    if (focused) focused->setFocus();
    // The dialog resizes to fit the number of rows the word now has.
    adjustSize();
}

}  // namespace quillet
