#pragma once
// The COM device a capture holds open, exclusively, while it runs, so that no
// other program drives the same UART meanwhile.
#include <string>

namespace kestrova {

class IComDevice {
 public:
  virtual ~IComDevice() = default;
  // Opens the named device ("COM1".."COM4") for exclusive use; false when it
  // is absent or held elsewhere.
  virtual bool Open(const std::string& name) = 0;
  // Releases the device if Open succeeded.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

// The Linux device behind a COM name: "COMn" -> "/dev/ttyS<n-1>"; empty for
// any other name.
std::string ComDevicePath(const std::string& name);

// Opens the tty read-write without making it the controlling terminal and
// without waiting for carrier, then takes TIOCEXCL and an exclusive flock.
class TSerialDevice final : public IComDevice {
 public:
  // path_of maps a COM name to a path; tests point it elsewhere.
  explicit TSerialDevice(std::string (*path_of)(const std::string&) = ComDevicePath) : path_of_(path_of) {}
  ~TSerialDevice() override { Close(); }
  TSerialDevice(const TSerialDevice&) = delete;
  TSerialDevice& operator=(const TSerialDevice&) = delete;
  bool Open(const std::string& name) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }

 private:
  std::string (*path_of_)(const std::string&);
  int fd_ = -1;
};

// Opens nothing; remembers the names asked for. For tests and the demo.
class TNullComDevice final : public IComDevice {
 public:
  bool Open(const std::string& name) override {
    last_name_ = name;
    ++opens_;
    open_ = true;
    return true;
  }
  void Close() override {
    if (open_) ++closes_;
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  const std::string& LastName() const { return last_name_; }
  int Opens() const { return opens_; }
  int Closes() const { return closes_; }

 private:
  std::string last_name_;
  bool open_ = false;
  int opens_ = 0, closes_ = 0;
};

}  // namespace kestrova
