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

#include "app/AnimatedImage.h"
#include "app/Form1.h"
#include "app/ResultView.h"
#include "app/RichTextBox.h"
#include "app/SkinComponent.h"

template <class T>
T* Control(const QObject& form, const char* name) {
    T* control = form.findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no control named %s", name);
    return control;
}

struct FormControls {
    explicit FormControls(const quillet::Form1& f)
        : SkinLabel1(Control<quillet::SkinLabel>(f, "SkinLabel1")),
          Combo1(Control<QComboBox>(f, "Combo1")),
          Combo2(Control<QComboBox>(f, "Combo2")),
          Combo3(Control<QComboBox>(f, "Combo3")),
          Text3(Control<QLineEdit>(f, "Text3")),
          Command1(Control<QPushButton>(f, "Command1")),
          Frame1(Control<QGroupBox>(f, "Frame1")),
          text4(Control<quillet::RichTextBox>(f, "text4")),
          Frame3(Control<QFrame>(f, "Frame3")),
          a_jd(Control<quillet::AnimatedImage>(f, "a_jd")),
          Frame4(Control<QFrame>(f, "Frame4")),
          a_jd1(Control<quillet::AnimatedImage>(f, "a_jd1")),
          Frame5(Control<QFrame>(f, "Frame5")),
          a_jd2(Control<quillet::AnimatedImage>(f, "a_jd2")),
          Frame2(Control<QGroupBox>(f, "Frame2")),
          text5(Control<quillet::ResultView>(f, "text5")),
          file(Control<QMenu>(f, "file")),
          ToTxt(Control<QAction>(f, "ToTxt")),
          ImpTxt(Control<QAction>(f, "ImpTxt")),
          all(Control<QAction>(f, "all")),
          copy(Control<QAction>(f, "copy")),
          cut(Control<QAction>(f, "cut")),
          seltext(Control<QAction>(f, "seltext")) {}

    quillet::SkinLabel* SkinLabel1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QLineEdit* Text3;
    QPushButton* Command1;
    QGroupBox* Frame1;
    quillet::RichTextBox* text4;
    QFrame* Frame3;
    quillet::AnimatedImage* a_jd;
    QFrame* Frame4;
    quillet::AnimatedImage* a_jd1;
    QFrame* Frame5;
    quillet::AnimatedImage* a_jd2;
    QGroupBox* Frame2;
    quillet::ResultView* text5;
    QMenu* file;
    QAction* ToTxt;
    QAction* ImpTxt;
    QAction* all;
    QAction* copy;
    QAction* cut;
    QAction* seltext;
};
