// Time from Return on the menu to the first frame that the game screen
// paints, with the shipped word list: the Play action, `open` with the word
// bank's loading, the window growing to 700 x 850 and the frame. The floor
// is a plain window that only grows the same way on Return and paints one
// page. Building the windows and typing the names are left out.
//
// Under a real X server each window is first given the input focus, as a
// window manager gives it to a new window: the menu's Return is a window
// shortcut, which never fires in an inactive window, and then Play would
// never run. A run in which Play did not reach the game screen fails.

#include "viewInterface.h"
#include "viewJogo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

constexpr QSize menu_size{700, 500};
constexpr QSize game_size{700, 850};
constexpr int patience_ms = 5000;

// Sees the first paint of any widget inside `watched`.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& part)
        : watched(part)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && widget && (widget == &watched || watched.isAncestorOf(widget)))
            painted = true;
        return QObject::eventFilter(object, event);
    }

    QWidget& watched;
    bool painted = false;
};

// Shows a window and makes it the active one, as a window manager would.
bool showActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// One measured press: Return on `window`, then the event loop until `part`
// paints. Fails the run when `handed_over` says the press did not do its work.
void pressReturnUntilPainted(benchmark::State& state, QWidget& window, QWidget& part,
                             const std::function<bool()>& handed_over)
{
    PaintWatch watch(part);
    const auto pressed = steady::now();
    QTest::keyClick(&window, Qt::Key_Return);
    const auto returned = steady::now();
    if (!handed_over()) {
        state.SkipWithError("Return did not hand over: the window is not the active one");
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted && waited.elapsed() < patience_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!watch.painted) {
        state.SkipWithError("nothing was painted after Return");
        return;
    }
    state.SetIterationTime(std::chrono::duration<double>(steady::now() - pressed).count());
    state.counters["return_handled_ms"] = std::chrono::duration<double, std::milli>(returned - pressed).count();
}

void playToGameScreen(benchmark::State& state)
{
    for (auto _ : state) {
        InterfaceJogador window;
        if (!showActive(window)) {
            state.SkipWithError("the window was never shown and active");
            break;
        }
        window.findChild<QLineEdit*>("player1_name")->setText(QStringLiteral("ana"));
        window.findChild<QLineEdit*>("player2_name")->setText(QStringLiteral("bruno"));
        pressReturnUntilPainted(state, window, *window.game,
                                [&window] { return window.windowTitle() == QStringLiteral("Quelvo - Game"); });
        if (state.error_occurred())
            break;
    }
}

// The floor: a window that grows on Return and shows one page, no more.
void plainWindowGrows(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.setFixedSize(menu_size);
        auto* page = new QWidget(&window);
        page->setFixedSize(game_size);
        page->setAutoFillBackground(true);
        page->hide();
        QShortcut grow(QKeySequence(Qt::Key_Return), &window);
        QObject::connect(&grow, &QShortcut::activated, &window, [&] {
            window.setFixedSize(game_size);
            page->show();
        });
        if (!showActive(window)) {
            state.SkipWithError("the window was never shown and active");
            break;
        }
        pressReturnUntilPainted(state, window, *page, [page] { return page->isVisible(); });
        if (state.error_occurred())
            break;
    }
}

constexpr int repetitions = 21;

} // namespace

BENCHMARK(plainWindowGrows)
    ->UseManualTime()->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(playToGameScreen)
    ->UseManualTime()->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // The shipped resource tree: its images and its 3 MB word list.
    if (!QDir::setCurrent(QStringLiteral(QUELVO_SOURCE_RESOURCES)))
        return 1;
    // The two measures take turns, so that a machine busy with other work
    // slows both alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
