// What the desktop knows of a top-level window that the toolkit may not: its real frame, and ties.
#include "desktop/desktop_window.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include "xdg-foreign-unstable-v2-client-protocol.h"

namespace desktop {

namespace {

// --- X11 ---

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Climbs from window through its parents until the next one is none or the root. The last window
// reached is the one the window manager placed: for a window put inside a frame F under root R,
// the first query returns parent F, so top becomes F, and the second returns R, so F is kept. The
// walk stops after 64 levels and gives false then, as it does when a query fails.
bool TopAndRoot(xcb_connection_t* c, xcb_window_t window, xcb_window_t& top, xcb_window_t& root) {
    top = window;
    for (int depth = 0; depth < 64; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr), &std::free);
        // A null reply means the request failed, for instance because the window no longer exists.
        if (!tree)
            return false;
        root = tree->root;
        if (tree->parent == XCB_NONE || tree->parent == tree->root)
            return true;
        top = tree->parent;
    }
    return false;
}

// --- Wayland: xdg-foreign, on a queue of our own so the toolkit's event handling is untouched ---

wl_display* Display() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native != nullptr
               ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
               : nullptr;
}

// Null until the window has a platform window, since only then does it have a surface.
wl_surface* Surface(QWindow* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native != nullptr && window->handle() != nullptr
               ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window))
               : nullptr;
}

// One instance, in ForeignOf, is shared by ExportWindow and TieToExported. It holds at most one
// export and one import at a time.
struct Foreign {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    zxdg_exporter_v2* exporter = nullptr;
    zxdg_importer_v2* importer = nullptr;
    // What this program exported, and the window it tied to another program's.
    wl_surface* exportedSurface = nullptr;
    zxdg_exported_v2* exported = nullptr;
    QByteArray handle;
    zxdg_imported_v2* imported = nullptr;
    QByteArray importedHandle;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
    auto* f = static_cast<Foreign*>(data);
    // Only the first advertised exporter and importer are bound, both at version 1.
    if (std::strcmp(interface, zxdg_exporter_v2_interface.name) == 0 && f->exporter == nullptr)
        f->exporter = static_cast<zxdg_exporter_v2*>(
            wl_registry_bind(registry, name, &zxdg_exporter_v2_interface, 1));
    else if (std::strcmp(interface, zxdg_importer_v2_interface.name) == 0 && f->importer == nullptr)
        f->importer = static_cast<zxdg_importer_v2*>(
            wl_registry_bind(registry, name, &zxdg_importer_v2_interface, 1));
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

void OnHandle(void* data, zxdg_exported_v2*, const char* handle) {
    // The handle arrives as an event on the private queue and is copied, so it stays valid after
    // the callback returns.
    static_cast<Foreign*>(data)->handle = QByteArray(handle);
}

const zxdg_exported_v2_listener kExportedListener = {OnHandle};

// The compositor's "destroyed" event. Only the current import is dropped and cleared, and
// TieToExported then sees the null and reports failure.
void OnImportedGone(void* data, zxdg_imported_v2* imported) {
    auto* f = static_cast<Foreign*>(data);
    if (f->imported == imported) {
        zxdg_imported_v2_destroy(imported);
        f->imported = nullptr;
        f->importedHandle.clear();
    }
}

const zxdg_imported_v2_listener kImportedListener = {OnImportedGone};

// The compositor's xdg-foreign, looked up once per connection; null when not on Wayland.
Foreign* ForeignOf() {
    static Foreign foreign;
    wl_display* display = OnWayland() ? Display() : nullptr;
    if (display == nullptr)
        return nullptr;
    // A different display connection means the bindings of the old one cannot be reused, so the
    // globals are looked up again.
    if (foreign.display != display) {
        foreign = Foreign{};
        foreign.display = display;
        foreign.queue = wl_display_create_queue(display);
        // The wrapper sends get_registry on the private queue. The registry inherits that queue,
        // so its events, and those of the objects bound through it, are dispatched only by
        // wl_display_roundtrip_queue on this queue, never by the toolkit.
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), foreign.queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry, &kRegistryListener, &foreign);
        // One round trip brings every global. The registry can go after that, since bound objects
        // do not depend on it.
        wl_display_roundtrip_queue(display, foreign.queue);
        wl_registry_destroy(registry);
    }
    return &foreign;
}

} // namespace

bool WindowOnScreen(QWindow* window, QRect& frame, QPoint& origin) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    // Only the xcb platform gives a connection this code can query, and the window needs its
    // native window first.
    if (x11 == nullptr || window == nullptr || window->handle() == nullptr ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    xcb_connection_t* c = x11->connection();
    if (c == nullptr)
        return false;
    const auto own = static_cast<xcb_window_t>(window->winId());
    xcb_window_t top = XCB_NONE, root = XCB_NONE;
    if (!TopAndRoot(c, own, top, root))
        return false;
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr), &std::free);
    XcbReply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, own, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !at)
        return false;
    // The geometry of a window excludes its border, so the border is added on both sides: a
    // 300-pixel-wide frame with a border of 1 gives a width of 302.
    const int border = geometry->border_width;
    frame = QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                  geometry->height + 2 * border);
    // Translating the window's own (0,0) to root coordinates gives its client corner on screen,
    // whatever frame sits around it.
    origin = QPoint(at->dst_x, at->dst_y);
    return true;
}

bool OnWayland() {
    // The check is on the prefix, so any platform name starting with "wayland" counts.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QByteArray ExportWindow(QWindow* window) {
    Foreign* f = ForeignOf();
    wl_surface* surface = f != nullptr && window != nullptr ? Surface(window) : nullptr;
    if (surface == nullptr || f->exporter == nullptr)
        return {};
    // The same surface keeps its existing handle. A different one replaces the earlier export,
    // which the compositor then withdraws.
    if (f->exported != nullptr && f->exportedSurface == surface)
        return f->handle;
    if (f->exported != nullptr)
        zxdg_exported_v2_destroy(f->exported);
    f->handle.clear();
    f->exportedSurface = surface;
    f->exported = zxdg_exporter_v2_export_toplevel(f->exporter, surface);
    zxdg_exported_v2_add_listener(f->exported, &kExportedListener, f);
    // The handle comes as an event; one round trip brings it.
    if (wl_display_roundtrip_queue(f->display, f->queue) < 0)
        return {};
    // Empty when the round trip ended without the handle event.
    return f->handle;
}

bool TieToExported(QWindow* window, const QByteArray& handle) {
    Foreign* f = ForeignOf();
    wl_surface* surface = f != nullptr && window != nullptr ? Surface(window) : nullptr;
    if (surface == nullptr || f->importer == nullptr || handle.isEmpty())
        return false;
    // An import is reused only for the same handle. A new handle replaces it, which undoes the
    // earlier tie.
    if (f->imported == nullptr || f->importedHandle != handle) {
        if (f->imported != nullptr)
            zxdg_imported_v2_destroy(f->imported);
        f->imported = zxdg_importer_v2_import_toplevel(f->importer, handle.constData());
        f->importedHandle = handle;
        zxdg_imported_v2_add_listener(f->imported, &kImportedListener, f);
    }
    // Sent on every call, so a window shown again is tied again even when the import is reused.
    zxdg_imported_v2_set_parent_of(f->imported, surface);
    // An unknown handle is answered with "destroyed" at once.
    if (wl_display_roundtrip_queue(f->display, f->queue) < 0)
        return false;
    // By now OnImportedGone has cleared the import if the compositor rejected the handle.
    return f->imported != nullptr;
}

} // namespace desktop
