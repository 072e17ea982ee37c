// The board photograph's decode, ours against Qt's image reader on the same bytes, and the main window
// from construction to its first paint against a bare Qt window that shows the same photograph. Runs
// on the offscreen platform unless told otherwise:
//   build/bench/bench_settings --benchmark_min_time=0.5

#include "application.h"
#include "boardimage.h"
#include "jpegdecoder.h"
#include "mainform.h"
#include "page.h"
#include "template.h"

#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>

#include <memory>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

void decodeOurs(benchmark::State &state)
{
    const QByteArray stream = settings::boardPhotograph();
    for (auto _ : state) {
        QImage image = SetupCtrls::decodeJpeg(stream);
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
            state.SkipWithError("Qt could not read the photograph");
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

// The comparator: what Qt alone needs to do the same visible work.
class PictureView : public QWidget {
public:
    explicit PictureView(const QImage &picture) : m_picture(picture) {}
    bool painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2),
                          m_picture);
        m_painted = true;
    }

private:
    QImage m_picture;
    bool m_painted = false;
};

// A bare main window: a menu bar with a few menus and, as its central widget, the 600 x 503 photograph
// decoded by Qt's image reader from the same bytes, maximized as the guide's window is; from
// construction until the picture has painted for the first time.
void bareMainWindowToFirstPaint(benchmark::State &state)
{
    const QByteArray stream = settings::boardPhotograph();
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->setWindowTitle(QStringLiteral("Setup"));
        QMenu *file = window->menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("E&xit"));
        window->menuBar()->addMenu(QStringLiteral("&Settings"));
        window->menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
        QImage picture;
        if (!picture.loadFromData(stream, "JPEG"))
            state.SkipWithError("Qt could not read the photograph");
        auto *view = new PictureView(picture);
        window->setCentralWidget(view);
        window->setWindowState(Qt::WindowMaximized);
        window->show();
        while (!view->painted())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(bareMainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // glibc moves its mmap threshold up to the size of the last large block freed. Decoding the same
    // photograph again and again then lands one path's buffers on fresh pages at every round and not the
    // other's (our 600 x 503 x 3 image is smaller than Qt's 600 x 503 x 4 one), which measures
    // page faults instead of decoding. A fixed threshold gives both paths the same steady state; set
    // TALVO_BENCH_DEFAULT_MALLOC=1 to measure with the allocator's defaults instead.
    if (qEnvironmentVariableIsEmpty("TALVO_BENCH_DEFAULT_MALLOC")) {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    talvo::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
