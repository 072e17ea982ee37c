// The board photograph's decode, ours against the toolkit's reader on the same bytes, and the main window
// from construction to its first paint. Runs on the offscreen platform unless told otherwise:
//   build/bench/bench_settings --benchmark_min_time=0.5

#include "application.h"
#include "boardimage.h"
#include "jpegdecoder.h"
#include "mainform.h"
#include "page.h"
#include "template.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

void decodeOurs(benchmark::State &state)
{
    const QByteArray stream = settings::boardPhotograph();
    for (auto _ : state) {
        QImage image = talvo::decodeJpeg(stream);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(decodeOurs)->Unit(benchmark::kMillisecond);

void decodeQt(benchmark::State &state)
{
    const QByteArray stream = settings::boardPhotograph();
    for (auto _ : state) {
        QImage image;
        if (!image.loadFromData(stream, "JPEG"))
            state.SkipWithError("the toolkit could not read the photograph");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(decodeQt)->Unit(benchmark::kMillisecond);

// Building the page (which decodes the photograph), showing the window and running the loop until the
// board image has painted for the first time.
void mainFormToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        talvo::setMainForm(nullptr);
        std::unique_ptr<TMainForm> form = settings::createMainForm();
        form->show();
        while (!form->BoardImage1->DesignPosSaved())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(mainFormToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // glibc moves its mmap threshold up to the size of the last large block freed. Decoding the same
    // photograph again and again then lands one path's buffers on fresh pages at every round and not the
    // other's (our 600 x 503 x 3 image is smaller than the toolkit's 600 x 503 x 4 one), which measures
    // page faults instead of decoding. A fixed threshold gives both paths the same steady state; set
    // TALVO_BENCH_DEFAULT_MALLOC=1 to measure with the allocator's defaults instead.
    if (qEnvironmentVariableIsEmpty("TALVO_BENCH_DEFAULT_MALLOC")) {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
