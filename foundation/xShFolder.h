#pragma once

#include <QString>

// The user's special folders, named by the shell folder identifiers the program's settings use. Each is
// answered from the desktop's own notion of that folder (XDG user directories through QStandardPaths).

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005; // the user's documents
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_APPDATA = 0x001A;       // per-user settings: ~/.config
constexpr int CSIDL_LOCAL_APPDATA = 0x001C; // per-user data: ~/.local/share
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028; // the home folder

// The path of the special folder, without a trailing "/", and true; false with an empty path when the
// identifier is unknown here or the folder does not exist (it is never created).
bool SHGetFolderPathStr(int folder, QString& path);
// The same answer; the entry the rest of the program calls.
bool GetSpecialFolder(int folder, QString& path);
