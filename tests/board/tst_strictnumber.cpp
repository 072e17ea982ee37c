/*
 * Feeds decimal and hexadecimal texts to parseStrictNumber and checks both whether each is
 * accepted and what it yields. The data function fills a table of text, permitted form, inclusive
 * bounds and expected outcome, and Qt Test runs the check once per row. Refused texts are mostly
 * near misses: one past a bound, a stray space, or digits that would land back in range if the
 * arithmetic wrapped.
 */
#include "strictnumber.h"

#include <QTest>

#include <limits>

using talvo24::NumberForm;
using talvo24::parseStrictNumber;

Q_DECLARE_METATYPE(NumberForm)

class TestStrictNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbers_data()
    {
        // Names and types here must match the fetches in numbers(), and each row streams its
        // values in this order.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<NumberForm>("form");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");

        // Typed as qint64 because Qt Test checks a streamed value's type against its column; the
        // ll suffixes serve the same end.
        constexpr qint64 i32min = std::numeric_limits<std::int32_t>::min();
        constexpr qint64 i32max = std::numeric_limits<std::int32_t>::max();
        constexpr auto dec = NumberForm::Decimal;
        constexpr auto hex = NumberForm::DecimalOrHex;
        QTest::newRow("decimal") << QByteArray("42") << dec << 0ll << 255ll << true << 42ll;
        // Read as octal this would be 8, so the expected 10 tells the two apart.
        QTest::newRow("leading 0 is decimal") << QByteArray("010") << hex << 0ll << 255ll << true << 10ll;
        QTest::newRow("hex lower") << QByteArray("0x5a") << hex << 0ll << 255ll << true << 0x5all;
        QTest::newRow("hex upper") << QByteArray("0X8032") << hex << 0ll << 0xFFFFll << true << 0x8032ll;
        QTest::newRow("hex where only decimal") << QByteArray("0x5a") << dec << 0ll << 255ll << false << 0ll;
        QTest::newRow("0x alone") << QByteArray("0x") << hex << 0ll << 255ll << false << 0ll;
        QTest::newRow("empty") << QByteArray("") << dec << 0ll << 255ll << false << 0ll;
        QTest::newRow("top of range") << QByteArray("255") << dec << 0ll << 255ll << true << 255ll;
        QTest::newRow("past the range") << QByteArray("256") << dec << 0ll << 255ll << false << 0ll;
        QTest::newRow("negative, allowed") << QByteArray("-5") << dec << i32min << i32max << true << -5ll;
        QTest::newRow("most negative")
            << QByteArray("-2147483648") << dec << i32min << i32max << true << i32min;
        QTest::newRow("below the range")
            << QByteArray("-2147483649") << dec << i32min << i32max << false << 0ll;
        // Zero lies within 0 to 255, so the range alone would not refuse this; the sign must.
        QTest::newRow("negative where unsigned") << QByteArray("-0") << dec << 0ll << 255ll << false << 0ll;
        // Modulo 2^64 this text is 1, which the bounds would accept.
        QTest::newRow("wraps past 64 bits")
            << QByteArray("-18446744073709551615") << dec << i32min << i32max << false << 0ll;
        // This is 2^64, which would wrap to 0 and pass the bounds.
        QTest::newRow("huge hex") << QByteArray("0x10000000000000000") << hex << 0ll << 255ll << false << 0ll;
        QTest::newRow("plus sign") << QByteArray("+1") << dec << 0ll << 255ll << false << 0ll;
        QTest::newRow("lone minus") << QByteArray("-") << dec << i32min << i32max << false << 0ll;
        // Without the space each text is in range, so only the space can cause the refusal.
        // Percent-encoding keeps row names printable: a tab gives "leading %09".
        for (const char *space : {" ", "\t", "\n", "\v", "\f", "\r"}) {
            const QByteArray s(space);
            QTest::addRow("leading %s", s.toPercentEncoding().constData())
                << (s + "-1") << dec << i32min << i32max << false << 0ll;
            QTest::addRow("trailing %s", s.toPercentEncoding().constData())
                << ("1" + s) << dec << 0ll << 255ll << false << 0ll;
            QTest::addRow("after the sign %s", s.toPercentEncoding().constData())
                << ("-" + s + "1") << dec << i32min << i32max << false << 0ll;
        }
        QTest::newRow("trailing junk") << QByteArray("12g") << hex << 0ll << 255ll << false << 0ll;
        // Octal would give 511, also in range, so only the value comparison catches it.
        QTest::newRow("octal digits stay decimal")
            << QByteArray("0777") << dec << 0ll << 1000ll << true << 777ll;
    }

    void numbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(NumberForm, form);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto parsed =
            parseStrictNumber(std::string_view(text.constData(), text.size()), form, min, max);
        QCOMPARE(parsed.has_value(), valid);
        // A refused row's 0 is only a filler: its result is empty and must not be dereferenced.
        if (valid)
            QCOMPARE(*parsed, value);
    }
};

QTEST_GUILESS_MAIN(TestStrictNumber)
#include "tst_strictnumber.moc"
