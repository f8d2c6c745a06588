#pragma once

// KzRegistryKey: a key below HKEY_LOCAL_MACHINE named by its path. Each access opens the key and
// closes it again, so nothing stays open between calls and a key deleted meanwhile is simply absent.
//
// Threads: any thread; the object itself is immutable.

#include "kztools/inc/kzstring.h"

#include <cstdint>
#include <memory>

class KzRegistryKey {
public:
    explicit KzRegistryKey(const char* path) : m_path(path) {}

    // True only for a REG_DWORD of 4 bytes; `value` is left alone otherwise.
    bool readDword(const char* name, uint32_t* value) const;
    // Creates the key when missing.
    bool writeDword(const char* name, uint32_t value) const;
    // A key for path + "\" + name.
    std::unique_ptr<KzRegistryKey> subKey(const char* name) const;

    const KzString& path() const { return m_path; }

    // Opens, else creates, the key at `path` under HKEY_LOCAL_MACHINE.
    static bool ensureKey(const char* path);

private:
    KzString m_path;
};
