// The key filter on its own: which typed characters pass (the window beeps for the others).
#include <QtTest>

#include "app/FilterKey.h"

using quillet::FilterKey;

class FilterKeyTest : public QObject {
    Q_OBJECT
  private slots:
    void filter_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("allowBackspace");
        QTest::addColumn<bool>("passes");

        // The count box's list: ten digits and the full stop.
        const QString count = QStringLiteral("0123456789.");
        QTest::newRow("digit") << int('7') << count << true << true;
        QTest::newRow("full stop") << int('.') << count << true << true;
        // Code 8 is Backspace; it passes only when allowBackspace is true, whatever the list
        // holds.
        QTest::newRow("backspace allowed") << 8 << count << true << true;
        QTest::newRow("backspace not allowed") << 8 << count << false << false;
        QTest::newRow("letter") << int('a') << count << true << false;
        QTest::newRow("space") << int(' ') << count << true << false;
        // Enter (13), Escape (27), Ctrl+V (22) and NUL (0) are control codes outside the list, so
        // each fails.
        QTest::newRow("enter") << 13 << count << true << false;
        QTest::newRow("escape") << 27 << count << true << false;
        QTest::newRow("ctrl+v") << 22 << count << true << false;
        QTest::newRow("nul") << 0 << count << true << false;
        QTest::newRow("minus") << int('-') << count << true << false;
        // U+FF11, the full-width digit one, fails although it reads as a digit: the check goes by
        // the character itself, not its numeric value.
        QTest::newRow("full-width digit") << 0xFF11 << count << true << false;
        QTest::newRow("hanzi") << 0x4E2D << count << true << false;
        // A lone high surrogate is a single UTF-16 unit that is not in the list.
        QTest::newRow("upper plane half") << 0xD840 << count << true << false;
        // Letter case is ignored when matching the list, both ways and for non-ASCII letters such
        // as Ä and ä.
        QTest::newRow("lower case in upper-case list")
            << int('b') << QStringLiteral("AB") << false << true;
        QTest::newRow("upper case in lower-case list")
            << int('B') << QStringLiteral("ab") << false << true;
        QTest::newRow("accented letter, other case")
            << 0x00E4 << QStringLiteral("Ä") << false << true;
        // An empty list lets nothing through, not even a digit.
        QTest::newRow("empty list") << int('1') << QString() << false << false;
    }

    void filter() {
        QFETCH(int, code);
        QFETCH(QString, allowed);
        QFETCH(bool, allowBackspace);
        QFETCH(bool, passes);

        // The code is narrowed to char16_t, so each row tests one UTF-16 unit.
        QCOMPARE(FilterKey(QChar(char16_t(code)), allowed, allowBackspace), passes);
    }
};

// No QApplication is created; the filter is called directly, with no widget involved.
QTEST_APPLESS_MAIN(FilterKeyTest)
#include "tst_filterkey.moc"
