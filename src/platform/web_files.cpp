// web_files.cpp -- the player's folder in a page: each save is handed to the page, which copies the
// folder to IndexedDB, and files the player wants outside the browser are offered as downloads
// (tools/web/page_module.js); outside the build for the browser there is nothing to hand over
#include "system.h"

#ifdef __EMSCRIPTEN__
#include "web_files.h"

#include <emscripten.h>

void WebFlushFiles()
{
    EM_ASM({
        if (Module.vpFlushFiles) Module.vpFlushFiles();
    });
}

bool SysOffersDownloads()
{
    return EM_ASM_INT({ return Module.vpOfferDownload && typeof document !== 'undefined' ? 1 : 0; }) != 0;
}

bool SysOfferDownload(const std::string& path, const std::string& name, const std::string& mimeType)
{
    return EM_ASM_INT({
        if (!Module.vpOfferDownload) return 0;
        return Module.vpOfferDownload(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2)) ? 1 : 0;
    }, path.c_str(), name.c_str(), mimeType.c_str()) != 0;
}

#else

bool SysOffersDownloads()
{
    return false;
}

bool SysOfferDownload(const std::string&, const std::string&, const std::string&)
{
    return false;
}

#endif
