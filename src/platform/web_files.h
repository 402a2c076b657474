// web_files.h -- the player's folder in a page, where the browser keeps files in IndexedDB
#pragma once

// Asks the page to copy the player's folder to IndexedDB now (after a file was written or renamed);
// a copy already under way is followed by one more. Does nothing in a tab that plays without saving
// (another tab has the game open) and outside a page. Only in the build for the browser.
void WebFlushFiles();
