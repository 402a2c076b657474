// web_files.cpp -- the player's folder in a page: each save is handed to the page, which copies the
// folder to IndexedDB (tools/web/page_module.js); empty outside the build for the browser
#ifdef __EMSCRIPTEN__
#include "web_files.h"

#include <emscripten.h>

void WebFlushFiles()
{
    EM_ASM({
        if (Module.vpFlushFiles) Module.vpFlushFiles();
    });
}
#endif
