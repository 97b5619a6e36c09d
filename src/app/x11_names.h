#pragma once
// The one window name Qt does not pass on to X11: the icon name
// (WM_ICON_NAME, _NET_WM_ICON_NAME), which task bars show.
#include <QString>
#include <QWidget>

namespace kestrova {

// Does nothing on a platform other than X11 (offscreen, Wayland).
void SetX11IconName(QWidget& window, const QString& name);

}  // namespace kestrova
