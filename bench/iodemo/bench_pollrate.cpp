// The poll rate IoDemo reaches against the simulated board and the processor time it takes meanwhile: runs
// bin/IoDemo with a private runtime directory, lets it settle for a second, then counts the reads in the
// board's state file and the process's CPU time (from /proc) over two seconds. Runs on the display in
// DISPLAY, else on the offscreen platform.
#include "report.h"
#include "simboard.h"
#include "statefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

// User plus system time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name (in parentheses, which may hold spaces): utime is the 14th field.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_IoDemoPollRate(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/IoDemo");
    for (auto _ : state) {
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.remove(QStringLiteral("ORVUSB_SIM_DEVICES"));
        if (environment.value(QStringLiteral("DISPLAY")).isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess iodemo;
        iodemo.setProcessEnvironment(environment);
        iodemo.start(program, {});
        if (!iodemo.waitForStarted()) {
            state.SkipWithError("IoDemo does not start");
            return;
        }
        QThread::msleep(1000);
        const auto file = talvosim::StateFile::open(
            runtime.filePath(QStringLiteral("talvo24-orvusb-sim.state")).toStdString(),
            talvosim::reportToStderr);
        const std::uint64_t reads0 = talvosim::snapshot(file->board(0)).reads;
        const double cpu0 = cpuSeconds(iodemo.processId());
        const Clock::time_point t0 = Clock::now();
        QThread::msleep(2000);
        const std::uint64_t reads1 = talvosim::snapshot(file->board(0)).reads;
        const double cpu1 = cpuSeconds(iodemo.processId());
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        iodemo.terminate();
        iodemo.waitForFinished();
        state.counters["reads_per_s"] = static_cast<double>(reads1 - reads0) / seconds;
        state.counters["cpu_percent"] = 100.0 * (cpu1 - cpu0) / seconds;
    }
}

BENCHMARK(BM_IoDemoPollRate)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
