// The key filter on its own: which typed characters pass, and that every refusal beeps.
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

        const QString count = QStringLiteral("0123456789.");
        QTest::newRow("digit") << int('7') << count << true << true;
        QTest::newRow("full stop") << int('.') << count << true << true;
        QTest::newRow("backspace allowed") << 8 << count << true << true;
        QTest::newRow("backspace not allowed") << 8 << count << false << false;
        QTest::newRow("letter") << int('a') << count << true << false;
        QTest::newRow("space") << int(' ') << count << true << false;
        QTest::newRow("enter") << 13 << count << true << false;
        QTest::newRow("escape") << 27 << count << true << false;
        QTest::newRow("ctrl+v") << 22 << count << true << false;
        QTest::newRow("nul") << 0 << count << true << false;
        QTest::newRow("minus") << int('-') << count << true << false;
        QTest::newRow("full-width digit") << 0xFF11 << count << true << false;
        QTest::newRow("hanzi") << 0x4E2D << count << true << false;
        QTest::newRow("upper plane half") << 0xD840 << count << true << false;
        QTest::newRow("lower case in upper-case list")
            << int('b') << QStringLiteral("AB") << false << true;
        QTest::newRow("upper case in lower-case list")
            << int('B') << QStringLiteral("ab") << false << true;
        QTest::newRow("accented letter, other case")
            << 0x00E4 << QStringLiteral("Ä") << false << true;
        QTest::newRow("empty list") << int('1') << QString() << false << false;
    }

    void filter() {
        QFETCH(int, code);
        QFETCH(QString, allowed);
        QFETCH(bool, allowBackspace);
        QFETCH(bool, passes);

        int beeps = 0;
        const auto in = static_cast<std::int16_t>(static_cast<std::uint16_t>(code));
        const std::int16_t out =
            FilterKey(in, allowed.toStdU16String(), allowBackspace, [&] { ++beeps; });
        QCOMPARE(out, passes ? in : std::int16_t(0));
        QCOMPARE(beeps, passes ? 0 : 1);
    }

    void refusalWithoutBeepFunction() {
        QCOMPARE(FilterKey('x', u"0123456789.", true), std::int16_t(0));
    }
};

QTEST_APPLESS_MAIN(FilterKeyTest)
#include "tst_filterkey.moc"
