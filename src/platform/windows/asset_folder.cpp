// The asset folder on Windows: the working folder when it holds the game's files, else the program's own folder.
#include "platform/asset_folder.h"

#include <windows.h>

#include <string>

#include "platform/windows/windows_rules.h"

namespace {

// The running program's full path; "" if Windows cannot tell.
std::wstring programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) {
            return L"";
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: a longer path than MAX_PATH
    }
}

// Whether `folder` ("" for the working folder) holds every one of the files, as regular files.
bool holdsAll(const std::wstring& folder, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string name = names[i];  // the asset names are ASCII
        std::wstring path = folder.empty() ? L"" : folder + L"\\";
        path.append(name.begin(), name.end());
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void useAssetFolder(const char* const* names, int count)
{
    const bool workingHoldsAll = holdsAll(L"", names, count);
    const std::wstring folder = workingHoldsAll ? L"" : folderOf(programPath());
    const bool programHoldsAll = !folder.empty() && holdsAll(folder, names, count);
    if (assetFolder(workingHoldsAll, programHoldsAll) == AssetFolder::kProgram) {
        // Should Windows refuse, the game stays where it is and names each file it misses, as ever.
        SetCurrentDirectoryW(folder.c_str());
    }
}
