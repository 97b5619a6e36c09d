/*
 * Writes the icon name straight to the window's X properties, as Latin-1 in WM_ICON_NAME and as
 * UTF-8 in _NET_WM_ICON_NAME.
 */
#include "app/x11_names.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kestrova {

// The window must already have its native handle; before that the call has no effect and has to be
// repeated later.
void SetX11IconName(QWidget& window, const QString& name) {
  // The offscreen platform answers for X11 too, without a connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.windowHandle()) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const QByteArray latin1 = name.toLatin1(), utf8 = name.toUtf8();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(latin1.size()), latin1.constData());
  const auto atom = [c](const char* atom_name) {
    // Waits for the server's answer; a failed request gives a null reply and so XCB_ATOM_NONE. The
    // caller owns the reply and must free it.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(atom_name)), atom_name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
  };
  const xcb_atom_t net_icon_name = atom("_NET_WM_ICON_NAME"), utf8_string = atom("UTF8_STRING");
  if (net_icon_name != XCB_ATOM_NONE && utf8_string != XCB_ATOM_NONE)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, net_icon_name, utf8_string, 8, static_cast<uint32_t>(utf8.size()),
                        utf8.constData());
  // Requests may sit in xcb's buffer until flushed.
  xcb_flush(c);
}

}  // namespace kestrova
