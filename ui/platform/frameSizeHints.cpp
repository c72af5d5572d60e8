#include "frameSizeHints.h"

#include <QGuiApplication>
#include <QMargins>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstdint>
#endif

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
namespace {

// xdg_toplevel's requests, numbered as the xdg-shell protocol numbers them.
constexpr std::uint32_t set_max_size = 7;
constexpr std::uint32_t set_min_size = 8;

// libwayland-client's request call. Qt's Wayland plugin has loaded the
// library whenever a Wayland window exists, so the program takes it from
// there (never loading it itself) rather than linking it for every
// platform.
using Marshal = void (*)(void* proxy, std::uint32_t opcode, ...);

Marshal waylandMarshal()
{
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto* marshal = reinterpret_cast<Marshal>(dlsym(library, "wl_proxy_marshal"));
    dlclose(library);
    return marshal;
}

} // namespace
#endif

bool declareFrameSize(QWidget& window)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QWindow* handle = window.windowHandle();
    if (!handle || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    const QMargins frame = handle->frameMargins();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* toplevel = native ? native->nativeResourceForWindow("xdg_toplevel", handle) : nullptr;
    const Marshal marshal = waylandMarshal();
    if (frame.isNull() || !toplevel || !marshal)
        return false;
    const QSize size = window.size().grownBy(frame);
    marshal(toplevel, set_min_size, size.width(), size.height());
    marshal(toplevel, set_max_size, size.width(), size.height());
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}
