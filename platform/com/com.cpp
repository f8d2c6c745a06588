/*
 * Turns a class id into text through guidToString, refusing a null destination.
 */
#include "platform/com/com.h"

namespace platform {

HRESULT stringFromClsid(const CLSID& clsid, std::string* text) {
    if (!text)
        return E_INVALIDARG;
    *text = guidToString(clsid);
    return S_OK;
}

} // namespace platform
