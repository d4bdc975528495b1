#pragma once
// A private X server for the window tests: Xvfb picks a free display number itself
// (-displayfd), so parallel test processes never race for one.
#include <string>
#include <sys/types.h>

class XvfbServer {
public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts the server with one screen of the given size; false with a reason in error().
  bool Start(int width, int height);
  void Stop();
  // ":N" once started.
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};
