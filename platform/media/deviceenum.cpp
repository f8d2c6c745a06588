/*
 * Lists the machine's audio endpoints as COM monikers and opens them as filters. SystemDeviceEnum
 * maps a category to a role, collects the endpoints that are present and passes them to a
 * MonikerEnumerator, which makes a DeviceMoniker for each one asked for. A moniker gives either a
 * PropertyBag with the endpoint's name and path or the device's filter. Enumerator, moniker and
 * bag each keep their own copy of the endpoint data, so none depends on another staying alive.
 * That data is a snapshot, which is why a moniker looks for the device again before opening it.
 */
#include "platform/media/deviceenum.h"

#include "platform/devices/devicetree.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/media/comobject.h"
#include "platform/media/devicefilter.h"
#include "platform/media/filterbase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::media {

namespace {

// One capture or render interface of a device. A device with several of them yields several
// endpoints that share devInst and controlPath and differ in path.
struct Endpoint {
    DeviceRole role;
    std::uint32_t devInst;
    std::string friendlyName;
    std::string path;        // the endpoint's interface path
    std::string controlPath; // the kernel audio driver's interface of the same device
};

std::vector<Endpoint> endpointsOf(DeviceRole role) {
    const Guid& cls = role == DeviceRole::Capture ? kzaudio::KSCATEGORY_CAPTURE : kzaudio::KSCATEGORY_RENDER;
    devices::startKernel();
    std::vector<Endpoint> found;
    for (const auto& record : devices::listDevices()) {
        if (!record.present)
            continue;
        const auto& interfaces = record.description.interfaces;
        // Interfaces and paths are paired by index, so only the indexes present in both lists are
        // used: three interfaces with two paths give two pairs.
        std::size_t count = std::min(interfaces.size(), record.interfacePaths.size());
        std::string control;
        for (std::size_t i = 0; i < count; ++i)
            if (interfaces[i].classGuid == kzaudio::GUID_DEVINTERFACE_KZAUDIO)
                control = record.interfacePaths[i];
        // The filter is opened through the control interface, so a device without one is not
        // offered at all.
        if (control.empty())
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            if (interfaces[i].classGuid != cls)
                continue;
            // The interface's own name wins; the device's name stands in when it is empty.
            std::string name = interfaces[i].friendlyName.empty() ? record.description.friendlyName
                                                                  : interfaces[i].friendlyName;
            found.push_back({role, record.devInst, name, record.interfacePaths[i], control});
        }
    }
    return found;
}

// Lists the devices afresh and compares interface paths, so each call costs a full enumeration.
bool stillPresent(const Endpoint& e) {
    auto now = endpointsOf(e.role);
    return std::any_of(now.begin(), now.end(), [&](const Endpoint& n) { return n.path == e.path; });
}

// The capacity counts UTF-16 units including the terminating zero: "Mic" needs 4, and with 3
// nothing is written.
HRESULT copyOut(const std::u16string& text, char16_t* value, std::uint32_t capacity) {
    if (!value)
        return E_POINTER;
    if (text.size() + 1 > capacity)
        return HRESULT_INSUFFICIENT_BUFFER;
    std::copy(text.begin(), text.end(), value);
    value[text.size()] = 0;
    return S_OK;
}

std::u16string wideUtf8(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3
        // A9, extra is 1 and the code starts as 3; the next byte adds 0x29, giving 3 * 64 + 0x29 =
        // 0xE9.
        std::size_t extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            code = c & (extra == 2 ? 0x0F : 0x1F);
        ++i;
        // The check against the size keeps a sequence cut off at the end of the text from reading
        // past it.
        for (std::size_t k = 0; k < extra && i < text.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out.push_back(static_cast<char16_t>(code));
    }
    return out;
}

class PropertyBag final : public IPropertyBag, public RefCounted {
public:
    explicit PropertyBag(Endpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IPropertyBag)
            return hand(static_cast<IPropertyBag*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    // Property names must match exactly, including letter case; other names give E_INVALIDARG. The
    // values come from the stored endpoint, so they stay readable after the device has gone.
    HRESULT Read(const char16_t* property, char16_t* value, std::uint32_t capacity) override {
        if (!property)
            return E_POINTER;
        std::u16string name = property;
        if (name == u"FriendlyName")
            return copyOut(wideUtf8(m_endpoint.friendlyName), value, capacity);
        if (name == u"DevicePath")
            return copyOut(wideUtf8(m_endpoint.path), value, capacity);
        return E_INVALIDARG;
    }

private:
    Endpoint m_endpoint;
};

class DeviceMoniker final : public IMoniker, public RefCounted {
public:
    explicit DeviceMoniker(Endpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IMoniker)
            return hand(static_cast<IMoniker*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT BindToObject(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The moniker may be older than the device's removal, so presence is checked now rather
        // than taken from the enumeration.
        if (!stillPresent(m_endpoint))
            return VFW_E_NO_CAPTURE_HARDWARE;
        return createDeviceFilter(m_endpoint.role, m_endpoint.devInst, m_endpoint.controlPath, iid, object);
    }

    HRESULT BindToStorage(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        auto* bag = new PropertyBag(m_endpoint);
        HRESULT result = bag->QueryInterface(iid, object);
        // The bag starts with the creator's reference; releasing it leaves the caller's, or
        // deletes the bag if the query failed.
        bag->Release();
        return result;
    }

private:
    Endpoint m_endpoint;
};

class MonikerEnumerator final : public IEnumMoniker, public RefCounted {
public:
    explicit MonikerEnumerator(std::vector<Endpoint> endpoints) : m_endpoints(std::move(endpoints)) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IEnumMoniker)
            return hand(static_cast<IEnumMoniker*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override {
        // Without fetched a caller could not tell how many of several slots were filled, so it may
        // be null only for a count of at most one.
        if (!monikers || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        // Each new moniker's initial reference belongs to the caller, so no AddRef is needed. With
        // three endpoints, Next(2) gives two and S_OK, and another Next(2) gives one and S_FALSE.
        for (; n < count && m_next < m_endpoints.size(); ++n, ++m_next)
            monikers[n] = new DeviceMoniker(m_endpoints[m_next]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        m_next = std::min(m_endpoints.size(), m_next + count);
        return m_next < m_endpoints.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    // Fixed at creation: Reset goes back to the start of the same list and does not look for new
    // devices.
    std::vector<Endpoint> m_endpoints;
    std::size_t m_next = 0;
};

class SystemDeviceEnum final : public ICreateDevEnum, public RefCounted {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_ICreateDevEnum)
            return hand(static_cast<ICreateDevEnum*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT CreateClassEnumerator(const Guid& category, IEnumMoniker** monikers, std::uint32_t) override {
        if (!monikers)
            return E_POINTER;
        *monikers = nullptr;
        std::vector<Endpoint> endpoints;
        if (category == CLSID_AudioInputDeviceCategory)
            endpoints = endpointsOf(DeviceRole::Capture);
        else if (category == CLSID_AudioRendererCategory)
            endpoints = endpointsOf(DeviceRole::Render);
        // An unknown category and one without devices end alike, with S_FALSE and a null
        // enumerator. S_FALSE counts as success in COM, so callers must test for S_OK or check the
        // pointer before using it.
        if (endpoints.empty())
            return S_FALSE;
        *monikers = new MonikerEnumerator(std::move(endpoints));
        return S_OK;
    }
};

} // namespace

HRESULT createSystemDeviceEnum(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    auto* e = new SystemDeviceEnum;
    HRESULT result = e->QueryInterface(iid, object);
    // The count goes from 1 to 2 and back to 1 when the interface is supported; otherwise it falls
    // from 1 to 0 and the object is deleted.
    e->Release();
    return result;
}

} // namespace platform::media
