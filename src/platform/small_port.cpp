/*
 * Passes opening and closing on to a backend pointer that is never null, because one shared
 * do-nothing backend takes the place of nullptr.
 */
#include "platform/small_port.h"

namespace kestrova {
namespace {
IPortBackend* NullBackend() {
  static TNullPortBackend backend;
  return &backend;
}
}  // namespace

TSmallPort::TSmallPort() : backend_(NullBackend()) {}

TSmallPort::TSmallPort(IPortBackend* backend) : backend_(backend ? backend : NullBackend()) {}

void TSmallPort::SetBackend(IPortBackend* backend) {
  // The old backend must be closed before the pointer changes, since afterwards this port can't
  // reach it.
  if (backend_ != backend) Close();
  backend_ = backend ? backend : NullBackend();
}

bool TSmallPort::Open() { return backend_->Open(base_); }

void TSmallPort::Close() {
  if (backend_->Opened()) backend_->Close();
}

}  // namespace kestrova
