#pragma once
// Completion codes that the client API answers with and that callers test for.

#include "netware/NetWareTypes.h"

namespace kelmo::netware {

inline constexpr NWCCode NW_OK = 0;
inline constexpr NWCCode DRIVE_NOT_IN_USE = 15; // status of a drive letter that maps nothing

inline constexpr NWCCode INVALID_CONNECTION = 0x8801;
inline constexpr NWCCode DRIVE_IN_USE = 0x880F;
inline constexpr NWCCode INVALID_PARAMETER = 0x8836;
inline constexpr NWCCode UNKNOWN_SERVER = 0x8847;
inline constexpr NWCCode NOT_AUTHENTICATED = 0x886D;
inline constexpr NWCCode INVALID_DRIVE = 0x8877;
inline constexpr NWCCode NO_SUCH_DRIVE_MAPPING = 0x8878;
inline constexpr NWCCode FILE_LOCKED = 0x8980;       // locked by another program or station
inline constexpr NWCCode NO_OPEN_PRIVILEGE = 0x8982; // no rights to open the file as asked
inline constexpr NWCCode NO_CREATE_PRIVILEGE = 0x8984;
inline constexpr NWCCode NO_SEARCH_PRIVILEGE = 0x8989;
inline constexpr NWCCode NO_DELETE_PRIVILEGE = 0x898A;
inline constexpr NWCCode NO_RENAME_PRIVILEGE = 0x898B;
inline constexpr NWCCode NO_MODIFY_PRIVILEGE = 0x898C;
inline constexpr NWCCode ACCESS_DENIED = 0x89A8;
inline constexpr NWCCode NO_CONSOLE_RIGHTS = 0x89C6;
inline constexpr NWCCode FILE_EXISTS = 0x8992;
inline constexpr NWCCode DIRECTORY_NOT_EXIST = 0x8996;
inline constexpr NWCCode VOLUME_NOT_EXIST = 0x8998;
inline constexpr NWCCode INVALID_DIR_HANDLE = 0x899B;
inline constexpr NWCCode INVALID_PATH = 0x899C;
inline constexpr NWCCode NO_DIR_HANDLES = 0x899D;
inline constexpr NWCCode DIRECTORY_NOT_EMPTY = 0x89A0;
inline constexpr NWCCode IO_ERROR = 0x89A1;
inline constexpr NWCCode INVALID_NAME_SPACE = 0x89BF;
inline constexpr NWCCode MEMBER_ALREADY_EXISTS = 0x89E9;
inline constexpr NWCCode NO_SUCH_MEMBER = 0x89EA;
inline constexpr NWCCode NOT_SET_PROPERTY = 0x89EB;
inline constexpr NWCCode NO_SUCH_SEGMENT = 0x89EC;
inline constexpr NWCCode PROPERTY_EXISTS = 0x89ED;
inline constexpr NWCCode OBJECT_EXISTS = 0x89EE;
inline constexpr NWCCode INVALID_NAME = 0x89EF;
inline constexpr NWCCode NO_SUCH_PROPERTY = 0x89FB;
inline constexpr NWCCode NO_SUCH_OBJECT = 0x89FC;
inline constexpr NWCCode NO_MORE_ENTRIES = 0x89FF; // end of a scan; also the server's general failure
inline constexpr NWCCode FAILURE = 0x89FF;

inline constexpr NWCCode ERR_BAD_CONTEXT = -303;
inline constexpr NWCCode ERR_INVALID_HANDLE = -322;
inline constexpr NWCCode ERR_NO_SUCH_ENTRY = -601;
inline constexpr NWCCode ERR_NO_SUCH_VALUE = -602;
inline constexpr NWCCode ERR_FAILED_AUTHENTICATION = -669;

} // namespace kelmo::netware
