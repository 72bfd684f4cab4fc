#pragma once

#include <webkit/webkit.h>

#include "host/gtk/bridge.hpp"

namespace tavrin::host::gtk {

// The web view that shows the interface: the bridge's message handler and the
// start script, microphone-only permissions, navigation kept inside the app,
// and a reload when the web process dies. The app:// scheme must already be
// registered on the default context. Returns a floating reference.
WebKitWebView* createInterfaceView(Bridge& bridge);

void loadStartPage(WebKitWebView* view);

}  // namespace tavrin::host::gtk
