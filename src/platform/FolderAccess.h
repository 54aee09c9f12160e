#pragma once

#include "base/Services.h"

// Tries: a folder is writable when a file can be created in it. Permission
// bits and attributes do not tell, since access lists and read-only mounts
// decide as well.
class FolderAccess : public IFolderAccess {
public:
    bool canWrite(const QString &folder) override;
};
