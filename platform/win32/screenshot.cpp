// Screenshots of a window on Win32: its client area as the system shows it, copied from the
// window's device context, saved as PNG by the system's imaging component (WIC).

#include "platform/gdi/window_surface.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"

#include <objbase.h>
#include <wincodec.h>

#include <string>

namespace platform {

namespace {

// Releases a COM interface at the end of its scope.
template <typename T> struct Releasing {
    T* pointer = nullptr;
    ~Releasing() {
        if (pointer)
            pointer->Release();
    }
    T** out() { return &pointer; }
    T* operator->() const { return pointer; }
};

// The client area's pixels in a bitmap of their own; null when the window shows nothing.
HBITMAP copyClientArea(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return nullptr;
    HDC source = GetDC(window);
    HDC target = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(target, bitmap);
    BOOL copied = BitBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    SelectObject(target, previous);
    DeleteDC(target);
    ReleaseDC(window, source);
    if (!copied) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

std::wstring widePath(const std::filesystem::path& path) {
    std::string narrow = path.string();
    int length = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, wide.data(), length);
    return wide;
}

HRESULT savePng(HBITMAP bitmap, const std::wstring& path) {
    Releasing<IWICImagingFactory> factory;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
    Releasing<IWICBitmap> source;
    if (SUCCEEDED(result))
        result = factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, source.out());
    Releasing<IWICStream> stream;
    if (SUCCEEDED(result))
        result = factory->CreateStream(stream.out());
    if (SUCCEEDED(result))
        result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    Releasing<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(result))
        result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
    if (SUCCEEDED(result))
        result = encoder->Initialize(stream.pointer, WICBitmapEncoderNoCache);
    Releasing<IWICBitmapFrameEncode> frame;
    if (SUCCEEDED(result))
        result = encoder->CreateNewFrame(frame.out(), nullptr);
    if (SUCCEEDED(result))
        result = frame->Initialize(nullptr);
    if (SUCCEEDED(result))
        result = frame->WriteSource(source.pointer, nullptr);
    if (SUCCEEDED(result))
        result = frame->Commit();
    if (SUCCEEDED(result))
        result = encoder->Commit();
    return result;
}

std::string hresultText(HRESULT result) {
    char text[16];
    wsprintfA(text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

} // namespace

ErrorOr<void> screenshotWindow(Hwnd window, const std::filesystem::path& path) {
    HBITMAP bitmap = copyClientArea(win32::toWin32(window));
    if (!bitmap)
        return Error("cannot take a screenshot of window " + std::to_string(window) +
                     ": it shows no client area");
    // The imaging component needs COM on this thread; a thread that has it already keeps its own.
    HRESULT initialised = CoInitialize(nullptr);
    HRESULT saved = savePng(bitmap, widePath(path));
    if (SUCCEEDED(initialised))
        CoUninitialize();
    DeleteObject(bitmap);
    if (FAILED(saved))
        return Error("cannot write the screenshot \"" + path.string() + "\": error " + hresultText(saved));
    return {};
}

} // namespace platform
