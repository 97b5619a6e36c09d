#pragma once
// Event and colour types shared by the window's controls.
#include <QColor>
#include <QObject>
#include <cstdint>
#include <functional>

#include "display/bitmap8.h"

namespace kestrova {

// The face colour of buttons and panels: a system colour, not a 0x00BBGGRR
// value, so its high byte marks it (the byte no plain colour uses).
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindowText = 0xFF000008;

// A plain colour as Qt wants it; the system colours take the application's
// palette.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keyboard modifiers and mouse buttons held during a mouse event.
struct TShiftState {
  bool Shift = false, Alt = false, Ctrl = false;
  bool Left = false, Right = false, Middle = false;
  bool Double = false;
};

using TNotifyEvent = std::function<void(QObject* sender)>;

}  // namespace kestrova
