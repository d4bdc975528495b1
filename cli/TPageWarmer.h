#pragma once
// Maps the pages of a large new buffer in the background, at the lowest priority, so that the
// first writes into it need not wait for the kernel to provide the memory. The bytes stay as
// they are, so the buffer may be written meanwhile. Where the system cannot do this, nothing
// happens.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

class TPageWarmer {
public:
  TPageWarmer() = default;
  ~TPageWarmer() { Stop(); }
  TPageWarmer(const TPageWarmer&) = delete;
  TPageWarmer& operator=(const TPageWarmer&) = delete;

  // Starts on the whole pages of data .. data + bytes; the buffer must outlive Stop.
  void Start(void* data, size_t bytes);
  // Ends the work early if it is still running and waits for the thread.
  void Stop();

private:
  void Run(uint8_t* begin, uint8_t* end);

  std::thread thread_;
  std::atomic<bool> stop_{false};
};
