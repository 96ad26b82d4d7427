// The asset folder in a browser tab: the page's data file puts the pictures and sounds in the working folder.
#include "platform/asset_folder.h"

void useAssetFolder(const char* const*, int) {}
