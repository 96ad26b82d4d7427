// The asset folder on Linux: the working folder, where the installed command starts the game.
#include "platform/asset_folder.h"

void useAssetFolder(const char* const*, int) {}
