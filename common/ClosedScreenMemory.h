#pragma once

// What a large screen (the editor, the camera, the video preview) leaves behind
// once it has closed: the named images decoded for it and kept in the shared
// cache, and the heap pages its buffers were freed into. Called as the screen
// goes; the pages are handed back after the screen's members are gone, on a
// background queue.
void releaseClosedScreenMemory();
