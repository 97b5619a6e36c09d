#pragma once
// Serial devices a capture can use through the driver, and what each kind of
// access gives in time resolution.
#include <functional>
#include <string>
#include <vector>

namespace kestrova {

enum class TSerialKind {
  Uart,  // ttyS: a 16550-type UART on the mainboard or a PCI card
  Usb,   // ttyUSB: a USB-serial converter chip
  Acm,   // ttyACM: a USB CDC-ACM modem or microcontroller
};

struct TSerialDeviceInfo {
  std::string Path;  // "/dev/ttyUSB0"
  std::string Name;  // "ttyUSB0"
  TSerialKind Kind;
  int Number;  // 0 for ttyUSB0
};

// Where to look, and how to ask a ttyS node whether a UART answers behind it.
struct TSerialScanRoots {
  std::string Dev = "/dev";
  std::string Sys = "/sys";
  // Used only for a ttyS whose sysfs entry has no "type" file: true when
  // TIOCGSERIAL reports a known UART type. Empty means "not a UART".
  std::function<bool(const std::string& path)> HasUart = ProbeUartType;

  static bool ProbeUartType(const std::string& path);
};

// The candidate devices: ttyUSB*, then ttyACM*, then ttyS* with a real UART,
// each in numeric order. ttyS0..ttyS3 are left out unless include_com is
// true, since COM1..COM4 stand for them (ComDevicePath in com_device.h).
std::vector<TSerialDeviceInfo> FindSerialDevices(const TSerialScanRoots& roots = {},
                                             bool include_com = false);

// Kind of the device at a path, by its name; Uart for anything unknown.
TSerialKind KindOfDevice(const std::string& path);

// How a capture reaches the port.
enum class TPortAccess {
  DirectRegisters,  // I/O port instructions on the UART itself
  DriverUart,       // the serial driver in front of a UART
  DriverUsb,        // the serial driver of a USB adapter
};

TPortAccess AccessForDevice(const std::string& path);

// Finest step between two line changes the access can show, in microseconds:
// one register read, one system call, or one USB status packet.
double AccessResolutionUs(TPortAccess access);

// A line for the window: the access in force and its resolution.
std::string AccessText(TPortAccess access, const std::string& device = {});

}  // namespace kestrova
