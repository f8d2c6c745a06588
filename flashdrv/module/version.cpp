// The driver file's version record.

#include "platform/version/versionresource.h"

ARCUS_VERSION_RESOURCE(1, 0, 0, 1, 1, 0, 0, 1,
                       "CompanyName\0Veltrona\0"
                       "FileDescription\0KBX3 Flash Update Driver\0"
                       "FileVersion\0"
                       "1.00.0.1\0"
                       "InternalName\0flashupdate\0"
                       "LegalCopyright\0Copyright (C) Veltrona\0"
                       "OriginalFilename\0kbx3up.sys\0"
                       "ProductName\0KBX3 Flash Update\0"
                       "ProductVersion\0"
                       "1.00.0.1\0")
