// The folder the game reads its pictures and sounds from, chosen before the first of them is opened.
#pragma once

// Makes the folder that holds the `count` files `names` (bare names) the working folder where
// the system needs it. On Linux nothing changes: the installed command starts the game in its
// asset folder. On Windows the game may be started from a console in any folder: it then
// reads them from its program's own folder (platform/windows/windows_rules.h's assetFolder).
void useAssetFolder(const char* const* names, int count);
