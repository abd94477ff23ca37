#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace quillet {

// The readings one hanzi of the result can have.
struct ReadingChoice {
    QString hanzi;
    QStringList shown;  // as the result box writes them (tone style, letter case)
    QStringList toned;  // the same readings as a user dictionary row writes them ("xíng")
    int current = 0;    // the reading chosen, at first the one the result box shows
};

// 改读音: the hanzi of a word of the result, each with a list of its readings, and whether the
// word's readings go into the user dictionary. `stretch` holds the hanzi that stand side by side
// around the one at the caret (`caret`); the word shown is stretch[first .. last], and the
// buttons widen or narrow it by a hanzi on either side, never past the stretch, never without
// the caret's hanzi, never beyond `maxHanzi`.
class ReadingDialog : public QDialog {
    Q_OBJECT
  public:
    ReadingDialog(std::vector<ReadingChoice> stretch, std::size_t first, std::size_t last,
                  std::size_t caret, std::size_t maxHanzi, QWidget* parent = nullptr);

    std::size_t First() const { return first_; }
    std::size_t Last() const { return last_; }
    const std::vector<ReadingChoice>& Stretch() const { return stretch_; }
    bool Remember() const;

    // The word as the buttons leave it; false when it cannot change so.
    bool Widen(bool left);
    bool Narrow(bool left);

  private:
    void ShowWord();

    std::vector<ReadingChoice> stretch_;
    std::size_t first_, last_, caret_, maxHanzi_;
    QLabel* word_ = nullptr;
    QWidget* lists_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QPushButton* widenLeft_ = nullptr;
    QPushButton* widenRight_ = nullptr;
    QPushButton* narrowLeft_ = nullptr;
    QPushButton* narrowRight_ = nullptr;
    QCheckBox* remember_ = nullptr;
};

}  // namespace quillet
