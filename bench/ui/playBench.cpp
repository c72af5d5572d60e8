// Time from the Play action (Return on the menu) to the game screen's first
// painted frame, with the shipped word list. Building the window and typing
// the names are left out of the measure.

#include "viewInterface.h"
#include "viewJogo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <cstdlib>

namespace {

class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && game->isAncestorOf(qobject_cast<QWidget*>(watched)))
            painted = true;
        return QObject::eventFilter(watched, event);
    }
    QWidget* game = nullptr;
    bool painted = false;
};

void playToGameScreen(benchmark::State& state)
{
    QCoreApplication* application = QCoreApplication::instance();
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        InterfaceJogador window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was never shown");
            break;
        }
        window.findChild<QLineEdit*>("player1_name")->setText(QStringLiteral("ana"));
        window.findChild<QLineEdit*>("player2_name")->setText(QStringLiteral("bruno"));
        PaintWatch watch;
        watch.game = window.game;
        application->installEventFilter(&watch);

        const auto pressed = clock::now();
        QTest::keyClick(&window, Qt::Key_Return);
        const auto opened = clock::now();
        QElapsedTimer patience;
        patience.start();
        while (!watch.painted && patience.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto painted = clock::now();
        if (!watch.painted) {
            state.SkipWithError("the game screen was never painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(painted - pressed).count());
        state.counters["open_ms"] = std::chrono::duration<double, std::milli>(opened - pressed).count();
    }
}

} // namespace

BENCHMARK(playToGameScreen)
    ->UseManualTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // The shipped resource tree: its images and its 3 MB word list.
    if (!QDir::setCurrent(QStringLiteral(QUELVO_SOURCE_RESOURCES)))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
