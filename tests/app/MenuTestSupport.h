// Shared by the suites of the boxes' context menu (tst_contextmenu, tst_clipboard, tst_import,
// tst_export): a window whose file dialog is replaced by a function that returns a chosen
// path, so no dialog ever opens, and helpers that pick menu items by clicking them (the menu
// opens without blocking).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QMenu>
#include <QMessageBox>
#include <QtTest>
#include <memory>

#include "WindowControls.h"
#include "app/MainWindow.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"

namespace menutest {

using quillet::MainWindow;
using quillet::RichTextBox;
using quillet::TextBox;

struct DialogCall {
    QWidget* owner;
    quillet::FileDialogRequest request;
};

// A window whose file dialog returns `chosen` and records how it was called.
struct Window {
    QTemporaryDir programFolder;
    QString chosen;
    QList<DialogCall> dialogCalls;
    std::unique_ptr<MainWindow> form;

    explicit Window(MainWindow::Environment environment = {}) {
        environment.programFolder = [this] { return programFolder.path(); };
        environment.showFileDialog = [this](QWidget* owner,
                                            const quillet::FileDialogRequest& request) {
            dialogCalls << DialogCall{owner, request};
            return chosen;
        };
        form = std::make_unique<MainWindow>(std::move(environment));
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    }
    MainWindow* operator->() { return form.get(); }
};

inline QStringList ShownItems(const QMenu* menu) {
    QStringList shown;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible()) shown << action->text();
    }
    return shown;
}

// The part of the box that shows its text.
inline QWidget* Viewport(TextBox* box) {
    auto* area = qobject_cast<QAbstractScrollArea*>(box->Widget());
    return area ? area->viewport() : box->Widget();
}

// Releases `button` over the box, as the user would.
inline void ClickBox(TextBox* box, Qt::MouseButton button, QPoint at = QPoint(12, 8)) {
    QTest::mouseClick(Viewport(box), button, {}, at);
}

// Opens the box's menu with the right button and clicks `item` in it.
inline bool Choose(MainWindow& form, TextBox* box, QAction* item) {
    QMenu* menu = Control<QMenu>(form, "contextMenu");
    ClickBox(box, Qt::RightButton);
    if (!menu->isVisible() || !item->isVisible()) return false;
    const QRect place = menu->actionGeometry(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    return !menu->isVisible();
}

inline void Select(TextBox* box, int start, int length) {
    box->SetSelStart(start);
    box->SetSelLength(length);
}

inline void CloseMessages(MainWindow& form) {
    for (QMessageBox* box : form.findChildren<QMessageBox*>()) box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// While alive, file permissions apply to this thread even when the tests run as root.
class PermissionsApply {
  public:
    PermissionsApply() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (changed_) syscall(SYS_capset, &header_, saved_);
    }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
};

// Hanzi, tone marks, an empty line, a TAB and a character outside the BMP, with CR LF breaks.
inline const QString kSample = QStringLiteral("中华 Zhōng Huá\r\n\r\n第二行\t𠀀\r\n");

}  // namespace menutest
