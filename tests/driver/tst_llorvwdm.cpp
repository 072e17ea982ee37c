#include "llorvwdm.h"

#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <vector>

using namespace LLORVWDM;

namespace {

// The 33 references in binding order, as untyped addresses.
std::vector<void *> references()
{
    return {
        reinterpret_cast<void *>(GetNumCards),
        reinterpret_cast<void *>(QueryCardInfo),
        reinterpret_cast<void *>(QueryBARBase),
        reinterpret_cast<void *>(WaitForIRQ),
        reinterpret_cast<void *>(COSWaitForIRQ),
        reinterpret_cast<void *>(WDGHandleIRQ),
        reinterpret_cast<void *>(AbortRequest),
        reinterpret_cast<void *>(CloseCard),
        reinterpret_cast<void *>(WDGInit),
        reinterpret_cast<void *>(WDGSetTimeout),
        reinterpret_cast<void *>(WDGSetResetDuration),
        reinterpret_cast<void *>(WDGPet),
        reinterpret_cast<void *>(WDGReadTemp),
        reinterpret_cast<void *>(WDGReadStatus),
        reinterpret_cast<void *>(WDGStart),
        reinterpret_cast<void *>(WDGStop),
        reinterpret_cast<void *>(EmergencyReboot),
        reinterpret_cast<void *>(InPortB),
        reinterpret_cast<void *>(OutPortB),
        reinterpret_cast<void *>(InPort),
        reinterpret_cast<void *>(OutPort),
        reinterpret_cast<void *>(InPortL),
        reinterpret_cast<void *>(OutPortL),
        reinterpret_cast<void *>(InPortDWord),
        reinterpret_cast<void *>(OutPortDWord),
        reinterpret_cast<void *>(RelInPortB),
        reinterpret_cast<void *>(RelOutPortB),
        reinterpret_cast<void *>(RelInPort),
        reinterpret_cast<void *>(RelOutPort),
        reinterpret_cast<void *>(RelInPortL),
        reinterpret_cast<void *>(RelOutPortL),
        reinterpret_cast<void *>(RelInPortDWord),
        reinterpret_cast<void *>(RelOutPortDWord),
    };
}

int boundCount()
{
    int n = 0;
    for (void *p : references())
        n += p != nullptr;
    return n;
}

// Runs `call` with standard error going to a file and returns what was written.
template <typename Fn> QByteArray captureStderr(Fn call)
{
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

// The cases build on each other's process-wide state and run in this order.
class TestLLORVWDM : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void absentLibraryBindsNothingAndIsTriedAgain()
    {
        QVERIFY(!DriverLibraryBound);
        testing::setLibraryFileName("libORVWDM_absent.so");
        BindDriverLibrary();
        QVERIFY(!DriverLibraryBound);
        QCOMPARE(boundCount(), 0);
        QCOMPARE(testing::loadCount(), 1);
        QCOMPARE(testing::lookupCount(), 0);

        BindDriverLibrary();
        QVERIFY(!DriverLibraryBound);
        QCOMPARE(testing::loadCount(), 2);
        QCOMPARE(testing::lookupCount(), 0);
    }

    void missingEntryPointLeavesTheFlagFalseAndIsRetried()
    {
        testing::setLibraryFileName("libORVWDM_partial.so");
        BindDriverLibrary();
        QVERIFY(!DriverLibraryBound);
        QCOMPARE(boundCount(), 32);
        QVERIFY(RelOutPortDWord == nullptr);
        QVERIFY(RelInPortDWord != nullptr); // the lookups after a miss are made as well
        QVERIFY(GetNumCards != nullptr);
        QCOMPARE(testing::loadCount(), 3);
        QCOMPARE(testing::lookupCount(), 33);

        BindDriverLibrary();
        QVERIFY(!DriverLibraryBound);
        QCOMPARE(testing::loadCount(), 4);
        QCOMPARE(testing::lookupCount(), 66);
    }

    void absentLibraryKeepsWhatWasBound()
    {
        const std::vector<void *> before = references();
        testing::setLibraryFileName("libORVWDM_absent.so");
        BindDriverLibrary();
        QVERIFY(!DriverLibraryBound);
        QCOMPARE(references(), before);
    }

    void completeLibraryBindsOnceAndNeverAgain()
    {
        testing::setLibraryFileName({});
        QCOMPARE(testing::libraryFileName(), std::string("libORVWDM.so"));
        BindDriverLibrary();
        QVERIFY(DriverLibraryBound);
        QCOMPARE(boundCount(), 33);
        const int loads = testing::loadCount();
        const int lookups = testing::lookupCount();
        const std::vector<void *> bound = references();

        // Even pointed at an absent file, a bound binding loads nothing and looks up nothing.
        testing::setLibraryFileName("libORVWDM_absent.so");
        BindDriverLibrary();
        BindDriverLibrary();
        QVERIFY(DriverLibraryBound);
        QCOMPARE(testing::loadCount(), loads);
        QCOMPARE(testing::lookupCount(), lookups);
        QCOMPARE(references(), bound);
        testing::setLibraryFileName({});
    }

    void getNumCards_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("set");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("complains");
        QTest::newRow("unset") << QByteArray() << false << 0 << false;
        QTest::newRow("empty") << QByteArray("") << true << 0 << false;
        QTest::newRow("three") << QByteArray("3") << true << 3 << false;
        QTest::newRow("zero") << QByteArray("0") << true << 0 << false;
        QTest::newRow("negative") << QByteArray("-2") << true << -2 << false;
        QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647 << false;
        QTest::newRow("letters") << QByteArray("many") << true << 0 << true;
        QTest::newRow("trailing junk") << QByteArray("4x") << true << 0 << true;
        QTest::newRow("leading space") << QByteArray(" 3") << true << 0 << true;
        QTest::newRow("too large") << QByteArray("2147483648") << true << 0 << true;
        QTest::newRow("far too large") << QByteArray("99999999999999999999999") << true << 0 << true;
        QTest::newRow("smallest") << QByteArray("-2147483648") << true << -2147483647 - 1 << false;
        QTest::newRow("leading 0 is decimal") << QByteArray("010") << true << 10 << false;
        QTest::newRow("leading carriage return") << QByteArray("\r2") << true << 0 << true;
        QTest::newRow("leading vertical tab") << QByteArray("\v2") << true << 0 << true;
        QTest::newRow("trailing form feed") << QByteArray("2\f") << true << 0 << true;
        QTest::newRow("plus sign") << QByteArray("+2") << true << 0 << true;
        QTest::newRow("hex") << QByteArray("0x2") << true << 0 << true;
    }

    void getNumCards()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, set);
        QFETCH(int, count);
        QFETCH(bool, complains);
        QVERIFY(DriverLibraryBound);
        if (set)
            qputenv("ORVWDM_SIM_CARDS", value);
        else
            qunsetenv("ORVWDM_SIM_CARDS");
        std::int32_t answer = -1;
        const QByteArray err = captureStderr([&] { answer = GetNumCards(); });
        QCOMPARE(answer, count);
        if (complains) {
            QCOMPARE(err.count('\n'), 1);
            QVERIFY(err.contains("ORVWDM_SIM_CARDS"));
        } else {
            QVERIFY2(err.isEmpty(), err.constData());
        }
        qunsetenv("ORVWDM_SIM_CARDS");
    }

    void otherEntryPointsAnswerAnError()
    {
        QVERIFY(DriverLibraryBound);
        std::uint8_t byte = 0;
        QVERIFY(InPortB(0x300, &byte) != 0);
        QVERIFY(RelOutPortDWord(0, 0, 1) != 0);
        QVERIFY(CloseCard(0) != 0);
    }
};

QTEST_GUILESS_MAIN(TestLLORVWDM)
#include "tst_llorvwdm.moc"
