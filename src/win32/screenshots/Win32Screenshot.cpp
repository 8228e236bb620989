// The documentation's picture of the Win32 window: ZabCompiler.exe's main window with an example
// program loaded, captured from the screen and saved as a PNG (through the system's imaging
// component). Win32Screenshot FILE.PNG PROGRAM runs under Wine on a virtual X display
// (scripts/win32-screenshot.sh).
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/UserFiles.h"
#include "platform/windows/Wide.h"
#include "win32/MainDialog.h"
#include "win32/NativeDialogs.h"

namespace {

// Each WIC step runs only if the one before it succeeded, so any failure leaves ok false. Whatever
// interfaces were created by then are released below in reverse order.
bool SavePng(const std::wstring& path, int width, int height, const std::vector<BYTE>& bgra) {
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)))) {
    return false;
  }
  bool ok = false;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  if (SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
      SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
    // 32bppBGR reads the fourth byte of each pixel as padding, not alpha.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    ok = SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                      static_cast<UINT>(bgra.size()),
                                      const_cast<BYTE*>(bgra.data()))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (frame) frame->Release();
  if (encoder) encoder->Release();
  if (stream) stream->Release();
  factory->Release();
  return ok;
}

// The window as it shows on the screen, frame and caption included.
bool Capture(HWND window, const std::wstring& path) {
  RECT r;
  GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // The copy comes from the screen at the window's rectangle, so the picture shows whatever is on
  // top there. That is why main brings the window to the foreground first.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes row 0 the top row, which is the order WritePixels expects.
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  // This makes the BitBlt finish writing into bits before they are read.
  GdiFlush();
  // The pixels are copied out now because bits belongs to the DIB section and goes away with it.
  std::vector<BYTE> pixels(
      static_cast<const BYTE*>(bits),
      static_cast<const BYTE*>(bits) + static_cast<size_t>(width) * height * 4);
  // The old bitmap is selected back before DeleteObject, because a bitmap still selected into a DC
  // is not deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return SavePng(path, width, height, pixels);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // argv[0] is the executable, so three arguments means exactly the PNG and the program.
  if (argc != 3) {
    std::fprintf(stderr, "usage: Win32Screenshot FILE.PNG PROGRAM\n");
    return 2;
  }
  const std::wstring png = argv[1];
  const std::string program = zab::win::Narrow(argv[2]);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string settings = zab::win::Narrow(std::wstring(temp)) + "ZabScreenshot.ini";
  // The file in the temp folder is deleted first, so that each run starts without the settings a
  // previous run left behind.
  DeleteFileW(zab::win::Widen(settings).c_str());

  zab::win32::MainDialog window(zab::UserFiles{settings, false, {}});
  if (!window.Create(SW_SHOW)) return 1;
  window.OpenFile(program);
  SetForegroundWindow(window.hwnd());
  // Painted and settled before the picture is taken.
  for (int i = 0; i < 50; ++i) {
    zab::win32::PumpMessages();
    Sleep(20);
  }
  const bool saved = Capture(window.hwnd(), png);
  // The exit code is 0 when the PNG was written and 1 when it was not.
  std::fprintf(saved ? stdout : stderr, saved ? "saved\n" : "could not save the picture\n");
  return saved ? 0 : 1;
}
