// Screenshots of a window on Win32: its client area as the system shows it, copied from the
// window's device context, or the whole window with its frame and caption, copied from its window
// DC; saved as PNG by the system's imaging component (WIC). Under Wine the frame and caption are
// the window manager's, and where none runs (a bare X server) they come out black.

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

// The pixels of the window's client area, or of the whole window with its frame, in a bitmap of
// their own; null when the window shows nothing.
HBITMAP copyWindow(HWND window, bool whole) {
    RECT area{};
    if (whole ? !GetWindowRect(window, &area) : !GetClientRect(window, &area))
        return nullptr;
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    HDC source = whole ? GetWindowDC(window) : GetDC(window);
    HDC target = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ previous = SelectObject(target, bitmap);
    BOOL copied = BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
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

ErrorOr<void> writeBitmap(HBITMAP bitmap, const std::filesystem::path& path) {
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

} // namespace

ErrorOr<void> screenshotWindow(Hwnd window, const std::filesystem::path& path) {
    HBITMAP bitmap = copyWindow(win32::toWin32(window), false);
    if (!bitmap)
        return Error("cannot take a screenshot of window " + std::to_string(window) +
                     ": it shows no client area");
    return writeBitmap(bitmap, path);
}

ErrorOr<void> screenshotWholeWindow(Hwnd window, const std::filesystem::path& path) {
    HBITMAP bitmap = copyWindow(win32::toWin32(window), true);
    if (!bitmap)
        return Error("cannot take a picture of window " + std::to_string(window));
    return writeBitmap(bitmap, path);
}

} // namespace platform
