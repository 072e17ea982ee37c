// The simulated ORVUSB library follows its settings within a running process: a new ORVUSB_SIM_DEVICES
// changes the devices present, a new XDG_RUNTIME_DIR the state file, and so the boards. A test harness
// relies on it to give each test boards of its own.
#include "orvusb.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

class TestOrvusbSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheSettings();
    void aChangeLeavesCallsOnOtherThreadsSound();
};

namespace {

std::uint32_t levels(std::uint32_t index)
{
    std::uint32_t data = 0;
    return DIO_ReadAll(index, &data) == ORVUSB_SUCCESS ? data : 0xFFFFFFFFu;
}

} // namespace

void TestOrvusbSettings::followsTheSettings()
{
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    qputenv("XDG_RUNTIME_DIR", first.path().toLocal8Bit());
    qputenv("ORVUSB_SIM_DEVICES", "0:0x8032:TALVO-24");
    QCOMPARE(GetDevices(), 0x1u);
    QCOMPARE(DIO_Write1(0, 16, ORVUSB_TRUE), ORVUSB_SUCCESS);
    QCOMPARE(levels(0) >> 16, 0x01u);

    // A board plugged in, one pulled out.
    qputenv("ORVUSB_SIM_DEVICES", "0:0x8032:TALVO-24;3:0x8032:TALVO-24");
    QCOMPARE(GetDevices(), 0x9u);
    qputenv("ORVUSB_SIM_DEVICES", "3:0x8032:TALVO-24");
    QCOMPARE(GetDevices(), 0x8u);
    QCOMPARE(DIO_ReadAll(0, nullptr) == ORVUSB_SUCCESS, false);

    // Another runtime folder: other boards, in their power-on state; the first ones kept their relay.
    qputenv("ORVUSB_SIM_DEVICES", "0:0x8032:TALVO-24");
    qputenv("XDG_RUNTIME_DIR", second.path().toLocal8Bit());
    QCOMPARE(levels(0) >> 16, 0x00u);
    qputenv("XDG_RUNTIME_DIR", first.path().toLocal8Bit());
    QCOMPARE(levels(0) >> 16, 0x01u);
}

void TestOrvusbSettings::aChangeLeavesCallsOnOtherThreadsSound()
{
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    qputenv("ORVUSB_SIM_DEVICES", "0:0x8032:TALVO-24");
    qputenv("XDG_RUNTIME_DIR", first.path().toLocal8Bit());
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        std::uint32_t data = 0;
        while (!stop) {
            DIO_ReadAll(0, &data);
            ++reads;
        }
    });
    // Each change is seen by a read on the other thread; under the sanitizers, a simulator freed while that
    // thread used it would be reported here.
    for (int i = 0; i < 200; ++i) {
        qputenv("XDG_RUNTIME_DIR", (i % 2 ? first : second).path().toLocal8Bit());
        const int seen = reads;
        while (reads < seen + 2)
            std::this_thread::yield();
    }
    stop = true;
    reader.join();
    QCOMPARE(GetDevices(), 0x1u);
}

QTEST_GUILESS_MAIN(TestOrvusbSettings)
#include "tst_orvusbsettings.moc"
