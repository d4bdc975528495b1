/*
 * Wraps the host's X11 window id in a foreign GDK window. It uses that wrapper to make the
 * plug-in's top-level windows transient for the host's window.
 */
#include "ui/hosted/THostWindowLink.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/toplevel.h>

THostWindowLink::THostWindowLink(uint64_t hostWindow) {
  GdkDisplay* display = gdk_display_get_default();
  if (hostWindow == 0 || !display || !GDK_IS_X11_DISPLAY(display)) return;
  // An id that names no live window would raise an X error; the trap drops that error instead of
  // letting it reach the default handler.
  gdk_x11_display_error_trap_push(display);
  foreign_ = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(hostWindow));
  gdk_x11_display_error_trap_pop_ignored(display);
}

THostWindowLink::~THostWindowLink() {
  // Only the wrapper goes: destroying a foreign window would ask the host's window to close.
  if (foreign_) g_object_unref(static_cast<GdkWindow*>(foreign_));
}

void THostWindowLink::Parent(wxTopLevelWindow& window) const {
  if (!foreign_) return;
  auto* widget = static_cast<GtkWidget*>(window.GetHandle());
  if (!widget) return;
  // Realising the widget gives it its GDK window, which does not exist before this call.
  gtk_widget_realize(widget);
  if (GdkWindow* own = gtk_widget_get_window(widget)) gdk_window_set_transient_for(own, static_cast<GdkWindow*>(foreign_));
}
