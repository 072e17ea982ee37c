// The recording files inside the board library: a file that stays whole when the disk fills, a recording
// that keeps nothing when its first record did not reach every file, and the VCD and CSV writers read back
// by talvo-sim's reader.
#include "csvwriter.h"
#include "recorder.h"
#include "recordfile.h"
#include "recording.h"
#include "vcdwriter.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <string>
#include <sys/resource.h>

using namespace talvo24;

class TestBoardRecording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A write that the file size limit (as a full disk would) stops part-way leaves the file as it was after
    // its last whole write, and a file that never got one whole write is not left behind.
    void recordFileStaysWhole()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r.vcd")).toStdString();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &saved); });

        std::string error;
        std::unique_ptr<RecordFile> file = RecordFile::open(path, &error);
        QVERIFY2(file, error.c_str());
        file->append(std::string(600, 'a'));
        QVERIFY(file->flush());
        file->append(std::string(300, 'b'));
        file->append(std::string(300, 'c'));
        QVERIFY(!file->flush());
        QVERIFY2(QString::fromStdString(file->error()).contains(QLatin1StringView("File too large")),
                 file->error().c_str());
        file->append("d");
        QVERIFY(!file->close());
        QFile written(QString::fromStdString(path));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray(600, 'a'));

        const std::string second = dir.filePath(QStringLiteral("never.vcd")).toStdString();
        file = RecordFile::open(second, &error);
        QVERIFY(file);
        file->append(std::string(1500, 'x'));
        QVERIFY(!file->flush());
        QVERIFY(!QFile::exists(QString::fromStdString(second)));
    }

    // A recording stopped before its first record reached both files keeps nothing: not the file that
    // failed, and not the one whose first record did fit.
    void nothingKeptMeansNoFiles()
    {
        QTemporaryDir dir;
        const std::string vcdPath = dir.filePath(QStringLiteral("r.vcd")).toStdString();
        const std::string csvPath = dir.filePath(QStringLiteral("r.csv")).toStdString();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 300; // the CSV's first record fits, the VCD's declarations do not
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &saved); });

        std::string error;
        auto vcd = RecordFile::open(vcdPath, &error);
        auto csv = RecordFile::open(csvPath, &error);
        QVERIFY(vcd && csv);
        Recorder recorder(std::move(vcd), std::move(csv), "test", "talvo24-io test");
        QVERIFY(!recorder.start(0xFFFFu));
        QVERIFY(!recorder.keptAnything());
        QVERIFY(QString::fromStdString(recorder.finish(talvo24::PollStats{}))
                    .contains(QLatin1StringView("File too large")));
        QVERIFY(!QFile::exists(QString::fromStdString(vcdPath)));
        QVERIFY(!QFile::exists(QString::fromStdString(csvPath)));
    }

    // What the writers put down, talvo-sim's reader takes up again: the digital lines at their times, the
    // relays left out.
    void writersReadBack()
    {
        const std::uint32_t start = 0x00A5FF;
        std::string vcd = vcdStart({"today", "talvo24-io test", "a comment"}, start);
        vcd += vcdChange(1500, start & ~0x8u, 0x8u);          // A3 falls at 1.5 ms
        vcd += vcdChange(2000, 0x01A5F7u | 0x100u, 0x10100u); // B0 stays high in the dump; C0 closes
        vcd += vcdChange(3000000, 0x01A4F7u, 0x100u);         // B0 falls at 3 s
        vcd += vcdEnd(3500000, "polled 3500 times");
        std::string csv = csvHeader() + csvRow(0, start) + csvRow(1500, start & ~0x8u) +
                          csvRow(2000, 0x01A5F7u) + csvRow(3000000, 0x01A4F7u);

        for (const std::string &text : {vcd, csv}) {
            const talvosim::Recording recording = talvosim::parseRecording(text);
            QVERIFY2(recording.error.empty(), recording.error.c_str());
            QCOMPARE(recording.steps.size(), std::size_t{4});
            QCOMPARE(recording.steps[0], (talvosim::RecordedStep{0, 0xFFFFu, start & 0xFFFFu}));
            QCOMPARE(recording.steps[1].at, 1500);
            QCOMPARE(recording.steps[1].levels & recording.steps[1].mask & 0x8u, 0u);
            QVERIFY(recording.steps[1].mask & 0x8u);
            QCOMPARE(recording.steps[3].at, 3000000);
            QCOMPARE(recording.steps[3].levels & 0x100u, 0u);
            for (const talvosim::RecordedStep &step : recording.steps)
                QCOMPARE(step.mask & ~0xFFFFu, 0u);
        }
        QCOMPARE(talvosim::parseRecording(vcd).end, 3500000);
    }
};

QTEST_GUILESS_MAIN(TestBoardRecording)
#include "tst_boardrecording.moc"
