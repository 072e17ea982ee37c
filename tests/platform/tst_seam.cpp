#include "seam.h"
#include "seamoverride.h"

#include <QTest> // IWYU pragma: keep (the test macros)

namespace {

int realAnswer(int value)
{
    return value + 1;
}

talvo::Seam<int(int)> answer(realAnswer);

} // namespace

class TestSeam : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacementRunsUntilRestored()
    {
        QCOMPARE(answer(1), 2);
        {
            testsupport::SeamOverride outer(answer, [](int value) { return value * 10; });
            QCOMPARE(answer(2), 20);
            {
                testsupport::SeamOverride inner(answer, [](int) { return -1; });
                QCOMPARE(answer(2), -1);
            }
            QCOMPARE(answer(2), 20);
        }
        QVERIFY(!answer.isReplaced());
        QCOMPARE(answer(2), 3);

        // A check that fails leaves the test function early; the seam is restored all the same.
        const auto failingCheck = [] {
            testsupport::SeamOverride scripted(answer, [](int) { return 0; });
            if (answer(5) == 0)
                return;
            QFAIL("not reached");
        };
        failingCheck();
        QCOMPARE(answer(5), 6);
    }

    void replacementMayReplaceItselfWhileRunning()
    {
        int calls = 0;
        answer.replace([&calls](int value) {
            ++calls;
            answer.replace(nullptr); // destroys the seam's function while this one still runs
            return value + calls * 100;
        });
        QCOMPARE(answer(1), 101);
        QCOMPARE(answer(1), 2);
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestSeam)
#include "tst_seam.moc"
