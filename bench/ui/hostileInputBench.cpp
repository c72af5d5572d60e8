// What hostile input costs the window: the icon looked up in an icon folder
// whose every size holds forty compressed text chunks of 7 MiB (287 KB a
// file), or whose 48-px size is a FIFO, against the shipped icons; and a
// 16-M-character paste into a name field, which the field cuts. Each
// reports the time and, as a counter, the process's peak resident memory
// when it ends. The targets are a tenth of a second and 50 MB for the
// icon, a second for the paste.

#include "pngSurgery.h"

#include "appId.h"
#include "viewInterface.h"
#include "windowIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// A data folder holding the shipped icons in its hicolor theme, each
// changed by `change`, and XDG_DATA_DIRS naming it alone.
class IconData {
public:
    explicit IconData(const std::function<void(const QString&)>& change)
    {
        const QString hicolor = scratch.path() + QStringLiteral("/icons/hicolor");
        QDir().mkpath(hicolor);
        QDirIterator files(QStringLiteral(QUELVO_SOURCE_ICONS), {QStringLiteral("*.png")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = hicolor + from.mid(qsizetype(std::char_traits<char>::length(QUELVO_SOURCE_ICONS)));
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            change(to);
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path() + QStringLiteral("/none")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(scratch.path()));
    }

private:
    QTemporaryDir scratch;
};

void leave(const QString&) {}

void addTextBombs(const QString& icon)
{
    constexpr std::uint64_t seven_mebibytes = 7 << 20;
    const QByteArray bombs = png_surgery::textBomb(seven_mebibytes).repeated(40);
    const QByteArray png = png_surgery::withChunks(readAll(icon), bombs, png_surgery::Where::before_image_data);
    QFile::remove(icon);
    QFile file(icon);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        throw std::runtime_error("cannot write " + icon.toStdString());
}

void replaceFortyEightByAFifo(const QString& icon)
{
    if (!icon.contains(QStringLiteral("/48x48/")))
        return;
    QFile::remove(icon);
    ::mkfifo(QFile::encodeName(icon).constData(), 0600);
}

void windowIcon(benchmark::State& state, void (*change)(const QString&))
{
    const IconData data(change);
    for (auto _ : state)
        benchmark::DoNotOptimize(WindowIcon::lookUp());
    state.counters["peak_MB"] = peakMegabytes();
}

// Ctrl+V into the first name field, which holds at most 100,000
// characters of the 16 M on the clipboard.
void namePaste(benchmark::State& state)
{
    QGuiApplication::clipboard()->setText(QString(16 << 20, QLatin1Char('a')));
    InterfaceJogador window;
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("player1_name"));
    for (auto _ : state) {
        field->clear();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    if (field->text().size() != 100'000)
        state.SkipWithError("the paste was not cut at 100,000 characters");
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

BENCHMARK_CAPTURE(windowIcon, shipped, leave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowIcon, every_size_with_forty_text_chunks_of_7_mib, addTextBombs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowIcon, the_48_px_size_a_fifo, replaceFortyEightByAFifo)->Unit(benchmark::kMillisecond);
BENCHMARK(namePaste)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (!QDir::setCurrent(QStringLiteral(QUELVO_SOURCE_RESOURCES)))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
