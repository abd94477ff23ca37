#include "app/UserDictionaryDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Fonts.h"
#include "app/UserDictionaryFile.h"

namespace quillet {

namespace {

QString FromU16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList DictionaryFilters() { return {UserDictionaryDialog::tr("用户词典(*.txt)")}; }

}  // namespace

UserDictionaryDialog::UserDictionaryDialog(UserDictionaryFile& file, FileDialogFn showFileDialog,
                                           std::function<void()> changed, QWidget* parent)
    : QDialog(parent),
      file_(file),
      showFileDialog_(std::move(showFileDialog)),
      changed_(std::move(changed)) {
    setObjectName(QStringLiteral("userDictionaryDialog"));
    setWindowTitle(tr("用户词典"));
    setFont(SongFont(9));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(tr("文件：%1").arg(QDir::toNativeSeparators(file_.Path())), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);

    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("rowTable"));
    table_->setHorizontalHeaderLabels({tr("词语"), tr("读音")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 160);
    table_->setMinimumSize(420, 240);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { EditRow(); });
    layout->addWidget(table_);

    skipped_ = new QLabel(this);
    skipped_->setObjectName(QStringLiteral("skippedLines"));
    skipped_->setWordWrap(true);
    layout->addWidget(skipped_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption,
                      void (UserDictionaryDialog::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("addButton", tr("添加(&A)…"), &UserDictionaryDialog::AddRow);
    button("editButton", tr("修改(&E)…"), &UserDictionaryDialog::EditRow);
    button("removeButton", tr("删除(&D)"), &UserDictionaryDialog::RemoveRow);
    button("importButton", tr("导入(&I)…"), &UserDictionaryDialog::Import);
    button("exportButton", tr("导出(&O)…"), &UserDictionaryDialog::Export);
    auto* close = new QPushButton(tr("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    Reload();
}

void UserDictionaryDialog::ShowMessage(const QString& text) {
    lastMessage_ = text;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("用户词典"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void UserDictionaryDialog::Reload() {
    QString problem;
    file_.Refresh(&problem);
    if (!problem.isEmpty()) {
        ShowMessage(tr("无法读取用户词典“%1”。\n\n%2")
                        .arg(QDir::toNativeSeparators(file_.Path()), problem));
    }
    ShowRows();
}

void UserDictionaryDialog::ShowRows() {
    const ParsedUserDictionary& parsed = file_.Parsed();
    table_->setRowCount(static_cast<int>(parsed.rows.size()));
    for (std::size_t i = 0; i < parsed.rows.size(); ++i) {
        const UserRow& row = parsed.rows[i];
        QStringList syllables;
        for (const std::u16string& s : row.syllables) syllables << FromU16(s);
        const int r = static_cast<int>(i);
        table_->setItem(r, 0, new QTableWidgetItem(FromU16(row.key)));
        table_->setItem(r, 1, new QTableWidgetItem(syllables.join(QLatin1Char(' '))));
    }
    skipped_->setVisible(!parsed.problems.empty());
    if (!parsed.problems.empty()) {
        skipped_->setText(DescribeSkippedLines(file_.Path(), parsed.problems));
    }
}

bool UserDictionaryDialog::Written(const std::optional<QString>& failure) {
    ShowRows();
    if (failure) {
        ShowMessage(tr("无法写入用户词典“%1”。\n\n%2\n\n文件没有改动。")
                        .arg(QDir::toNativeSeparators(file_.Path()), *failure));
        return false;
    }
    if (changed_) changed_();
    return true;
}

void UserDictionaryDialog::OpenEditor(
    const QString& title, const QString& key, const QString& readings,
    std::function<void(const std::u16string&, const std::vector<std::u16string>&)> done) {
    auto* editor = new QDialog(this);
    editor->setObjectName(QStringLiteral("rowEditor"));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowTitle(title);
    auto* form = new QFormLayout(editor);
    auto* keyBox = new QLineEdit(key, editor);
    keyBox->setObjectName(QStringLiteral("keyBox"));
    auto* readingsBox = new QLineEdit(readings, editor);
    readingsBox->setObjectName(QStringLiteral("readingsBox"));
    readingsBox->setPlaceholderText(
        tr("每个汉字一个拼音，用空格分开，如 yī xíng rén 或 yi1 xing2 ren2"));
    auto* fault = new QLabel(editor);
    fault->setObjectName(QStringLiteral("rowFault"));
    form->addRow(tr("词语(&W)："), keyBox);
    form->addRow(tr("读音(&P)："), readingsBox);
    form->addRow(fault);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, editor);
    box->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    form->addRow(box);
    connect(box, &QDialogButtonBox::rejected, editor, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, editor,
            [this, editor, keyBox, readingsBox, fault, done = std::move(done)] {
                // The row is read as a line of the file would be.
                const QString line =
                    keyBox->text().trimmed() + QLatin1Char(' ') + readingsBox->text().simplified();
                std::u16string text = line.toStdU16String();
                for (char16_t& c : text) {
                    if (c == u'#' || c == u'\n' || c == u'\r') c = u'?';
                }
                const ParsedUserDictionary parsed =
                    ParseUserDictionary(text, [this](char32_t c) { return file_.ReadsChar(c); });
                if (!parsed.problems.empty()) {
                    fault->setText(DescribeRowProblem(parsed.problems.front()));
                    return;
                }
                if (parsed.rows.size() != 1) {
                    fault->setText(tr("请填写词语和它的读音。"));
                    return;
                }
                editor->accept();
                done(parsed.rows.front().key, parsed.rows.front().syllables);
            });
    editor->setWindowModality(Qt::WindowModal);
    editor->open();
}

void UserDictionaryDialog::AddRow() {
    OpenEditor(tr("添加词语"), QString(), QString(),
               [this](const std::u16string& key, const std::vector<std::u16string>& syllables) {
                   Written(file_.SetRow(key, syllables));
               });
}

void UserDictionaryDialog::EditRow() {
    const int row = table_->currentRow();
    if (row < 0 || !table_->item(row, 0)) {
        ShowMessage(tr("请先在表里选中要修改的一行。"));
        return;
    }
    const QString key = table_->item(row, 0)->text();
    OpenEditor(tr("修改词语"), key, table_->item(row, 1)->text(),
               [this, old = key.toStdU16String()](const std::u16string& key,
                                                  const std::vector<std::u16string>& syllables) {
                   Written(file_.ReplaceRow(old, key, syllables));
               });
}

void UserDictionaryDialog::RemoveRow() {
    const int row = table_->currentRow();
    if (row < 0 || !table_->item(row, 0)) {
        ShowMessage(tr("请先在表里选中要删除的一行。"));
        return;
    }
    Written(file_.RemoveRow(table_->item(row, 0)->text().toStdU16String()));
    table_->setCurrentCell(std::min(row, table_->rowCount() - 1), 0);
}

void UserDictionaryDialog::Import() {
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = tr("导入用户词典");
    request.nameFilters = DictionaryFilters();
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = showFileDialog_(this, request);
    if (path.isEmpty()) return;
    QString problem;
    const std::optional<std::u16string> text = ReadUserDictionaryText(path, problem);
    if (!text) {
        ShowMessage(tr("无法导入“%1”。\n\n%2").arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    const ParsedUserDictionary parsed =
        ParseUserDictionary(*text, [this](char32_t c) { return file_.ReadsChar(c); });
    if (!Written(file_.SetRows(parsed.rows))) return;
    if (!parsed.problems.empty()) {
        ShowMessage(tr("已导入 %1 个词。\n\n").arg(parsed.rows.size()) +
                    DescribeSkippedLines(path, parsed.problems));
    }
}

void UserDictionaryDialog::Export() {
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = tr("导出用户词典");
    request.initialName = tr("用户词典");
    request.nameFilters = DictionaryFilters();
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = showFileDialog_(this, request);
    if (path.isEmpty()) return;
    file_.Refresh();
    if (auto failure = WriteUserDictionaryText(path, file_.Text())) {
        ShowMessage(tr("无法导出到“%1”。\n\n%2").arg(QDir::toNativeSeparators(path), *failure));
    }
}

}  // namespace quillet
