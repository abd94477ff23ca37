#pragma once

#include <QDialog>
#include <QStringList>

#include "app/PageSettingsFile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace quillet {

// 页面设置: how the web page and the printout look. Opens with `choice`; Choice() is what the
// user set (the caller takes it when the dialog is accepted).
class PageSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PageSettingsDialog(const PageChoice& choice, QWidget* parent = nullptr);

    PageChoice Choice() const;

    // The installed font families that show simplified Chinese, textbook 楷体 faces first.
    static QStringList HanziFamilies();

  private:
    QSpinBox* hanziSize_ = nullptr;
    QSpinBox* pinyinSize_ = nullptr;
    QComboBox* hanziFont_ = nullptr;
    QSpinBox* lineSpacing_ = nullptr;
    QLineEdit* titleLine_ = nullptr;
    QCheckBox* titleFromFirstLine_ = nullptr;
    QCheckBox* centred_ = nullptr;
    QCheckBox* evenColumns_ = nullptr;
    QCheckBox* toneColours_ = nullptr;
};

}  // namespace quillet
