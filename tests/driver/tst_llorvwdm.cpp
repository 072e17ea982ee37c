/*
 * Checks how a set of function references gets bound to a shared library at run time, and how the
 * bound library answers once calls go through them. BindDriverLibrary is driven against an absent,
 * a partial and a complete library in turn, with the references, the DriverLibraryBound flag and
 * the running load and lookup counts compared after the attempts. All of that state lasts for the
 * whole process, so the counts expected in one case include the attempts of the cases before it.
 * The last cases call through the references and need the complete library bound first.
 */
#include "llorvwdm.h"

#include <QTemporaryFile>
#include <QTest>

#include <vector>

#include <dlfcn.h>
#include <unistd.h>

using namespace LLORVWDM;

namespace {

// The references in binding order, as untyped addresses.
std::vector<void *> references()
{
// Each entry in the list expands to one address followed by a comma, so the whole list becomes the
// vector's initializer.
#define REFERENCE_ADDRESS(name, result, parameters) reinterpret_cast<void *>(name),
    return {ORVWDM_ENTRY_POINTS(REFERENCE_ADDRESS)};
#undef REFERENCE_ADDRESS
}

// Each reference that is set holds the library's export of its own name (the library loaded already under
// `fileName`); a reference that is not set means the library lacks that export.
void verifyBoundByName(const char *fileName)
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the addresses
    // compared come from the copy that was bound. The handle still counts as a reference, which
    // dlclose gives back.
    void *library = dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(library, fileName);
#define VERIFY_BOUND_BY_NAME(name, result, parameters)                                                       \
    QVERIFY2(reinterpret_cast<void *>(name) == dlsym(library, #name), #name);
    ORVWDM_ENTRY_POINTS(VERIFY_BOUND_BY_NAME)
#undef VERIFY_BOUND_BY_NAME
    dlclose(library);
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
    // Text already buffered has to leave before the switch, or it would end up in the file as if
    // `call` had written it.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    call();
    // Flushed while the descriptor still points at the file; after the restore, buffered text
    // would miss the capture.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The duplicated descriptor shares its offset with the file, which now stands after the
    // captured text, so reading starts with a rewind.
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
        // A failed load counts as an attempt but ends before any lookup.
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
        // All 33 names are looked up although one is missing, which leaves 32 references set.
        QCOMPARE(testing::lookupCount(), 33);
        verifyBoundByName("libORVWDM_partial.so");

        BindDriverLibrary();
        QVERIFY(!DriverLibraryBound);
        QCOMPARE(testing::loadCount(), 4);
        // The retry starts over with the full list, not just the missing name: 33 + 33 = 66.
        QCOMPARE(testing::lookupCount(), 66);
    }

    void absentLibraryKeepsWhatWasBound()
    {
        // The 32 references from the partial library are still set here, and a failed load must
        // not clear them.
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
        verifyBoundByName("libORVWDM.so");
        // Taken as a baseline after binding, so the checks below ask only that nothing is added.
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
        // A separate column is needed because a null and an empty QByteArray compare equal, while
        // an unset and an empty variable are different inputs.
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
        // Leading white space and a plus sign, which strtol would accept, must be refused here.
        QTest::newRow("leading space") << QByteArray(" 3") << true << 0 << true;
        QTest::newRow("too large") << QByteArray("2147483648") << true << 0 << true;
        QTest::newRow("far too large") << QByteArray("99999999999999999999999") << true << 0 << true;
        // Written as a subtraction because 2147483648 does not fit in an int, and the column takes
        // exactly an int.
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
        // No row expects -1, so a call that never stored its answer cannot pass.
        std::int32_t answer = -1;
        const QByteArray err = captureStderr([&] { answer = GetNumCards(); });
        QCOMPARE(answer, count);
        if (complains) {
            // A refused value gives exactly one line, and it names the variable.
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
