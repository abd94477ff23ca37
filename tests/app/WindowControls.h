// The window's controls, found by their object names.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <array>

#include "app/AnimatedImage.h"
#include "app/MainWindow.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/SkinComponent.h"

template <class T>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no control named %s", name);
    return control;
}

struct WindowControls {
    explicit WindowControls(const quillet::MainWindow& w)
        : toneLabel(Control<quillet::SkinLabel>(w, "toneLabel")),
          toneList(Control<QComboBox>(w, "toneList")),
          displayList(Control<QComboBox>(w, "displayList")),
          caseList(Control<QComboBox>(w, "caseList")),
          countBox(Control<QLineEdit>(w, "countBox")),
          convertButton(Control<QPushButton>(w, "convertButton")),
          sourceFrame(Control<QGroupBox>(w, "sourceFrame")),
          sourceBox(Control<quillet::RichTextBox>(w, "sourceBox")),
          progressStrip{Control<QFrame>(w, "progressStripLeft"),
                        Control<QFrame>(w, "progressStripMiddle"),
                        Control<QFrame>(w, "progressStripRight")},
          progressAnimations{Control<quillet::AnimatedImage>(w, "progressAnimationLeft"),
                             Control<quillet::AnimatedImage>(w, "progressAnimationMiddle"),
                             Control<quillet::AnimatedImage>(w, "progressAnimationRight")},
          resultFrame(Control<QGroupBox>(w, "resultFrame")),
          resultBox(Control<quillet::ResultView>(w, "resultBox")),
          contextMenu(Control<QMenu>(w, "contextMenu")),
          exportTextAction(Control<QAction>(w, "exportTextAction")),
          importTextAction(Control<QAction>(w, "importTextAction")),
          selectAllAction(Control<QAction>(w, "selectAllAction")),
          copyAction(Control<QAction>(w, "copyAction")),
          cutAction(Control<QAction>(w, "cutAction")),
          pasteAction(Control<QAction>(w, "pasteAction")),
          exportWebPageAction(Control<QAction>(w, "exportWebPageAction")),
          printAction(Control<QAction>(w, "printAction")) {}

    quillet::SkinLabel* toneLabel;
    QComboBox* toneList;
    QComboBox* displayList;
    QComboBox* caseList;
    QLineEdit* countBox;
    QPushButton* convertButton;
    QGroupBox* sourceFrame;
    quillet::RichTextBox* sourceBox;
    std::array<QFrame*, 3> progressStrip;  // left to right
    std::array<quillet::AnimatedImage*, 3> progressAnimations;
    QGroupBox* resultFrame;
    quillet::ResultView* resultBox;
    QMenu* contextMenu;
    QAction* exportTextAction;
    QAction* importTextAction;
    QAction* selectAllAction;
    QAction* copyAction;
    QAction* cutAction;
    QAction* pasteAction;
    QAction* exportWebPageAction;
    QAction* printAction;
};
