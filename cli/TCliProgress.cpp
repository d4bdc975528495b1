/*
 * Shows generation progress on a stream in one of three modes. Update turns the float percent into
 * a whole percent from 0 to 100. In bar mode it redraws only when that percent or the whole
 * elapsed second changes; both start at -1, so the first call always draws. In line mode,
 * nextLineStep_ makes each crossed 10-percent step print once. Finish forces 100 percent and ends
 * the open bar line.
 */
#include "cli/TCliProgress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kBarCells = 30;

int32_t WholePercent(float percent) {
  // The negated test also maps NaN to 0.
  if (!(percent > 0)) return 0;
  return std::min(100, static_cast<int32_t>(percent));
}

}  // namespace

std::string TCliProgress::FormatElapsed(double seconds) {
  const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
  char text[32];
  // For example, 3725 seconds gives "1:02:05", and 75 seconds gives "1:15".
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

std::string TCliProgress::BarText(int32_t percent, double seconds) {
  // Integer division: 45 percent fills 45*30/100 = 13 cells, followed by 17 dots.
  const int32_t filled = percent * kBarCells / 100;
  std::string bar = "[";
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarCells - filled), '.');
  char tail[48];
  std::snprintf(tail, sizeof tail, "] %3d%%  %s", percent, FormatElapsed(seconds).c_str());
  return bar + tail;
}

void TCliProgress::DrawBar(int32_t percent, double seconds) {
  std::fprintf(stream_, "\r%s", BarText(percent, seconds).c_str());
  std::fflush(stream_);
  barOpen_ = true;
  shownPercent_ = percent;
  shownSecond_ = static_cast<int32_t>(seconds);
}

void TCliProgress::Update(float percent, double seconds) {
  const int32_t whole = WholePercent(percent);
  switch (mode_) {
    case TMode::kQuiet:
      return;
    case TMode::kBar:
      if (whole != shownPercent_ || static_cast<int32_t>(seconds) != shownSecond_) DrawBar(whole, seconds);
      return;
    case TMode::kLines:
      // A jump from 5 to 37 percent prints the 10, 20 and 30 lines in one call; the bound of 10
      // keeps the 100 line to a single print.
      while (nextLineStep_ <= 10 && whole >= nextLineStep_ * 10) {
        std::fprintf(stream_, "tessaran-cli: %d%% (%s)\n", nextLineStep_ * 10, FormatElapsed(seconds).c_str());
        ++nextLineStep_;
      }
      std::fflush(stream_);
      return;
  }
}

void TCliProgress::Finish(bool completed, double seconds) {
  if (completed) Update(100, seconds);
  // The newline is written only if a bar was drawn, so a run with no updates adds no empty line.
  if (mode_ == TMode::kBar && barOpen_) {
    std::fputc('\n', stream_);
    std::fflush(stream_);
    barOpen_ = false;
  }
}
