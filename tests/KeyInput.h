#pragma once
// Typing as a user does, for the GUI tests of every subsystem.

#include <QApplication>
#include <QTest>

// Types text key by key into whatever has the focus (the first key may open an
// editor that takes the rest). Any characters, Chinese too, unlike QTest::keyClicks.
inline void typeText(QWidget *start, const QString &text)
{
    QWidget *target = start;
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (QApplication::focusWidget())
            target = QApplication::focusWidget();
    }
}
