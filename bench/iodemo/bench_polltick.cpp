// The cost of one poll tick of the I/O panel window: with no line changed (the usual case) and with all 24
// changed (every picture replaced).
#include "mainunit.h"
#include "precisetimer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

extern bool g_flipEveryRead;

namespace {

void pollTick(benchmark::State &state, bool allChanged)
{
    TMainForm form;
    form.ReadTime->setEnabled(false);
    form.show();
    QApplication::processEvents();
    g_flipEveryRead = false;
    form.ReadTimeTimer(form.ReadTime); // the first tick draws everything
    g_flipEveryRead = allChanged;
    for (auto _ : state) {
        form.ReadTimeTimer(form.ReadTime);
        // The repaint the replaced pictures asked for is part of the cost.
        QApplication::processEvents();
    }
    g_flipEveryRead = false;
}

void BM_PollTickNoLineChanged(benchmark::State &state)
{
    pollTick(state, false);
}
void BM_PollTickAll24Changed(benchmark::State &state)
{
    pollTick(state, true);
}

BENCHMARK(BM_PollTickNoLineChanged);
BENCHMARK(BM_PollTickAll24Changed);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
