/*
 * Opens an X11 window that shows a reduced copy of an image as its background pixmap, so the
 * server repaints it without the host handling expose events. Open scales the image down by a
 * whole factor, packs it into 32-bit pixels, draws it into a 24-bit pixmap and sets that as the
 * window background. It then maps the window and waits for it to appear. The destructor releases
 * the window, the pixmap and the display connection.
 */
#include "plughost/THostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "core/image/TBitmap3U8.h"

THostWindow::~THostWindow() {
  auto* display = static_cast<Display*>(display_);
  if (!display) return;
  if (window_) XDestroyWindow(display, window_);
  if (pixmap_) XFreePixmap(display, pixmap_);
  XCloseDisplay(display);
}

bool THostWindow::Open(const TBitmap3U8& image, const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // Stored before any failure return, so the destructor still closes the connection.
  display_ = display;
  const int screen = DefaultScreen(display);
  XVisualInfo visual;
  // The window uses the default visual and the pixmap has depth 24, so the default visual itself
  // must be 24-bit TrueColor.
  if (!XMatchVisualInfo(display, screen, 24, TrueColor, &visual) || visual.visual != DefaultVisual(display, screen)) {
    return false;
  }
  // Reduce by a whole factor until the picture fits in 90 percent of the screen.
  const int maxW = DisplayWidth(display, screen) * 9 / 10, maxH = DisplayHeight(display, screen) * 9 / 10;
  int step = 1;
  while (image.GetWidth() / step > maxW || image.GetHeight() / step > maxH) ++step;
  const int w = std::max(1, image.GetWidth() / step), h = std::max(1, image.GetHeight() / step);

  const Window root = RootWindow(display, screen);
  window_ = XCreateSimpleWindow(display, root, 0, 0, w, h, 0, BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window_, title.c_str());
  pixmap_ = XCreatePixmap(display, window_, w, h, 24);
  auto* pixels = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * w * h));
  if (!pixels) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = image.PixelPtr(x * step, y * step);
      // p[0] goes to bits 16–23, p[1] to bits 8–15 and p[2] to bits 0–7; one source pixel is
      // sampled every step pixels.
      pixels[y * w + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
  }
  XImage* picture = XCreateImage(display, visual.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels), w, h, 32, 0);
  if (!picture) {
    std::free(pixels);
    return false;
  }
  GC gc = XCreateGC(display, pixmap_, 0, nullptr);
  XPutImage(display, pixmap_, gc, picture, 0, 0, 0, 0, w, h);
  XFreeGC(display, gc);
  XDestroyImage(picture);  // frees pixels
  XSetWindowBackgroundPixmap(display, window_, pixmap_);

  // Structure events are selected before mapping, so the MapNotify that the loop waits for cannot
  // be missed.
  XSelectInput(display, window_, StructureNotifyMask);
  XMapWindow(display, window_);
  XEvent event;
  do {
    XWindowEvent(display, window_, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  XClearWindow(display, window_);
  XFlush(display);
  return true;
}
