#include "app/PageSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Fonts.h"

namespace quillet {

namespace {

// A 楷体 face, the hand the primary-school textbooks print in.
bool IsKai(const QString& family) {
    return family.contains(QStringLiteral("楷")) ||
           family.contains(QStringLiteral("Kai"), Qt::CaseInsensitive);
}

}  // namespace

QStringList PageSettingsDialog::HanziFamilies() {
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    families.removeIf([](const QString& family) { return QFontDatabase::isPrivateFamily(family); });
    std::stable_partition(families.begin(), families.end(), IsKai);
    return families;
}

PageSettingsDialog::PageSettingsDialog(const PageChoice& choice, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("pageSettingsDialog"));
    setWindowTitle(tr("页面设置"));
    setFont(SongFont(9));
    const PageSettings& s = choice.settings;

    auto size = [this](const char* name, int value) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(PageSettings::kMinSize, PageSettings::kMaxSize);
        box->setSuffix(tr(" 像素"));
        box->setValue(value);
        return box;
    };
    hanziSize_ = size("hanziSize", s.hanziSize);
    pinyinSize_ = size("pinyinSize", s.pinyinSize);

    hanziFont_ = new QComboBox(this);
    hanziFont_->setObjectName(QStringLiteral("hanziFont"));
    hanziFont_->addItem(tr("默认（宋体）"), QString());
    for (const QString& family : HanziFamilies()) {
        hanziFont_->addItem(IsKai(family) ? tr("%1（楷体）").arg(family) : family, family);
    }
    const QString font = QString::fromStdString(s.hanziFont);
    int index = hanziFont_->findData(font);
    if (index < 0) {
        // A family chosen earlier that is no longer installed stays the choice.
        hanziFont_->addItem(tr("%1（未安装）").arg(font), font);
        index = hanziFont_->count() - 1;
    }
    hanziFont_->setCurrentIndex(index);

    lineSpacing_ = new QSpinBox(this);
    lineSpacing_->setObjectName(QStringLiteral("lineSpacing"));
    lineSpacing_->setRange(PageSettings::kMinSpacing, PageSettings::kMaxSpacing);
    lineSpacing_->setSingleStep(10);
    lineSpacing_->setSuffix(QStringLiteral(" %"));
    lineSpacing_->setValue(s.lineSpacing);
    lineSpacing_->setToolTip(tr("行高，按汉字大小的百分比计"));

    titleLine_ = new QLineEdit(QString::fromStdU16String(s.titleLine), this);
    titleLine_->setObjectName(QStringLiteral("titleLine"));
    titleLine_->setPlaceholderText(tr("不加标题"));
    titleFromFirstLine_ = new QCheckBox(tr("用原文第一行(&F)"), this);
    titleFromFirstLine_->setObjectName(QStringLiteral("titleFromFirstLine"));
    titleFromFirstLine_->setChecked(choice.titleFromFirstLine);
    titleLine_->setEnabled(!choice.titleFromFirstLine);
    connect(titleFromFirstLine_, &QCheckBox::toggled, titleLine_,
            [this](bool fromSource) { titleLine_->setEnabled(!fromSource); });

    auto flag = [this](const char* name, const QString& caption, bool value) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(name));
        box->setChecked(value);
        return box;
    };
    centred_ = flag("centred", tr("居中(&C)（每行居中，适合诗歌）"), s.centred);
    evenColumns_ = flag("evenColumns", tr("等宽列(&E)（每个汉字占同样宽的一格）"), s.evenColumns);
    toneColours_ = flag("toneColours", tr("声调颜色(&T)"), s.toneColours);
    auto* toneNote =
        new QLabel(tr("拼音按声调着色（一声红、二声绿、三声蓝、四声紫、轻声灰），页首有图例。"
                      "拼音须带声调符号或数字（转换时选“拼音带声调”），无声调的拼音都是灰色。"),
                   this);
    toneNote->setObjectName(QStringLiteral("toneColoursNote"));
    toneNote->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(tr("汉字大小(&H)："), hanziSize_);
    form->addRow(tr("拼音大小(&P)："), pinyinSize_);
    form->addRow(tr("汉字字体(&O)："), hanziFont_);
    form->addRow(tr("行距(&L)："), lineSpacing_);
    form->addRow(tr("标题(&I)："), titleLine_);
    form->addRow(QString(), titleFromFirstLine_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(centred_);
    layout->addWidget(evenColumns_);
    layout->addWidget(toneColours_);
    layout->addWidget(toneNote);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("dialogButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PageChoice PageSettingsDialog::Choice() const {
    PageChoice choice;
    PageSettings& s = choice.settings;
    s.hanziSize = hanziSize_->value();
    s.pinyinSize = pinyinSize_->value();
    s.hanziFont = hanziFont_->currentData().toString().toStdString();
    s.lineSpacing = lineSpacing_->value();
    s.titleLine = titleLine_->text().trimmed().toStdU16String();
    choice.titleFromFirstLine = titleFromFirstLine_->isChecked();
    s.centred = centred_->isChecked();
    s.evenColumns = evenColumns_->isChecked();
    s.toneColours = toneColours_->isChecked();
    return choice;
}

}  // namespace quillet
