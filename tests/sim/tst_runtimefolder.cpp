// A program whose runtime folder is deleted and made again while it runs: meanwhile it works on the board it
// holds; once the folder is back it shares that board through a state file there again.
#include "devicelist.h"
#include "orvusb.h"
#include "simboard.h"
#include "simulator.h"
#include "statefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <memory>
#include <string>

#include <sys/stat.h>

using namespace talvosim;

class TestRuntimeFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QCOMPARE(::mkdir(runtime().toLocal8Bit().constData(), 0700), 0);
    }

    void boardIsSharedAgainOnceTheFolderIsBack_data()
    {
        QTest::addColumn<bool>("newcomerFirst");   // another process makes the file before the program looks
        QTest::addColumn<std::uint32_t>("relays"); // what both see afterwards
        QTest::addColumn<QString>("message");
        QTest::newRow("the program writes the file again") << false << 0xA4u << "can be made again";
        QTest::newRow("a file another process made is followed") << true << 0x00u << "is there again";
    }

    void boardIsSharedAgainOnceTheFolderIsBack()
    {
        QFETCH(bool, newcomerFirst);
        QFETCH(std::uint32_t, relays);
        QFETCH(QString, message);
        const std::string path = runtime().toStdString() + "/talvo24-orvusb-sim.state";
        QStringList said;
        Simulator program(parseDeviceList(nullptr), path,
                          [&said](const std::string &text) { said << QString::fromStdString(text); });
        const std::uint8_t inputs = 0;
        const std::uint32_t data = 0x00A50000;
        QCOMPARE(program.dioConfigure(0, ORVUSB_FALSE, &inputs, &data), ORVUSB_SUCCESS);

        QVERIFY(QDir(runtime()).removeRecursively());
        std::uint32_t levels = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (program.dioReadAll(0, &levels), said.join(u'\n').contains(QLatin1String("is gone"))), 5000);
        // Without a folder the program still drives the board it holds.
        QCOMPARE(program.dioWrite1(0, 16, ORVUSB_FALSE), ORVUSB_SUCCESS);
        QCOMPARE(program.dioReadAll(0, &levels), ORVUSB_SUCCESS);
        QCOMPARE(levels >> 16, 0xA4u);

        QCOMPARE(::mkdir(runtime().toLocal8Bit().constData(), 0700), 0);
        if (newcomerFirst) {
            QVERIFY(StateFile::open(path, [](const std::string &) {})->shared());
        }
        QTRY_VERIFY_WITH_TIMEOUT((program.dioReadAll(0, &levels), said.join(u'\n').contains(message)), 5000);
        QCOMPARE(said.size(), 2);
        QCOMPARE(levels >> 16, relays);

        // One board again: a newcomer (talvo-sim) opens the file without complaint, counts the program's
        // reads and drives inputs the program reads.
        QStringList newcomer;
        const std::unique_ptr<StateFile> tool = StateFile::open(
            path, [&newcomer](const std::string &text) { newcomer << QString::fromStdString(text); });
        QVERIFY2(newcomer.isEmpty(), qPrintable(newcomer.join(u'\n')));
        QCOMPARE(snapshot(tool->board(0)).relays, relays);
        const std::uint64_t reads = snapshot(tool->board(0)).reads;
        tool->change(0, [](BoardSlot &board) { setOutside(board, 0xFF00, 0x1200); });
        QCOMPARE(program.dioReadAll(0, &levels), ORVUSB_SUCCESS);
        QCOMPARE(levels & 0xFF00, 0x1200u);
        QCOMPARE(snapshot(tool->board(0)).reads, reads + 1);
        struct stat st {};
        QCOMPARE(::lstat(path.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

private:
    QString runtime() const { return m_dir->filePath(QStringLiteral("runtime")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
