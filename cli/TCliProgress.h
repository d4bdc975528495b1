#pragma once
// Progress of a generation on the error stream: a redrawn bar on a terminal, one line per
// 10 percent otherwise, nothing when quiet.
#include <cstdint>
#include <cstdio>
#include <string>

class TCliProgress {
public:
  enum class TMode { kQuiet, kBar, kLines };

  TCliProgress(TMode mode, std::FILE* stream) : mode_(mode), stream_(stream) {}

  // percent 0..100 of the synthesis, seconds since the start of the run.
  void Update(float percent, double seconds);
  // Ends the progress output: the bar's line is closed so that messages start on a new line;
  // when completed, the bar shows 100 percent and the lines end with the 100 percent line.
  void Finish(bool completed, double seconds);

  // "m:ss" (or "h:mm:ss").
  static std::string FormatElapsed(double seconds);
  // One bar line without the carriage return: "[######....]  45%  0:12".
  static std::string BarText(int32_t percent, double seconds);

private:
  void DrawBar(int32_t percent, double seconds);

  TMode mode_;
  std::FILE* stream_;
  int32_t shownPercent_ = -1;
  int32_t shownSecond_ = -1;
  int32_t nextLineStep_ = 1;  // next multiple of 10 percent to report in line mode
  bool barOpen_ = false;
};
