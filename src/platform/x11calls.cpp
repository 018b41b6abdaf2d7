/*
 * Sets properties on X11 windows and reads what the window manager reports about a window's frame,
 * calling libxcb through functions looked up at run time rather than linked. connection() hands
 * out the application's xcb connection and one lazily built Xcb table, but only on the xcb
 * platform and only when every call resolved; each public call asks it first and otherwise returns
 * a default (false, or an empty notice). Atoms are interned once per name and kept in the table.
 * Server replies are allocated by xcb and released with std::free, either directly or through
 * unique_ptr with Free.
 */
#include "platform/x11calls.h"

#include <QGuiApplication>
#include <QHash>
#include <QLibrary>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// The library's calls, resolved in the library the platform has loaded: the program does
// not link it, so that it starts without it off X.
struct Xcb
{
    // Each pointer has the exact type of the libxcb function it stands for, so calls through it
    // are type-checked like direct calls.
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_change_property) changeProperty = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    decltype(&xcb_get_property) getProperty = nullptr;
    decltype(&xcb_get_property_reply) getPropertyReply = nullptr;
    decltype(&xcb_get_property_value) propertyValue = nullptr;
    decltype(&xcb_get_property_value_length) propertyValueLength = nullptr;
    decltype(&xcb_query_tree) queryTree = nullptr;
    decltype(&xcb_query_tree_reply) queryTreeReply = nullptr;
    decltype(&xcb_translate_coordinates) translateCoordinates = nullptr;
    decltype(&xcb_translate_coordinates_reply) translateCoordinatesReply = nullptr;
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    // Atoms already interned, by name, so that each name costs at most one successful round trip
    // to the server.
    QHash<QByteArray, xcb_atom_t> atoms;

    Xcb()
    {
        // Version 1 asks for libxcb.so.1; if it cannot be loaded, m_usable stays false and
        // connection() yields nullptr.
        QLibrary lib(QStringLiteral("xcb"), 1);
        if (!lib.load())
            return;
        const auto get = [&lib](auto &call, const char *name) {
            // decltype of the reference parameter is a reference type, so the reference is
            // stripped to cast resolve()'s untyped pointer to the member's own function pointer
            // type.
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(lib.resolve(name));
            return call != nullptr;
        };
        // The && chain stops at the first name that does not resolve, so the table is never used
        // partly filled.
        m_usable = get(internAtom, "xcb_intern_atom") && get(internAtomReply, "xcb_intern_atom_reply")
                   && get(changeProperty, "xcb_change_property") && get(flush, "xcb_flush")
                   && get(getProperty, "xcb_get_property") && get(getPropertyReply, "xcb_get_property_reply")
                   && get(propertyValue, "xcb_get_property_value")
                   && get(propertyValueLength, "xcb_get_property_value_length") && get(queryTree, "xcb_query_tree")
                   && get(queryTreeReply, "xcb_query_tree_reply")
                   && get(translateCoordinates, "xcb_translate_coordinates")
                   && get(translateCoordinatesReply, "xcb_translate_coordinates_reply")
                   && get(getGeometry, "xcb_get_geometry") && get(getGeometryReply, "xcb_get_geometry_reply");
    }
    bool usable() const { return m_usable; }

    xcb_atom_t atom(xcb_connection_t *c, const char *name)
    {
        const auto known = atoms.constFind(QByteArray(name));
        if (known != atoms.cend())
            return *known;
        // only_if_exists is 0, so the server creates the atom if it does not yet know the name; a
        // null reply is not cached, so a later call tries again.
        xcb_intern_atom_reply_t *reply =
            internAtomReply(c, internAtom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!reply)
            return XCB_ATOM_NONE;
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        atoms.insert(QByteArray(name), value);
        return value;
    }

    // The 32-bit values of a property, as many as it has up to count; fewer when unset.
    int property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t *values,
                   int count)
    {
        // Offset and length count 32-bit units here, so count asks for up to count values; a reply
        // of another format or type, such as an unset property, gives 0 values.
        xcb_get_property_reply_t *reply =
            getPropertyReply(c, getProperty(c, 0, window, property, type, 0, uint32_t(count)), nullptr);
        if (!reply)
            return 0;
        int n = 0;
        if (reply->format == 32 && reply->type == type) {
            // The value length is in bytes: a 12-byte reply with count 4 copies 3 values.
            n = std::min(count, propertyValueLength(reply) / 4);
            std::memcpy(values, propertyValue(reply), size_t(n) * 4);
        }
        std::free(reply);
        return n;
    }

private:
    bool m_usable = false;
};

struct Free
{
    void operator()(void *p) const { std::free(p); }
};

// The library and the application's connection to the server; nullptr off X.
xcb_connection_t *connection(Xcb **calls)
{
    // qGuiApp is null before the application exists; on any platform other than xcb nothing is
    // called.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    // A function-local static is built once, at the first call that reaches it on X, with
    // thread-safe initialisation.
    static Xcb xcb;
    if (!xcb.usable())
        return nullptr;
    *calls = &xcb;
    return x11->connection();
}

} // namespace

bool X11Calls::onX()
{
    Xcb *xcb = nullptr;
    return connection(&xcb) != nullptr;
}

bool X11Calls::setProperty32(QWidget *window, const char *property, const uint32_t *values, int count)
{
    Xcb *xcb = nullptr;
    xcb_connection_t *c = connection(&xcb);
    if (!c || !window)
        return false;
    const xcb_atom_t atom = xcb->atom(c, property);
    if (atom == XCB_ATOM_NONE)
        return false;
    // The atom serves as both the property's name and its type; without the flush the request
    // could wait in xcb's output buffer.
    xcb->changeProperty(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom, atom, 32, uint32_t(count),
                        values);
    xcb->flush(c);
    return true;
}

X11Calls::FrameNotice X11Calls::frameNotice(QWidget *window)
{
    FrameNotice notice;
    Xcb *xcb = nullptr;
    xcb_connection_t *c = connection(&xcb);
    if (!c || !window || !window->windowHandle())
        return notice;
    const auto id = xcb_window_t(window->winId());
    // The tree reply gives the root and the parent; a window reparented into a frame has a parent
    // other than the root.
    const std::unique_ptr<xcb_query_tree_reply_t, Free> tree(xcb->queryTreeReply(c, xcb->queryTree(c, id), nullptr));
    if (!tree)
        return notice;
    uint32_t check = 0;
    // A running window manager sets _NET_SUPPORTING_WM_CHECK on the root window, so reading
    // exactly one value means one is there.
    notice.windowManager =
        xcb->property32(c, tree->root, xcb->atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, &check, 1) == 1;
    if (notice.windowManager) {
        // At most 512 supported atoms are read; a manager that lists _NET_FRAME_EXTENTS past them
        // counts as not telling frames.
        uint32_t supported[512];
        const int n = xcb->property32(c, tree->root, xcb->atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, supported, 512);
        notice.tellsFrames = std::find(supported, supported + n, xcb->atom(c, "_NET_FRAME_EXTENTS")) != supported + n;
    }
    // The server counts device pixels.
    const qreal ratio = window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0;
    // At a ratio of 2, a window 1600 device pixels wide comes out as 800.
    const auto logical = [ratio](int v) { return qRound(v / ratio); };
    const std::unique_ptr<xcb_get_geometry_reply_t, Free> size(
        xcb->getGeometryReply(c, xcb->getGeometry(c, id), nullptr));
    const std::unique_ptr<xcb_translate_coordinates_reply_t, Free> at(
        xcb->translateCoordinatesReply(c, xcb->translateCoordinates(c, id, tree->root, 0, 0), nullptr));
    if (size && at)
        notice.geometry = QRect(logical(at->dst_x), logical(at->dst_y), logical(size->width), logical(size->height));
    // Left, right, top, bottom.
    uint32_t extents[4] = {};
    const bool told = xcb->property32(c, id, xcb->atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, extents, 4) == 4;
    // Framed only when all three hold: the manager advertises extents, the window is reparented,
    // and its extents are set.
    notice.framed = notice.tellsFrames && tree->parent != tree->root && told;
    if (told)
        notice.margins = QMargins(logical(int(extents[0])), logical(int(extents[2])), logical(int(extents[1])),
                                  logical(int(extents[3])));
    return notice;
}
