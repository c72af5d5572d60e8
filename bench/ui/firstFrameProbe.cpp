// Starts a window and prints the monotonic clock, in nanoseconds, once its
// first frame has been painted; then quits. Built three times: with the
// game's window (QUELVO_WINDOW), with a 700 x 500 window that shows one line
// of text in "Fira Code" (TEXT_FLOOR), the least that any window with text
// costs, and with one plain 700 x 500 window, so that the start-up benchmark
// can compare them. With "--stay" the probe prints nothing and stays until
// it is ended, for a bench that watches the window from outside.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#ifdef QUELVO_WINDOW
#include "viewInterface.h"
#elif defined(TEXT_FLOOR)
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#endif

#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Waits for the first paint of any widget of the window (a window covered
// by opaque children gets no paint of its own), then lets the paint finish
// and reach the screen before it reads the clock.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint) {
            seen = true;
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", monotonicNanoseconds());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
#ifdef QUELVO_WINDOW
    auto window = std::make_unique<InterfaceJogador>();
#elif defined(TEXT_FLOOR)
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Text floor"));
    window->setFixedSize(700, 500);
    auto* label = new QLabel(QStringLiteral("Quelvo - Main Menu"), window.get());
    label->setFont(QFont(QStringLiteral("Fira Code"), 20, QFont::Bold));
    (new QVBoxLayout(window.get()))->addWidget(label, 0, Qt::AlignCenter);
#else
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Minimal"));
    window->setFixedSize(700, 500);
#endif
    FirstFrame first_frame;
    const bool stay = argc > 1 && std::string_view(argv[1]) == "--stay";
    if (!stay)
        application.installEventFilter(&first_frame);
    window->show();
    constexpr int patience_ms = 10000;
    if (!stay)
        QTimer::singleShot(patience_ms, [] { QCoreApplication::exit(2); });
    return application.exec();
}
