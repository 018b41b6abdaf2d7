#include "platform/windowhints.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QLibrary>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The calls of the X protocol library that the xcb platform has loaded already.
struct Xcb
{
    struct AtomCookie
    {
        unsigned int sequence;
    };
    struct AtomReply
    {
        uint8_t responseType, pad0;
        uint16_t sequence;
        uint32_t length, atom;
    };
    using InternAtom = AtomCookie (*)(void *, uint8_t, uint16_t, const char *);
    using InternAtomReply = AtomReply *(*)(void *, AtomCookie, void **);
    using ChangeProperty = unsigned int (*)(void *, uint8_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t,
                                            const void *);
    using Flush = int (*)(void *);

    InternAtom internAtom = nullptr;
    InternAtomReply internAtomReply = nullptr;
    ChangeProperty changeProperty = nullptr;
    Flush flush = nullptr;

    Xcb()
    {
        QLibrary lib(QStringLiteral("xcb"), 1);
        if (!lib.load())
            return;
        internAtom = reinterpret_cast<InternAtom>(lib.resolve("xcb_intern_atom"));
        internAtomReply = reinterpret_cast<InternAtomReply>(lib.resolve("xcb_intern_atom_reply"));
        changeProperty = reinterpret_cast<ChangeProperty>(lib.resolve("xcb_change_property"));
        flush = reinterpret_cast<Flush>(lib.resolve("xcb_flush"));
    }
    bool usable() const { return internAtom && internAtomReply && changeProperty && flush; }

    uint32_t atom(void *connection, const char *name) const
    {
        AtomReply *reply = internAtomReply(connection, internAtom(connection, 0, uint16_t(std::strlen(name)), name),
                                           nullptr);
        if (!reply)
            return 0;
        const uint32_t value = reply->atom;
        std::free(reply);
        return value;
    }
};

} // namespace

void WindowHints::withoutBorderIcons(QWidget *window)
{
    if (!window || !window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    static const Xcb xcb;
    if (!xcb.usable())
        return;
    void *connection = x11->connection();
    const uint32_t hints = xcb.atom(connection, "_MOTIF_WM_HINTS");
    if (!hints)
        return;
    // flags (functions and decorations given), functions, decorations, input mode, status.
    constexpr uint32_t FunctionsGiven = 1, DecorationsGiven = 2;
    constexpr uint32_t MoveOnly = 4;
    // A border without a title bar: some window managers (openbox) keep a close button on
    // every title bar whatever the hints say, so the bar itself goes.
    constexpr uint32_t BorderOnly = 2;
    const uint32_t value[5] = {FunctionsGiven | DecorationsGiven, MoveOnly, BorderOnly, 0, 0};
    constexpr uint8_t Replace = 0;
    xcb.changeProperty(connection, Replace, uint32_t(window->winId()), hints, hints, 32, 5, value);
    xcb.flush(connection);
}
