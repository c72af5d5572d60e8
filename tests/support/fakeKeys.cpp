// Sends keys through KWin's fake-input protocol, the way KWin itself lets a
// trusted tool type (as kdeconnect's remote keyboard does): the keys enter
// KWin's input stack as if a keyboard of the seat had pressed them, so KWin
// routes them to the focused window and applies its own shortcuts first.
//
//   quelvo_fake_keys
//
// Connects to $WAYLAND_DISPLAY and prints "ready" once KWin has the
// authentication. Then each line of standard input is "CODE STATE", an
// evdev key code and 1 (press) or 0 (release); each is answered with
// "sent" once KWin has handled the request (a round trip), so that the
// caller can tell keys that KWin took from keys still on their way.
// Ends at the end of its input; says on standard error and ends with
// status 1 when KWin offers it no fake input.

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t keyboardVersion = 4; // keyboard_key came with it
constexpr char interfaceName[] = "org_kde_kwin_fake_input";

struct Globals {
    wl_registry* registry = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr; // owned; destroyed at the end
    std::uint32_t offeredVersion = 0;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, interfaceName) != 0) {
        return;
    }
    globals.offeredVersion = version;
    if (version >= keyboardVersion) {
        globals.fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, keyboardVersion));
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

int fail(const std::string& why)
{
    std::cerr << "quelvo_fake_keys: " << why << '\n';
    return 1;
}

bool parseLine(const std::string& line, std::uint32_t& code, std::uint32_t& state)
{
    std::istringstream fields(line);
    return static_cast<bool>(fields >> code >> state) && state <= 1 && (fields >> std::ws).eof();
}

int relay(wl_display* display, org_kde_kwin_fake_input* fakeInput)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::uint32_t code = 0;
        std::uint32_t state = 0;
        if (!parseLine(line, code, state)) {
            return fail("not a line \"CODE STATE\": " + line);
        }
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code, state);
        if (wl_display_roundtrip(display) < 0) {
            return fail("the connection to the compositor broke");
        }
        std::cout << "sent" << std::endl;
    }
    return 0;
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        return fail("cannot connect to the Wayland display");
    }
    Globals globals;
    globals.registry = wl_display_get_registry(display);
    wl_registry_add_listener(globals.registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.fakeInput) {
        wl_display_disconnect(display);
        return fail(globals.offeredVersion ? "the compositor offers " + std::string(interfaceName) + " only at version "
                            + std::to_string(globals.offeredVersion)
                                           : "the compositor offers this client no " + std::string(interfaceName));
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Quelvo's test", "types the test's keys");
    if (wl_display_roundtrip(display) < 0) {
        return fail("the compositor closed the connection at the authentication");
    }
    std::cout << "ready" << std::endl;
    const int status = relay(display, globals.fakeInput);
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
    wl_registry_destroy(globals.registry);
    wl_display_disconnect(display);
    return status;
}
